// The figures, meshed and standing where they stand, before their light is baked: the figures'
// own files are made from them, and the chapel inside and the terrain take them as things that
// shade the plinth, the floor and the monk's knoll. Each is made once, on first use.
#pragma once

#include "platform/d3dx/xfile.h"

namespace datagen {

const xfile::Mesh& JesusMesh();
const xfile::Mesh& WomanMesh();
const xfile::Mesh& MonkMesh();

}  // namespace datagen
