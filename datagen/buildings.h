// The chapel outside as it stands, before its light is baked: kapelle.x is made from it, and
// the terrain takes it as what shades the ground along its walls. Made once, on first use.
#pragma once

#include "platform/d3dx/xfile.h"

namespace datagen {

const xfile::Mesh& ChapelOutsideMesh();

}  // namespace datagen
