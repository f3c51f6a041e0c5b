/*
 * Measures a run's width by summing each byte's glyph advance.
 */
#include "platform/d3d8/glyph_atlas.h"

namespace d3d8 {

int GlyphAtlas::TextWidth(std::string_view text) const {
  int width = 0;
  for (char c : text) width += glyphs[static_cast<unsigned char>(c)].advance;
  return width;
}

}  // namespace d3d8
