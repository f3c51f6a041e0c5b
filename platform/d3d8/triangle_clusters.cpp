#include "platform/d3d8/triangle_clusters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace d3d8 {

namespace {

// The vertex program works in single precision; a box is only called outside when it is
// beyond the plane by more than this share of the magnitudes involved, far above the
// rounding of either side.
constexpr double kRelativeMargin = 1e-4;
// Sideways the volume is widened by two pixels, more than the half-pixel shift that moves
// Direct3D's sampling points onto GL's pixel centres.
constexpr double kGuardPixels = 2.0;

struct Plane {
  double x, y, z, w;  // inside where x*cx + y*cy + z*cz + w*cw >= 0 for clip coordinates c
};

}  // namespace

std::vector<TriangleCluster> ClusterTriangles(std::span<const Vertex> vertices,
                                              std::span<const std::uint32_t> indices, const Subset& subset,
                                              std::uint32_t trianglesPerCluster) {
  std::vector<TriangleCluster> clusters;
  const std::uint32_t step = std::max<std::uint32_t>(1, trianglesPerCluster) * 3;
  const std::uint32_t end = subset.firstIndex + subset.indexCount;
  for (std::uint32_t first = subset.firstIndex; first < end; first += std::min(step, end - first)) {
    const std::uint32_t count = std::min(step, end - first);
    double low[3], high[3];
    std::fill(std::begin(low), std::end(low), std::numeric_limits<double>::infinity());
    std::fill(std::begin(high), std::end(high), -std::numeric_limits<double>::infinity());
    for (std::uint32_t i = first; i < first + count; ++i) {
      const D3DVECTOR& p = vertices[indices[i]].position;
      const double point[3] = {p.x, p.y, p.z};
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], point[axis]);
        high[axis] = std::max(high[axis], point[axis]);
      }
    }
    TriangleCluster cluster;
    cluster.firstIndex = first;
    cluster.indexCount = count;
    for (int axis = 0; axis < 3; ++axis) {
      cluster.centre[axis] = 0.5 * (low[axis] + high[axis]);
      cluster.halfExtent[axis] = 0.5 * (high[axis] - low[axis]);
    }
    // A coordinate that is not finite makes a box nothing can be said about: draw it.
    const bool finite = std::all_of(std::begin(low), std::end(low), [](double v) { return std::isfinite(v); }) &&
                        std::all_of(std::begin(high), std::end(high), [](double v) { return std::isfinite(v); });
    if (!finite) std::fill(std::begin(cluster.halfExtent), std::end(cluster.halfExtent), std::numeric_limits<double>::infinity());
    clusters.push_back(cluster);
  }
  return clusters;
}

ClipSpace MakeClipSpace(const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& projection,
                        int width, int height, bool remapDepth) {
  auto product = [](const double (&a)[4][4], const D3DMATRIX& b, double (&out)[4][4]) {
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += a[row][k] * b.m[k][col];
        out[row][col] = sum;
      }
  };
  double worldOnly[4][4], worldView[4][4];
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) worldOnly[row][col] = world.m[row][col];
  ClipSpace clip;
  product(worldOnly, view, worldView);
  product(worldView, projection, clip.worldViewProjection);
  clip.width = std::max(width, 1);
  clip.height = std::max(height, 1);
  clip.remapDepth = remapDepth;
  return clip;
}

bool OutsideView(const TriangleCluster& cluster, const ClipSpace& clip) {
  const double sideways = 1.0 + 2.0 * kGuardPixels / clip.width;
  const double upways = 1.0 + 2.0 * kGuardPixels / clip.height;
  const Plane planes[] = {
      {1, 0, 0, sideways},  {-1, 0, 0, sideways},  // left, right
      {0, 1, 0, upways},    {0, -1, 0, upways},    // bottom, top
      clip.remapDepth ? Plane{0, 0, 1, 0} : Plane{0, 0, 1, 1},  // near: z >= 0 in Direct3D's range
      {0, 0, -1, 1},                                             // far
      {0, 0, 0, 1},                                              // in front of the eye
  };
  const auto& m = clip.worldViewProjection;
  for (const Plane& plane : planes) {
    // The plane's value is linear in the model-space point: a . p + b.
    double value = 0, reach = 0, scale = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const double a = plane.x * m[axis][0] + plane.y * m[axis][1] + plane.z * m[axis][2] + plane.w * m[axis][3];
      value += a * cluster.centre[axis];
      reach += std::abs(a) * cluster.halfExtent[axis];
      scale += std::abs(a) * (std::abs(cluster.centre[axis]) + cluster.halfExtent[axis]);
    }
    const double b = plane.x * m[3][0] + plane.y * m[3][1] + plane.z * m[3][2] + plane.w * m[3][3];
    value += b;
    scale += std::abs(b);
    // The box's nearest point to the inside is value + reach.
    if (value + reach < -kRelativeMargin * scale) return true;
  }
  return false;
}

}  // namespace d3d8
