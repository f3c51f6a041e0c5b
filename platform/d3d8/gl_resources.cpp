/*
 * Turns a reader's mesh and a decoded picture into GL objects, checking their indices and sizes
 * first so that no draw can read past a buffer. A mesh keeps one vertex array holding both
 * buffers, plus, per subset, its index range and its triangle clusters. DrawSubset uses the
 * clusters to submit only the parts that can reach the view, merging neighbours into as few runs
 * as possible. A texture uploads as many of the given levels as form a proper halving chain, and
 * notes whether any texel is transparent.
 */
#include "platform/d3d8/gl_resources.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace d3d8 {

namespace {

// The reader's vertex is uploaded as it is: position, normal, texture coordinates and the
// diffuse colour, 36 bytes.
static_assert(std::is_standard_layout_v<Vertex>);

// Small enough that a cluster seldom straddles the edge of the view, large enough that the
// runs of one draw stay few.
constexpr std::uint32_t kTrianglesPerCluster = 256;

// Whether every texel's alpha (its fourth byte) is 255: the texels ANDed together, eight
// bytes at a time, keep 255 in the alpha bytes only then.
bool EveryAlphaIsOpaque(std::span<const std::uint8_t> rgba) {
  // All ones to start: AND-ing only clears bits, so the alpha bytes stay 255 only if every word
  // had 255 there.
  std::uint64_t together = ~std::uint64_t{0};
  std::size_t i = 0;
  for (; i + 8 <= rgba.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, rgba.data() + i, 8);
    together &= word;
  }
  std::uint8_t bytes[8];
  std::memcpy(bytes, &together, 8);
  // Each eight-byte word holds two texels, whose alphas are bytes 3 and 7.
  std::uint8_t alphas = bytes[3] & bytes[7];
  // The bytes left after the last whole word start at a multiple of 8, so their alphas are at i +
  // 3, i + 7, and so on. With 12 bytes, one word covers bytes 0 to 7 and this loop checks byte 11
  // alone.
  for (i += 3; i < rgba.size(); i += 4) alphas &= rgba[i];
  return alphas == 0xFF;
}

void Attribute(GLuint location, GLint size, GLenum type, GLboolean normalized, std::size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, type, normalized, sizeof(Vertex),
                        reinterpret_cast<const void*>(offset));
}

}  // namespace

Result<std::unique_ptr<GlMesh>> GlMesh::Create(const Mesh& mesh, GlStateCache& cache) {
  const std::size_t vertexCount = mesh.vertices.size();
  // Checked before anything is made, so a bad mesh leaves no GL objects behind.
  if (std::any_of(mesh.indices.begin(), mesh.indices.end(),
                  [&](std::uint32_t index) { return index >= vertexCount; })) {
    return {std::nullopt, "an index points past the vertices"};
  }
  auto result = std::make_unique<GlMesh>();
  for (const Subset& subset : mesh.subsets) {
    // Written so that no sum can overflow: with 30 indices, firstIndex 24 and indexCount 9 fail
    // because 9 > 30 - 24.
    if (subset.firstIndex > mesh.indices.size() ||
        subset.indexCount > mesh.indices.size() - subset.firstIndex) {
      return {std::nullopt, "a subset points past the indices"};
    }
    result->subsets_.push_back({static_cast<GLsizei>(subset.indexCount), subset.firstIndex * sizeof(std::uint32_t),
                                ClusterTriangles(mesh.vertices, mesh.indices, subset, kTrianglesPerCluster)});
  }
  // Each cluster starts at most one run, so reserving for the largest subset means DrawSubset's
  // clear and push_back never allocate.
  std::size_t mostClusters = 0;
  for (const Range& range : result->subsets_) mostClusters = std::max(mostClusters, range.clusters.size());
  result->runCounts_.reserve(mostClusters);
  result->runOffsets_.reserve(mostClusters);
  result->hasVertexColours_ = mesh.hasVertexColors;

  result->vertexArray_ = MakeGlVertexArray();
  result->vertices_ = MakeGlBuffer();
  result->indices_ = MakeGlBuffer();
  cache.BindVertexArray(result->vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, result->vertices_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  // The element buffer binding is part of the vertex array's state, so it stays recorded there and
  // is not undone below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, result->indices_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  Attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, position));
  Attribute(1, 3, GL_FLOAT, GL_FALSE, offsetof(Vertex, normal));
  Attribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, u));
  // A D3DCOLOR lies in memory as B, G, R, A bytes.
  Attribute(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, diffuse));
  // The vertex array is unbound first, through the cache so its record stays right;
  // GL_ARRAY_BUFFER is global state and is reset separately.
  cache.BindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return {std::move(result), {}};
}

