// A triangle budget per mesh from the screen: a mesh is simplified as far as an error bound in
// world units allows (meshoptimizer's edge collapses, which keep the mesh's borders, its
// texture seams and every subset apart), and each subset's triangles are put in vertex-cache
// order (drawn from the inside out where the mesh is seen from within: draw_order.h) with the
// vertices in the order they are first used.
#pragma once

#include <optional>

#include "datagen/vec.h"
#include "platform/d3dx/xfile.h"

namespace datagen {

// The distance in world units that one pixel covers at `distance` from the eye, on a screen
// `screenHeight` pixels high with the demo's vertical field of view (pi/4).
double PixelAt(double distance, double screenHeight = 768);

// `mesh` with no vertex moved further than `maxError` from its surface, in vertex-cache order,
// and nearest `seenFrom` first when that is given. A maxError of 0 only reorders.
xfile::Mesh FitToBudget(const xfile::Mesh& mesh, double maxError, std::optional<Vec3> seenFrom = {});

}  // namespace datagen
