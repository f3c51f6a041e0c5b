#pragma once
// Fewer triangles for a flat shape given as pieces that tile it: the union of the pieces is
// triangulated afresh from its outline, so the triangles cover exactly the same region with
// no vertex inside it that the outline does not need, and cut along short diagonals rather
// than into slivers.
#include <array>
#include <vector>

#include "datagen/painting.h"

namespace datagen {

// `polygons` index into `points` and all turn the same way; pieces may meet edge to edge and
// corner to edge. Returns triangles (indices into `points`) turning the way the pieces do.
// A point the union needs that is not among `points` (where two pieces' edges cross) is
// appended to `points`.
std::vector<std::array<int, 3>> TriangulateUnion(std::vector<Point>& points,
                                                 const std::vector<std::vector<int>>& polygons);

}  // namespace datagen
