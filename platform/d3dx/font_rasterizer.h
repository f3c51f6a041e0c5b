// The glyphs of a GDI font description, rasterised once into one coverage atlas: what
// D3DXCreateFont needs to draw text. The face is found by fontconfig (a Windows face name
// such as "Arial" resolves to a metric-compatible face) and rasterised by FreeType with
// hinting, antialiased unless the description asks for non-antialiased output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/d3d8/glyph_atlas.h"
#include "platform/diagnostics/result.h"

namespace d3dx {

// The parts of a LOGFONT that shape the glyphs.
struct FontDescription {
  std::string face;        // e.g. "Arial"; empty: the default sans-serif face
  int height = 0;          // GDI meaning: < 0 character (em) height, > 0 cell height, 0 default
  int weight = 400;        // 100 (thin) … 900 (black); 0 means normal
  bool italic = false;
  bool antialiased = true;
};

using d3d8::Glyph;
using d3d8::GlyphAtlas;

using GlyphAtlasResult = Result<GlyphAtlas>;

// Finds the face and rasterises the printable ANSI characters. Never throws.
GlyphAtlasResult RasterizeFont(const FontDescription& description);

}  // namespace d3dx
