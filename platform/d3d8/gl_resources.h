// The device's objects on GL: a mesh (one vertex and one index buffer, its subsets as
// index ranges) and a texture (RGBA8 with every level of its mip chain).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d8/gl_objects.h"
#include "platform/d3d8/gl_state_cache.h"
#include "platform/d3d8/device.h"
#include "platform/d3d8/triangle_clusters.h"
#include "platform/diagnostics/result.h"

namespace d3d8 {

class GlMesh final : public ID3DXMesh {
 public:
  struct Range {
    GLsizei count = 0;
    std::uintptr_t byteOffset = 0;
    std::vector<TriangleCluster> clusters;
  };

  // Fails (empty) when an index or a subset points outside the mesh.
  static Result<std::unique_ptr<GlMesh>> Create(const Mesh& mesh, GlStateCache& cache);

  GLuint vertexArray() const { return vertexArray_.get(); }
  bool hasVertexColours() const { return hasVertexColours_; }
  std::size_t subsetCount() const { return subsets_.size(); }
  const Range& subset(std::size_t i) const { return subsets_[i]; }

  // Draws the subset's triangles with the vertex array bound: all of them without `clip`,
  // else only the clusters that can reach the view, in their order. Returns the number of
  // triangles submitted.
  std::size_t DrawSubset(std::size_t i, const ClipSpace* clip);

 private:
  GlVertexArray vertexArray_;
  GlBuffer vertices_, indices_;
  std::vector<Range> subsets_;
  bool hasVertexColours_ = false;
  // The runs of one draw, kept so that drawing allocates nothing.
  std::vector<GLsizei> runCounts_;
  std::vector<const void*> runOffsets_;
};

class GlTexture2D final : public IDirect3DTexture8 {
 public:
  // levels[0] is the full picture; each later level must halve the one before (rounding
  // down, at least 1), and the chain stops at the first one that does not.
  static Result<std::unique_ptr<GlTexture2D>> Create(std::span<const ImageLevel> levels, GlStateCache& cache);

  GLuint id() const { return texture_.get(); }
  int levelCount() const { return levelCount_; }
  // Every texel of every level has alpha 255: no colour key took anything out.
  bool opaque() const { return opaque_; }

 private:
  GlTexture texture_;
  int levelCount_ = 0;
  bool opaque_ = true;
};

}  // namespace d3d8
