// A big mesh is drawn in pieces: the triangles of each subset, in the file's order, cut
// into runs of a few hundred, each with the box round its vertices. A draw leaves out the
// runs whose box lies wholly outside the view volume. Nothing outside the view volume
// makes a pixel, and the runs that are drawn keep their order, so the picture is the same
// to the bit; the software rasteriser is spared shading the vertices of what is behind
// the camera or off to the side (most of the terrain and of the chapel's interior).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/d3d8/d3d8types.h"
#include "platform/d3d8/mesh.h"

namespace d3d8 {

struct TriangleCluster {
  std::uint32_t firstIndex = 0;  // into the mesh's indices
  std::uint32_t indexCount = 0;
  double centre[3] = {0, 0, 0};
  double halfExtent[3] = {0, 0, 0};
};

// Runs of at most `trianglesPerCluster` consecutive triangles of the subset. The subset
// lies inside the indices and every index inside the vertices (the caller checked both).
std::vector<TriangleCluster> ClusterTriangles(std::span<const Vertex> vertices,
                                              std::span<const std::uint32_t> indices, const Subset& subset,
                                              std::uint32_t trianglesPerCluster);

// Where a vertex lands: the product of the world, view and projection matrices, and the
// back buffer's size and depth convention, as the vertex program applies them.
struct ClipSpace {
  double worldViewProjection[4][4];
  int width = 1, height = 1;
  bool remapDepth = false;  // Direct3D's 0..w depth range mapped onto GL's -w..w
};
ClipSpace MakeClipSpace(const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& projection,
                        int width, int height, bool remapDepth);

// True only when every point of the cluster's box is, by a safe margin, outside one plane
// of the view volume (or behind the eye): then none of its triangles can reach a pixel.
bool OutsideView(const TriangleCluster& cluster, const ClipSpace& clip);

}  // namespace d3d8
