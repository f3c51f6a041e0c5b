// A flat shape given as pieces is triangulated afresh from its rim: the triangles cover the
// pieces' region exactly (area, holes), use no point off the rim, turn the pieces' way, and
// leave no vertex lying inside another triangle's edge. Such a T-junction is where the
// rasteriser lets a pixel of what lies behind show through a seam. And they are not slivers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "datagen/polygon_union.h"

namespace {

using datagen::Point;

struct Pieces {
  const char* name;
  std::vector<Point> points;
  std::vector<std::vector<int>> polygons;  // clockwise with y down, as the sprites' outlines
  double area;
  int triangles;    // the fewest that cover the union: rim corners - 2 + 2 per hole
  Point uncovered;  // a point inside the pieces' bounds that no piece covers
};

double Turn(const std::vector<Point>& p, const std::array<int, 3>& t) {
  const Point &a = p[t[0]], &b = p[t[1]], &c = p[t[2]];
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Covers(const std::vector<Point>& p, const std::array<int, 3>& t, Point q) {
  auto side = [&](int i, int j) {
    const Point &a = p[t[i]], &b = p[t[j]];
    return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
  };
  const double s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
  return (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
}

// Whether q lies strictly inside the segment a-b.
bool InsideEdge(Point a, Point b, Point q) {
  const double cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
  const double along = (q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y);
  const double length = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
  return cross == 0 && along > 0 && along < length;
}

double Length2(Point a, Point b) { return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y); }

std::vector<Pieces> Cases() {
  // Unit squares on a grid, clockwise with y down: (x,y) (x+1,y) (x+1,y+1) (x,y+1).
  auto grid = [](int columns, int rows) {
    std::vector<Point> points;
    for (int y = 0; y <= rows; ++y)
      for (int x = 0; x <= columns; ++x) points.push_back({static_cast<double>(x), static_cast<double>(y)});
    return points;
  };
  auto square = [](int columns, int x, int y) {
    const int w = columns + 1;
    return std::vector<int>{y * w + x, y * w + x + 1, (y + 1) * w + x + 1, (y + 1) * w + x};
  };
  std::vector<Pieces> cases;
  // A 2 x 1 rectangle above two unit squares: the squares' shared corner lies on the
  // rectangle's lower edge.
  cases.push_back({"TJunction", grid(2, 2), {{0, 2, 5, 3}, square(2, 0, 1), square(2, 1, 1)}, 4, 2, {-1, -1}});
  // Eight squares round an empty middle.
  Pieces ring{"Ring", grid(3, 3), {}, 8, 8, {1.5, 1.5}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      if (x != 1 || y != 1) ring.polygons.push_back(square(3, x, y));
  cases.push_back(ring);
  // An L of three squares, its notch cut by a diagonal piece as marching squares cut a
  // corner: square (0,0), (0,1), (1,1) and the triangle (1,0) (2,1) (1,1).
  Pieces ell{"LWithDiagonal", grid(2, 2), {square(2, 0, 0), square(2, 0, 1), square(2, 1, 1), {1, 5, 4}}, 3.5, 3, {1.9, 0.2}};
  cases.push_back(ell);
  // A staircase of 21 squares, (x, y) for y >= x on a 6 x 6 grid: a rim of 14 corners that
  // the tessellator fans into slivers.
  Pieces stairs{"Staircase", grid(6, 6), {}, 21, 12, {5.5, 0.5}};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x <= y; ++x) stairs.polygons.push_back(square(6, x, y));
  cases.push_back(stairs);
  return cases;
}

TEST(PolygonUnion, TrianglesCoverThePiecesExactlyWithNoPointInsideAnEdge) {
  for (Pieces c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::size_t given = c.points.size();
    const auto triangles = datagen::TriangulateUnion(c.points, c.polygons);
    EXPECT_EQ(c.points.size(), given) << "no point is made where edges only meet";
    EXPECT_EQ(static_cast<int>(triangles.size()), c.triangles);
    double area = 0;
    std::set<int> used;
    for (const auto& t : triangles) {
      EXPECT_GT(Turn(c.points, t), 0) << "clockwise with y down, as the pieces";
      area += Turn(c.points, t) / 2;
      used.insert(t.begin(), t.end());
      EXPECT_FALSE(Covers(c.points, t, c.uncovered));
    }
    EXPECT_DOUBLE_EQ(area, c.area);
    for (const auto& t : triangles)
      for (int k = 0; k < 3; ++k)
        for (int v : used)
          EXPECT_FALSE(InsideEdge(c.points[t[k]], c.points[t[(k + 1) % 3]], c.points[v]))
              << "point " << v << " lies inside an edge";
    // Each edge inside the shape costs the rasteriser partly covered blocks: two triangles
    // that make a convex quadrilateral share its shorter diagonal.
    for (const auto& t : triangles)
      for (const auto& n : triangles)
        for (int k = 0; k < 3; ++k) {
          const int a = t[k], b = t[(k + 1) % 3], c0 = t[(k + 2) % 3];
          for (int j = 0; j < 3; ++j) {
            if (n[j] != b || n[(j + 1) % 3] != a) continue;
            const int d = n[(j + 2) % 3];
            const bool convex = Turn(c.points, {c0, a, d}) > 0 && Turn(c.points, {d, b, c0}) > 0;
            if (convex) {
              EXPECT_LE(Length2(c.points[a], c.points[b]), Length2(c.points[c0], c.points[d]))
                  << "triangles " << a << "," << b << "," << c0 << " and " << b << "," << a << "," << d;
            }
          }
        }
  }
}

}  // namespace
