#include "datagen/ambient_occlusion.h"

#include <algorithm>
#include <future>
#include <numeric>

#include "datagen/mesh_builder.h"
#include "datagen/noise.h"

namespace datagen {
namespace {

constexpr std::uint32_t kLeafSize = 4;

Vec3 Min3(Vec3 a, Vec3 b) { return {dm::Min(a.x, b.x), dm::Min(a.y, b.y), dm::Min(a.z, b.z)}; }
Vec3 Max3(Vec3 a, Vec3 b) { return {dm::Max(a.x, b.x), dm::Max(a.y, b.y), dm::Max(a.z, b.z)}; }
double Axis(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Whether the ray reaches the box before `maxDistance` (slab test; inverse direction given).
bool HitsBox(Vec3 lo, Vec3 hi, Vec3 origin, Vec3 inverse, double maxDistance) {
  double t0 = 0, t1 = maxDistance;
  for (int axis = 0; axis < 3; ++axis) {
    const double o = Axis(origin, axis), inv = Axis(inverse, axis);
    double near = (Axis(lo, axis) - o) * inv, far = (Axis(hi, axis) - o) * inv;
    if (near > far) std::swap(near, far);
    t0 = dm::Max(t0, near);
    t1 = dm::Min(t1, far);
    if (t0 > t1) return false;
  }
  return true;
}

// A fixed set of cosine-weighted directions about +z (a Fibonacci spiral over the disc,
// lifted onto the hemisphere), shared by every query of a given ray count.
std::vector<Vec3> HemisphereDirections(int count) {
  std::vector<Vec3> directions;
  directions.reserve(count);
  constexpr double kGoldenAngle = 2.399963229728653;
  for (int i = 0; i < count; ++i) {
    const double r2 = (i + 0.5) / count;
    const double r = dm::Sqrt(r2);
    double s, c;
    dm::SinCos(i * kGoldenAngle, s, c);
    directions.push_back({r * c, r * s, dm::Sqrt(dm::Max(0.0, 1 - r2))});
  }
  return directions;
}

// Two unit vectors that make a right-handed frame with the unit vector n.
void Basis(Vec3 n, Vec3& t, Vec3& b) {
  const Vec3 helper = dm::Abs(n.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  t = Normalize(Cross(helper, n));
  b = Cross(n, t);
}

// A turn of the ray set for each point, from its position, so that neighbouring points do
// not share the same gaps between rays and banding turns into fine noise.
double TurnAt(Vec3 p) {
  const auto cell = [](double v) { return static_cast<std::int64_t>(dm::Floor(v * 1024)); };
  return Hash3(cell(p.x), cell(p.y), cell(p.z), 0xA0) * dm::kTwoPi;
}

double Unpack(D3DCOLOR color, int shift) { return ((color >> shift) & 0xFF) / 255.0; }

}  // namespace

void OcclusionScene::AddTriangle(Vec3 a, Vec3 b, Vec3 c) { triangles_.push_back({a, b - a, c - a}); }

void OcclusionScene::AddMesh(const xfile::Mesh& mesh) { AddFaces(mesh, 0, mesh.indices.size() / 3); }

void OcclusionScene::AddFaces(const xfile::Mesh& mesh, std::size_t first, std::size_t end) {
  auto at = [&](std::uint32_t i) {
    const auto& p = mesh.vertices[i].position;
    return Vec3{p.x, p.y, p.z};
  };
  end = std::min(end, mesh.indices.size() / 3);
  for (std::size_t face = first; face < end; ++face)
    AddTriangle(at(mesh.indices[3 * face]), at(mesh.indices[3 * face + 1]), at(mesh.indices[3 * face + 2]));
}

void OcclusionScene::Build() {
  nodes_.clear();
  if (triangles_.empty()) return;
  std::vector<Vec3> centroids;
  centroids.reserve(triangles_.size());
  for (const Triangle& t : triangles_) centroids.push_back(t.a + (t.edge1 + t.edge2) / 3.0);
  nodes_.reserve(2 * triangles_.size() / kLeafSize + 2);
  nodes_.emplace_back();
  BuildNode(0, 0, static_cast<std::uint32_t>(triangles_.size()), centroids);
}

// Fills node `index` with triangles [first, first + count): a leaf when few, else split at
// the median of the centroids' longest axis, ties broken by position in the list so that the
// hierarchy is the same on every run.
void OcclusionScene::BuildNode(std::uint32_t index, std::uint32_t first, std::uint32_t count,
                               std::vector<Vec3>& centroids) {
  Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300}, clo = lo, chi = hi;
  for (std::uint32_t i = first; i < first + count; ++i) {
    const Triangle& t = triangles_[i];
    const Vec3 b = t.a + t.edge1, c = t.a + t.edge2;
    lo = Min3(lo, Min3(t.a, Min3(b, c)));
    hi = Max3(hi, Max3(t.a, Max3(b, c)));
    clo = Min3(clo, centroids[i]);
    chi = Max3(chi, centroids[i]);
  }
  nodes_[index].lo = lo;
  nodes_[index].hi = hi;
  if (count <= kLeafSize) {
    nodes_[index].first = first;
    nodes_[index].count = count;
    return;
  }
  const Vec3 extent = chi - clo;
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), first);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const double ka = Axis(centroids[a], axis), kb = Axis(centroids[b], axis);
    return ka != kb ? ka < kb : a < b;
  });
  std::vector<Triangle> sortedTriangles;
  std::vector<Vec3> sortedCentroids;
  sortedTriangles.reserve(count);
  sortedCentroids.reserve(count);
  for (std::uint32_t i : order) {
    sortedTriangles.push_back(triangles_[i]);
    sortedCentroids.push_back(centroids[i]);
  }
  std::copy(sortedTriangles.begin(), sortedTriangles.end(), triangles_.begin() + first);
  std::copy(sortedCentroids.begin(), sortedCentroids.end(), centroids.begin() + first);

  const std::uint32_t children = static_cast<std::uint32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_.emplace_back();
  nodes_[index].first = children;
  nodes_[index].count = 0;
  const std::uint32_t half = count / 2;
  BuildNode(children, first, half, centroids);
  BuildNode(children + 1, first + half, count - half, centroids);
}

