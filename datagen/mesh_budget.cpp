/*
 * Simplifies each subset of a mesh on its own with meshoptimizer under an error bound given in
 * world units, reorders its triangles for the vertex cache (and, when a viewpoint is given,
 * through OrderNearestFirst), then rebuilds one vertex buffer holding only the vertices still
 * used, in the order the new index list first reaches them. PixelAt gives the world size of one
 * pixel at a distance, a value in the same units as that bound.
 */
#include "datagen/mesh_budget.h"

#include <cstdint>
#include <vector>

#include <meshoptimizer.h>

#include "datagen/dmath.h"
#include "datagen/draw_order.h"

namespace datagen {

// The visible height at distance d is 2*d*tan(fov/2), and dividing it by the pixel rows gives one
// pixel: d = 10 on 768 rows gives 2*10*0.41421/768, about 0.0108 world units.
double PixelAt(double distance, double screenHeight) {
  constexpr double kTanHalfFieldOfView = 0.41421356237309503;  // tan(pi/8)
  return 2 * distance * kTanHalfFieldOfView / screenHeight;
}

xfile::Mesh FitToBudget(const xfile::Mesh& mesh, double maxError, std::optional<Vec3> seenFrom) {
  std::vector<float> positions;
  positions.reserve(mesh.vertices.size() * 3);
  for (const auto& v : mesh.vertices) positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
  const std::size_t vertexCount = mesh.vertices.size();
  // meshopt_simplifyScale gives the mesh's extent, which turns the world-unit bound into meshopt's
  // relative error; with maxError 0.02 and a scale of 4 the target is 0.005. An empty mesh gets 1
  // so the division has a nonzero divisor.
  const float scale = vertexCount > 0 ? meshopt_simplifyScale(positions.data(), vertexCount, sizeof(float) * 3) : 1;

  xfile::Mesh out = mesh;
  out.vertices.clear();
  out.indices.clear();
  // Maps an old vertex index to its new one, with UINT32_MAX meaning not copied yet; it is shared
  // by all subsets, so a vertex used by two subsets is stored once.
  std::vector<std::uint32_t> newIndex(vertexCount, UINT32_MAX);
  for (std::size_t s = 0; s < mesh.subsets.size(); ++s) {
    const auto& subset = mesh.subsets[s];
    std::vector<std::uint32_t> indices(mesh.indices.begin() + subset.firstIndex,
                                       mesh.indices.begin() + subset.firstIndex + subset.indexCount);
    // Simplification runs only for a positive bound, more than one triangle and a mesh of nonzero
    // extent; otherwise the subset keeps its triangles and is only reordered.
    if (maxError > 0 && indices.size() > 3 && scale > 0) {
      std::vector<std::uint32_t> simplified(indices.size());
      const std::size_t kept = meshopt_simplify(simplified.data(), indices.data(), indices.size(), positions.data(),
                                                vertexCount, sizeof(float) * 3, 0, static_cast<float>(maxError / scale),
                                                0, nullptr);
      // A subset is never dropped: a material without triangles would change the mesh.
      if (kept >= 3) {
        simplified.resize(kept);
        indices.swap(simplified);
      }
    }
    // Runs whether or not simplification ran, which is how a maxError of 0 only reorders.
    meshopt_optimizeVertexCache(indices.data(), indices.data(), indices.size(), vertexCount);
    if (seenFrom) OrderNearestFirst(indices, mesh.vertices, *seenFrom);
    // Subsets are written one after another in their old order, so each firstIndex is the index
    // count so far.
    out.subsets[s].firstIndex = static_cast<std::uint32_t>(out.indices.size());
    for (std::uint32_t& index : indices) {
      if (newIndex[index] == UINT32_MAX) {
        newIndex[index] = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.push_back(mesh.vertices[index]);
      }
      out.indices.push_back(newIndex[index]);
    }
    out.subsets[s].indexCount = static_cast<std::uint32_t>(indices.size());
  }
  // Recounted because simplification may have removed triangles.
  out.faceCount = static_cast<std::uint32_t>(out.indices.size() / 3);
  return out;
}

}  // namespace datagen
