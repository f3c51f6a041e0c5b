// The order a mesh's triangles are drawn in. The depth test only spares the shading of a
// pixel that something nearer has already covered, so a mesh seen from within (the nave
// from among its pews, the ground from the middle of the map) costs least drawn from the
// inside out: what stands near where the cameras are first, the walls and the hills last.
#pragma once

#include <cstdint>
#include <vector>

#include "datagen/vec.h"
#include "platform/d3dx/xfile.h"

namespace datagen {

// Reorders the triangles `indices` (of `vertices`) nearest `eye` first. The triangles move in
// runs of a few dozen consecutive ones, so that an order made for the vertex cache keeps
// most of its gain; the runs go ring by ring outwards from `eye` (rings half as wide again
// as the one inside them), and round each ring by direction, so that consecutive runs stay
// in one place for the device's culling of what lies outside the view.
void OrderNearestFirst(std::vector<std::uint32_t>& indices, const std::vector<d3d8::Vertex>& vertices, Vec3 eye);

}  // namespace datagen
