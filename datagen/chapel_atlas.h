// The chapel's texture atlas, shared by the chapel inside and outside: sixteen cells of
// plaster, roof tiles, stone, wood, glass and the altar's things.
#pragma once

#include "datagen/painting.h"
#include "datagen/mesh_builder.h"

namespace datagen::chapel {

enum class Cell {
  kPlasterInside, kWhitewash, kRoofTiles, kStone,
  kFloor, kWood, kDarkWood, kCeiling,
  kLancetA, kLancetB, kRose, kWindowOutside,
  kAltarCloth, kGold, kRetable, kDoorOutside,
};

// The cell's rectangle in texture space, inset so that filtering stays inside it.
UvRect Rect(Cell cell);

// The nave's light is warm: green and blue of white light fall behind red by these factors.
// The walls' light and the plaster painted round the windows (which are drawn unlit) share it.
inline constexpr double kWarmGreen = 0.97, kWarmBlue = 0.92;

// The whole atlas, 1024 x 1024. The first eight cells and the gold tile seamlessly.
Painting PaintAtlas();

}  // namespace datagen::chapel
