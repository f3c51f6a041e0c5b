// Ambient occlusion, baked into the pack so that the demo's single point light gets shapes with
// depth: how much of the hemisphere above a surface point is open within a reach, found by
// casting a fixed set of rays against the triangles of the scene around it.
//
// The demo lights per vertex and most of our textures are tiled or wrapped (a texel of the
// chapel's atlas or of a figure's cell stands for many places), so meshes get their
// occlusion in their vertex colours; the terrain, whose texture covers it once, gets it in its
// texels. Everything is deterministic: the rays are a fixed set turned by a hash of the point,
// and the nearest hit along a ray does not depend on how the hierarchy is built.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3dx/xfile.h"
#include "datagen/vec.h"

namespace datagen {

class OcclusionScene {
 public:
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  void AddMesh(const xfile::Mesh& mesh);
  // Faces `first` up to (not including) `end` of `mesh`, in its index order.
  void AddFaces(const xfile::Mesh& mesh, std::size_t first, std::size_t end);
  // Builds the bounding volume hierarchy; call once after adding, before any query.
  void Build();

  // The open share of the hemisphere around `normal` at `point`, in [0, 1]: 1 where nothing
  // lies within `reach`. A blocker counts less the further away it is, so contact shadows
  // fade out softly. `rays` rays, cosine weighted.
  double Openness(Vec3 point, Vec3 normal, double reach, int rays = 48) const;

  // Distance to the nearest triangle along the ray, or `maxDistance` when none is nearer.
  double NearestHit(Vec3 origin, Vec3 direction, double maxDistance) const;

  std::size_t TriangleCount() const { return triangles_.size(); }

 private:
  struct Triangle {
    Vec3 a, edge1, edge2;
  };
  struct Node {
    Vec3 lo, hi;
    std::uint32_t first = 0, count = 0;  // a leaf when count > 0, else children at first, first + 1
  };
  void BuildNode(std::uint32_t index, std::uint32_t first, std::uint32_t count, std::vector<Vec3>& centroids);

  std::vector<Triangle> triangles_;
  std::vector<Node> nodes_;
};

struct OcclusionBake {
  double reach = 1.0;     // world units over which a blocker darkens
  double strength = 0.8;  // how dark a fully closed point gets: 1 - strength
  int rays = 48;
  // The colour of a vertex of a mesh without vertex colours before the bake (the material's
  // diffuse part, which vertex colours replace).
  double baseColor = 1.0;
};

// The darkening `bake` gives a point whose hemisphere is `openness` open.
inline double OcclusionFactor(double openness, const OcclusionBake& bake) {
  return 1 - bake.strength * (1 - openness);
}

// Multiplies every vertex colour of `mesh` by its occlusion in `scene` (which should hold the
// mesh itself and whatever stands around it). Vertices are shared out over two threads; the
// result is the same bytes either way.
void BakeVertexOcclusion(xfile::Mesh& mesh, const OcclusionScene& scene, const OcclusionBake& bake);

}  // namespace datagen