std::size_t GlMesh::DrawSubset(std::size_t i, const ClipSpace* clip) {
  const Range& range = subsets_[i];
  if (clip == nullptr) {
    // The whole range in one call; the returned count assumes whole triangles, three indices each.
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(range.byteOffset));
    return static_cast<std::size_t>(range.count) / 3;
  }
  runCounts_.clear();
  runOffsets_.clear();
  std::size_t triangles = 0;
  std::uint32_t runEnd = 0;  // the index after the last run, to join neighbours
  for (const TriangleCluster& cluster : range.clusters) {
    // Skipped clusters break the chain: the next visible one starts a new run, because its
    // firstIndex no longer equals runEnd.
    if (OutsideView(cluster, *clip)) continue;
    triangles += cluster.indexCount / 3;
    // Clusters at indices 0, 768 and 1536 of 768 each: all visible make one run of 2304 at byte 0;
    // with the middle one outside, two runs of 768 at bytes 0 and 6144.
    if (!runCounts_.empty() && cluster.firstIndex == runEnd) {
      runCounts_.back() += static_cast<GLsizei>(cluster.indexCount);
    } else {
      runCounts_.push_back(static_cast<GLsizei>(cluster.indexCount));
      runOffsets_.push_back(reinterpret_cast<const void*>(std::uintptr_t{cluster.firstIndex} * sizeof(std::uint32_t)));
    }
    runEnd = cluster.firstIndex + cluster.indexCount;
  }
  // A single run takes the plain call; when nothing is visible, nothing is submitted and 0 is
  // returned.
  if (runCounts_.size() == 1) {
    glDrawElements(GL_TRIANGLES, runCounts_[0], GL_UNSIGNED_INT, runOffsets_[0]);
  } else if (!runCounts_.empty()) {
    glMultiDrawElements(GL_TRIANGLES, runCounts_.data(), GL_UNSIGNED_INT, runOffsets_.data(),
                        static_cast<GLsizei>(runCounts_.size()));
  }
  return triangles;
}

Result<std::unique_ptr<GlTexture2D>> GlTexture2D::Create(std::span<const ImageLevel> levels, GlStateCache& cache) {
  if (levels.empty() || levels[0].width < 1 || levels[0].height < 1) {
    return {std::nullopt, "the picture is empty"};
  }
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (levels[0].width > maxSize || levels[0].height > maxSize) {
    return {std::nullopt, "the picture is larger than the driver's textures"};
  }
  auto result = std::make_unique<GlTexture2D>();
  result->texture_ = MakeGlTexture();
  // Bound on unit 0 through the cache, so the cache knows unit 0 now holds this texture.
  cache.BindTexture(0, result->texture_.get());
  // Rows are read as tightly packed bytes, with no padding assumed at row ends.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int width = levels[0].width, height = levels[0].height;
  for (const ImageLevel& level : levels) {
    // Each level must be exactly the expected size with four bytes per texel; the first one that
    // is not ends the chain, and it and any later ones are dropped.
    if (level.width != width || level.height != height ||
        level.rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
      break;
    // Rows go up top first: texture coordinate v = 0 is the top of the picture, as in
    // Direct3D.
    glTexImage2D(GL_TEXTURE_2D, result->levelCount_, GL_RGBA8, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, level.rgba.data());
    ++result->levelCount_;
    result->opaque_ = result->opaque_ && EveryAlphaIsOpaque(level.rgba);
    // A 5 x 3 picture expects 2 x 1 and then 1 x 1 (the max keeps 1 when halving gives 0), and
    // stops there.
    if (width == 1 && height == 1) break;
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
  if (result->levelCount_ == 0) {
    // Only possible when level 0 itself has the wrong number of bytes.
    return {std::nullopt, "the picture's pixels do not match its size"};
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // Limiting the chain to the levels actually uploaded keeps a partial chain complete for
  // mipmapped sampling; three levels give a maximum of 2.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, result->levelCount_ - 1);
  return {std::move(result), {}};
}

}  // namespace d3d8
