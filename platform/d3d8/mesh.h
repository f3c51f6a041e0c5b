// A mesh as the device takes it: one static vertex list and a triangle list grouped by
// material, so that subset i is exactly the faces of attribute i. The .X reader makes it;
// the device only uploads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8types.h"

namespace d3d8 {

struct Vertex {
  D3DVECTOR position;
  D3DVECTOR normal;            // (0,0,0) when the file has no normals
  float u = 0, v = 0;          // (0,0) when the file has no texture coordinates
  D3DCOLOR diffuse = 0xFFFFFFFF;  // from MeshVertexColors; only meaningful with hasVertexColors
};

struct Subset {
  std::uint32_t firstIndex = 0;  // into Mesh::indices
  std::uint32_t indexCount = 0;  // three per triangle
};

struct Material {
  D3DMATERIAL8 material;
  std::string textureFileName;  // empty when the material names no texture
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangle list, grouped by attribute
  std::vector<Subset> subsets;         // one per material: the material count is the size
  std::vector<Material> materials;
  std::uint32_t faceCount = 0;         // triangles after fan triangulation
  bool hasNormals = false;
  bool hasTextureCoords = false;
  bool hasVertexColors = false;
};

}  // namespace d3d8
