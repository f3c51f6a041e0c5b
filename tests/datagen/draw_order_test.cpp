// The nave and the ground are drawn from the inside out: their triangles move in runs, whole
// and in their own order (the vertex cache's), nearer runs first, and none is lost or doubled.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "datagen/draw_order.h"

namespace {

using Triangle = std::array<std::uint32_t, 3>;

std::vector<Triangle> TrianglesOf(const std::vector<std::uint32_t>& indices) {
  std::vector<Triangle> triangles;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
  return triangles;
}

TEST(DrawOrder, RunsMoveWholeNearestFirstAndNoTriangleIsLostOrDoubled) {
  // Groups of 32 triangles (one run each), every group a small patch at its own distance from
  // the eye, in every direction round it, made far side first; the last group is short.
  const datagen::Vec3 eye{3, -2, 1.5};
  const double distances[] = {300, 40, 1, 120, 8, 2.6, 18, 4};
  const int groupSizes[] = {32, 32, 32, 32, 32, 32, 32, 5};
  std::vector<d3d8::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  for (int g = 0; g < 8; ++g) {
    const double angle = 2.4 * g;  // spread round the eye
    const double cx = eye.x + distances[g] * std::cos(angle), cy = eye.y + distances[g] * std::sin(angle);
    for (int t = 0; t < groupSizes[g]; ++t) {
      const auto first = static_cast<std::uint32_t>(vertices.size());
      for (int corner = 0; corner < 3; ++corner) {
        d3d8::Vertex v{};
        v.position = {static_cast<float>(cx + 0.01 * (t + corner)), static_cast<float>(cy + 0.01 * corner),
                      static_cast<float>(eye.z)};
        vertices.push_back(v);
      }
      indices.insert(indices.end(), {first, first + 1, first + 2});
    }
  }
  const std::vector<Triangle> before = TrianglesOf(indices);

  datagen::OrderNearestFirst(indices, vertices, eye);
  const std::vector<Triangle> after = TrianglesOf(indices);

  std::vector<Triangle> sortedBefore = before, sortedAfter = after;
  std::sort(sortedBefore.begin(), sortedBefore.end());
  std::sort(sortedAfter.begin(), sortedAfter.end());
  ASSERT_EQ(sortedAfter, sortedBefore);

  auto distanceOf = [&](const Triangle& t) {
    const D3DVECTOR& p = vertices[t[0]].position;
    return std::hypot(p.x - eye.x, p.y - eye.y);
  };
  for (std::size_t i = 1; i < after.size(); ++i) {
    EXPECT_LE(distanceOf(after[i - 1]), distanceOf(after[i]) + 0.5) << "triangle " << i;
    // Within a run the triangles keep their order.
    if (std::abs(distanceOf(after[i - 1]) - distanceOf(after[i])) < 0.5) {
      EXPECT_LT(after[i - 1][0], after[i][0]) << "triangle " << i;
    }
  }
  EXPECT_NEAR(distanceOf(after.front()), 1, 0.5);
  EXPECT_NEAR(distanceOf(after.back()), 300, 0.5);
}

}  // namespace
