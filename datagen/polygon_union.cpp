#include "datagen/polygon_union.h"

#include <GL/glu.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace datagen {
namespace {

// What the tessellator's callbacks fill in: the loops of a boundary, or triangles (each a
// loop of three). A vertex travels through it as its index in `points` plus one, stored in
// the pointer itself (the tessellator's null is no vertex).
struct Tessellation {
  std::vector<Point>* points;
  std::vector<std::vector<int>> loops;
  bool failed = false;
};

void* AsData(int index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(index) + 1); }
int AsIndex(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data) - 1); }

void GLAPIENTRY OnBegin(GLenum, void* user) { static_cast<Tessellation*>(user)->loops.emplace_back(); }

void GLAPIENTRY OnVertex(void* vertex, void* user) {
  auto& t = *static_cast<Tessellation*>(user);
  if (t.loops.empty()) t.failed = true;
  else t.loops.back().push_back(AsIndex(vertex));
}

// Registering an edge flag callback makes the tessellator hand out single triangles only,
// never fans or strips.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

// Where edges meet at a point of their own, the point is the one already there when it
// coincides with one, else a new one.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* vertices[4], GLfloat weights[4], void** out, void* user) {
  auto& t = *static_cast<Tessellation*>(user);
  for (int k = 0; k < 4 && vertices[k] != nullptr; ++k) {
    const Point& p = (*t.points)[static_cast<std::size_t>(AsIndex(vertices[k]))];
    if (weights[k] > 0 && p.x == coords[0] && p.y == coords[1]) {
      *out = vertices[k];
      return;
    }
  }
  t.points->push_back({coords[0], coords[1]});
  *out = AsData(static_cast<int>(t.points->size() - 1));
}

void GLAPIENTRY OnError(GLenum, void* user) { static_cast<Tessellation*>(user)->failed = true; }

double Turn(const std::vector<Point>& p, int a, int b, int c) {
  const Point &pa = p[static_cast<std::size_t>(a)], &pb = p[static_cast<std::size_t>(b)], &pc = p[static_cast<std::size_t>(c)];
  return (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
}

// One run of the tessellator over `contours` under a winding rule: the loops round the
// region (boundaryOnly) or its triangles.
std::optional<std::vector<std::vector<int>>> Tessellate(std::vector<Point>& points,
                                                       const std::vector<std::vector<int>>& contours,
                                                       GLdouble windingRule, bool boundaryOnly) {
  std::unique_ptr<GLUtesselator, decltype(&gluDeleteTess)> tess(gluNewTess(), &gluDeleteTess);
  if (!tess) return std::nullopt;
  using Callback = void(GLAPIENTRY*)();
  gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(OnBegin));
  gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(OnVertex));
  gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(OnEdgeFlag));
  gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(OnCombine));
  gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(OnError));
  gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, windingRule);
  gluTessProperty(tess.get(), GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? GL_TRUE : GL_FALSE);
  gluTessNormal(tess.get(), 0, 0, 1);

  Tessellation t{&points, {}, false};
  // The tessellator keeps pointers to the coordinates until the polygon ends; a point it
  // makes on the way goes into `points`, not into these.
  std::vector<std::array<GLdouble, 3>> coords(points.size());
  for (std::size_t i = 0; i < coords.size(); ++i) coords[i] = {points[i].x, points[i].y, 0};
  gluTessBeginPolygon(tess.get(), &t);
  for (const std::vector<int>& contour : contours) {
    gluTessBeginContour(tess.get());
    for (int index : contour) gluTessVertex(tess.get(), coords[static_cast<std::size_t>(index)].data(), AsData(index));
    gluTessEndContour(tess.get());
  }
  gluTessEndPolygon(tess.get());
  if (t.failed) return std::nullopt;
  return std::move(t.loops);
}

double SquaredDistance(const std::vector<Point>& p, int a, int b) {
  const Point &pa = p[static_cast<std::size_t>(a)], &pb = p[static_cast<std::size_t>(b)];
  return (pb.x - pa.x) * (pb.x - pa.x) + (pb.y - pa.y) * (pb.y - pa.y);
}

