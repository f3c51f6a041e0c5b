#include "datagen/draw_order.h"

#include <algorithm>

namespace datagen {
namespace {

constexpr std::size_t kRunTriangles = 32;
constexpr double kInnerRing = 2.0;   // world units: the radius of the innermost ring
constexpr double kRingGrowth = 1.5;  // each ring's outer radius over its inner one

int RingOf(double distance) {
  int ring = 0;
  for (double edge = kInnerRing; distance > edge && ring < 100; edge *= kRingGrowth) ++ring;
  return ring;
}

// The direction of (x, y) as a number from 0 to 4 that grows with the angle: an order round
// a ring without trigonometry.
double DirectionOf(double x, double y) {
  const double sum = dm::Abs(x) + dm::Abs(y);
  if (sum == 0) return 0;
  if (y >= 0) return x >= 0 ? y / sum : 1 - x / sum;
  return x < 0 ? 2 - y / sum : 3 + x / sum;
}

}  // namespace

void OrderNearestFirst(std::vector<std::uint32_t>& indices, const std::vector<d3d8::Vertex>& vertices, Vec3 eye) {
  struct Run {
    int ring;
    double direction;
    std::size_t first, end;  // triangles
  };
  std::vector<Run> runs;
  const std::size_t triangles = indices.size() / 3;
  for (std::size_t first = 0; first < triangles; first += kRunTriangles) {
    const std::size_t end = std::min(triangles, first + kRunTriangles);
    Vec3 sum;
    for (std::size_t i = first * 3; i < end * 3; ++i) {
      const D3DVECTOR& p = vertices[indices[i]].position;
      sum += Vec3{p.x, p.y, p.z};
    }
    const Vec3 offset = sum / static_cast<double>((end - first) * 3) - eye;
    runs.push_back({RingOf(Length(offset)), DirectionOf(offset.x, offset.y), first, end});
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
    return a.ring != b.ring ? a.ring < b.ring : a.direction < b.direction;
  });
  std::vector<std::uint32_t> ordered;
  ordered.reserve(indices.size());
  for (const Run& run : runs)
    ordered.insert(ordered.end(), indices.begin() + static_cast<std::ptrdiff_t>(run.first * 3),
                   indices.begin() + static_cast<std::ptrdiff_t>(run.end * 3));
  indices.swap(ordered);
}

}  // namespace datagen