double OcclusionScene::NearestHit(Vec3 origin, Vec3 direction, double maxDistance) const {
  if (nodes_.empty()) return maxDistance;
  const Vec3 inverse{1 / direction.x, 1 / direction.y, 1 / direction.z};
  double nearest = maxDistance;
  std::uint32_t stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_[stack[--top]];
    if (!HitsBox(node.lo, node.hi, origin, inverse, nearest)) continue;
    if (node.count == 0) {
      if (top + 2 > 64) continue;  // deeper than any hierarchy of ours; never taken
      stack[top++] = node.first;
      stack[top++] = node.first + 1;
      continue;
    }
    for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
      // Moeller-Trumbore, both sides.
      const Triangle& t = triangles_[i];
      const Vec3 p = Cross(direction, t.edge2);
      const double det = Dot(t.edge1, p);
      if (dm::Abs(det) < 1e-14) continue;
      const double inv = 1 / det;
      const Vec3 s = origin - t.a;
      const double u = Dot(s, p) * inv;
      if (u < 0 || u > 1) continue;
      const Vec3 q = Cross(s, t.edge1);
      const double v = Dot(direction, q) * inv;
      if (v < 0 || u + v > 1) continue;
      // A hit at distance 0 counts: where a wall stands on a floor, the point at its foot
      // lies in the floor's plane, and the floor closes half its sky.
      const double d = Dot(t.edge2, q) * inv;
      if (d >= 0 && d < nearest) nearest = d;
    }
  }
  return nearest;
}

double OcclusionScene::Openness(Vec3 point, Vec3 normal, double reach, int rays) const {
  static const std::vector<Vec3> kDefault = HemisphereDirections(48);
  const std::vector<Vec3> custom = rays == 48 ? std::vector<Vec3>{} : HemisphereDirections(rays);
  const std::vector<Vec3>& directions = rays == 48 ? kDefault : custom;
  const Vec3 n = Normalize(normal);
  Vec3 t, b;
  Basis(n, t, b);
  double s, c;
  dm::SinCos(TurnAt(point), s, c);
  const Vec3 tu = t * c + b * s, tv = b * c - t * s;
  // Start a little off the surface, so the point's own triangles do not block it.
  const double lift = dm::Max(1e-4, reach * 2e-3);
  const Vec3 origin = point + n * lift;
  double blocked = 0;
  for (const Vec3& d : directions) {
    const Vec3 direction = tu * d.x + tv * d.y + n * d.z;
    const double hit = NearestHit(origin, direction, reach);
    if (hit < reach) blocked += 1 - hit / reach;
  }
  return directions.empty() ? 1 : 1 - blocked / static_cast<double>(directions.size());
}

void BakeVertexOcclusion(xfile::Mesh& mesh, const OcclusionScene& scene, const OcclusionBake& bake) {
  const bool hadColors = mesh.hasVertexColors;
  auto bakeRange = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      auto& v = mesh.vertices[i];
      const Vec3 n{v.normal.x, v.normal.y, v.normal.z};
      if (Dot(n, n) == 0) continue;
      const double f = OcclusionFactor(scene.Openness({v.position.x, v.position.y, v.position.z}, n, bake.reach, bake.rays), bake);
      const D3DCOLOR before = hadColors ? v.diffuse : PackColor({bake.baseColor, bake.baseColor, bake.baseColor});
      v.diffuse = PackColor({Unpack(before, 16) * f, Unpack(before, 8) * f, Unpack(before, 0) * f}, Unpack(before, 24));
    }
  };
  const std::size_t count = mesh.vertices.size(), half = count / 2;
  auto first = std::async(std::launch::async, bakeRange, 0, half);
  bakeRange(half, count);
  first.get();
  mesh.hasVertexColors = true;
}

}  // namespace datagen
