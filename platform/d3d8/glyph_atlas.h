// A font as the device takes it: the glyphs of one face and size, rasterised once into one
// coverage atlas, with what GDI's text layout needs of each.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace d3d8 {

// One character of the atlas. Positions are in pixels, y downwards.
struct Glyph {
  int atlasX = 0, atlasY = 0;  // top-left of its bitmap in the atlas
  int width = 0, height = 0;   // bitmap size (0 for blanks)
  int left = 0;                // pen position to the bitmap's left edge
  int top = 0;                 // baseline to the bitmap's top edge (positive: above)
  int advance = 0;             // pen movement, whole pixels as GDI lays text out
};

struct GlyphAtlas {
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // one byte per texel, rows from the top
  int ascent = 0;                      // top of the cell to the baseline
  int descent = 0;                     // baseline to the bottom of the cell
  std::array<Glyph, 256> glyphs;       // by ANSI (Windows-1252) character code
  std::string fontFile;                // the file fontconfig chose

  int LineHeight() const { return ascent + descent; }
  // The width of a run of characters (no line breaks) as GDI measures it: the sum of the
  // advances.
  int TextWidth(std::string_view text) const;
};

}  // namespace d3d8