// The tessellator cuts a region into long slivers, fanned across it from a few corners. Each
// edge inside the shape costs the rasteriser a row of partly covered blocks on either side,
// so wherever two triangles make a convex quadrilateral whose other diagonal is shorter,
// they are cut along that one instead, until no such pair is left (every cut shortens the
// total, so this ends). A triangle with no area is always cut away with its neighbour.
void ShortenDiagonals(const std::vector<Point>& points, std::vector<std::array<int, 3>>& triangles, double way) {
  auto turnsTheWay = [&](int a, int b, int c) {
    const double turn = Turn(points, a, b, c);
    return way < 0 ? turn < 0 : turn > 0;
  };
  for (bool changed = true; changed;) {
    changed = false;
    // Which triangle lies on the left of each directed edge: a shared edge runs the other
    // way round in its neighbour.
    std::map<std::pair<int, int>, std::size_t> owner;
    for (std::size_t t = 0; t < triangles.size(); ++t)
      for (int k = 0; k < 3; ++k) owner[{triangles[t][k], triangles[t][(k + 1) % 3]}] = t;
    std::vector<bool> cut(triangles.size(), false);  // changed in this pass
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      for (int k = 0; k < 3 && !cut[t]; ++k) {
        const int a = triangles[t][k], b = triangles[t][(k + 1) % 3], c = triangles[t][(k + 2) % 3];
        const auto other = owner.find({b, a});
        if (other == owner.end() || cut[other->second]) continue;
        const std::array<int, 3>& n = triangles[other->second];
        const int d = n[0] != a && n[0] != b ? n[0] : n[1] != a && n[1] != b ? n[1] : n[2];
        // a-b is shared; c and d lie on either side. The quadrilateral c-a-d-b is convex
        // where both new triangles still turn the way the shape does.
        const bool flat = Turn(points, a, b, c) == 0 || Turn(points, b, a, d) == 0;
        if (!flat && SquaredDistance(points, c, d) >= SquaredDistance(points, a, b)) continue;
        if (!turnsTheWay(c, a, d) || !turnsTheWay(d, b, c)) continue;
        cut[t] = cut[other->second] = true;
        triangles[other->second] = {d, b, c};
        triangles[t] = {c, a, d};
        changed = true;
      }
    }
  }
}

}  // namespace

std::vector<std::array<int, 3>> TriangulateUnion(std::vector<Point>& points,
                                                 const std::vector<std::vector<int>>& polygons) {
  // The pieces as they are, fanned: what the union falls back to if the tessellator fails.
  std::vector<std::array<int, 3>> pieces;
  for (const std::vector<int>& polygon : polygons)
    for (std::size_t k = 1; k + 1 < polygon.size(); ++k) pieces.push_back({polygon[0], polygon[k], polygon[k + 1]});
  double way = 0;  // the sign of the pieces' turn
  for (const auto& t : pieces) way += Turn(points, t[0], t[1], t[2]);

  // First the rim of the union: every piece turns the same way, so a point is inside where
  // any piece covers it. The rim keeps only the points where it turns; a point on a straight
  // stretch of it (where two pieces met) would only split triangles.
  auto rim = Tessellate(points, polygons, way < 0 ? GLU_TESS_WINDING_NEGATIVE : GLU_TESS_WINDING_POSITIVE, true);
  if (!rim) return pieces;
  std::vector<std::vector<int>> loops;
  for (const std::vector<int>& loop : *rim) {
    std::vector<int> corners;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const int before = loop[(k + loop.size() - 1) % loop.size()], after = loop[(k + 1) % loop.size()];
      if (Turn(points, before, loop[k], after) != 0) corners.push_back(loop[k]);
    }
    if (corners.size() >= 3) loops.push_back(std::move(corners));  // else it encloses nothing
  }
  // Then the region inside the rim, holes included.
  auto inside = Tessellate(points, loops, GLU_TESS_WINDING_ODD, false);
  if (!inside) return pieces;

  // The tessellator turns all its triangles one way, its own; they take the pieces' turn.
  // Along a straight run of rim corners it may make a triangle with no area: that one stays
  // until the diagonals are cut afresh, which replaces it and the sliver beside it, whose
  // long edge passes through the corner between.
  std::vector<std::array<int, 3>> triangles;
  double tessellatorWay = 0;
  for (const std::vector<int>& loop : *inside) {
    if (loop.size() % 3 != 0) return pieces;
    for (std::size_t k = 0; k < loop.size(); k += 3) {
      triangles.push_back({loop[k], loop[k + 1], loop[k + 2]});
      if (tessellatorWay == 0) tessellatorWay = Turn(points, loop[k], loop[k + 1], loop[k + 2]);
    }
  }
  if ((tessellatorWay < 0) != (way < 0))
    for (auto& triangle : triangles) std::swap(triangle[1], triangle[2]);
  ShortenDiagonals(points, triangles, way);
  // A triangle with no area that no cut replaced draws nothing.
  std::erase_if(triangles, [&](const std::array<int, 3>& t) { return Turn(points, t[0], t[1], t[2]) == 0; });
  ShortenDiagonals(points, triangles, way);
  return triangles;
}

}  // namespace datagen
