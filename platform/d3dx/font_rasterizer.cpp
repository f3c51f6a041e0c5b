#include "platform/d3dx/font_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

#include "platform/fonts/fonts.h"

namespace d3dx {

namespace {

// Windows-1252 codes 0x80-0x9F as Unicode; 0 where the code page leaves the code unused.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t UnicodeOfAnsi(int code) {
  if (code >= 0x80 && code < 0xA0) return kWindows1252High[code - 0x80];
  return static_cast<char32_t>(code);  // ASCII and Latin-1 agree with the code page
}

// fontconfig's alias rules map the Windows faces to metric-compatible ones.
fonts::FontQuery QueryFor(const FontDescription& description) {
  fonts::FontQuery query;
  query.families = {description.face.empty() ? "sans-serif" : description.face};
  query.weight = description.weight > 0 ? description.weight : 400;
  query.italic = description.italic;
  query.scalableOnly = true;
  return query;
}

int RoundFixed(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// GDI's character height is the em size; its cell height is the Windows ascent plus
// descent of the face. Both are honoured; 0 asks for the usual 16-pixel cell.
bool SetHeight(FT_Face face, int height) {
  if (height < 0) return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(-height)) == 0;
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  request.height = static_cast<FT_Long>(height > 0 ? height : 16) * 64;
  return FT_Request_Size(face, &request) == 0;
}

// The cell of GDI: the Windows ascent and descent of the OS/2 table where the face has one.
void CellMetrics(FT_Face face, int& ascent, int& descent) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const FT_Fixed scale = face->size->metrics.y_scale;
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = RoundFixed(FT_MulFix(os2->usWinAscent, scale));
    descent = RoundFixed(FT_MulFix(os2->usWinDescent, scale));
  } else {
    ascent = RoundFixed(face->size->metrics.ascender);
    descent = RoundFixed(-face->size->metrics.descender);
  }
}

struct RenderedGlyph {
  Glyph glyph;
  std::vector<std::uint8_t> coverage;  // width * height
};

// One character: hinted outline, synthetic bold or slant where the face lacks them, and
// 8-bit coverage (monochrome output expanded to 0 or 255).
RenderedGlyph RenderGlyph(FT_Face face, char32_t codepoint, const FontDescription& description) {
  RenderedGlyph rendered;
  const FT_UInt index = FT_Get_Char_Index(face, codepoint);
  const FT_Int32 target = description.antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | target) != 0) return rendered;
  FT_GlyphSlot slot = face->glyph;
  const bool faceIsBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  const bool faceIsItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  if (description.italic && !faceIsItalic) FT_GlyphSlot_Oblique(slot);
  if (description.weight >= 600 && !faceIsBold) FT_GlyphSlot_Embolden(slot);
  const FT_Render_Mode mode = description.antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
  if (FT_Render_Glyph(slot, mode) != 0) return rendered;

  const FT_Bitmap& bitmap = slot->bitmap;
  rendered.glyph.width = static_cast<int>(bitmap.width);
  rendered.glyph.height = static_cast<int>(bitmap.rows);
  rendered.glyph.left = slot->bitmap_left;
  rendered.glyph.top = slot->bitmap_top;
  rendered.glyph.advance = RoundFixed(slot->advance.x);
  rendered.coverage = fonts::CoverageOf(bitmap);
  return rendered;
}

// Shelf packing, one pixel of space around each bitmap so that no neighbour bleeds in.
void PackAtlas(std::array<RenderedGlyph, 256>& rendered, GlyphAtlas& atlas) {
  constexpr int kAtlasWidth = 256;
  int x = 1, y = 1, shelfHeight = 0;
  for (auto& entry : rendered) {
    Glyph& glyph = entry.glyph;
    if (glyph.width == 0 || glyph.height == 0) continue;
    if (x + glyph.width + 1 > kAtlasWidth) {
      x = 1;
      y += shelfHeight + 1;
      shelfHeight = 0;
    }
    glyph.atlasX = x;
    glyph.atlasY = y;
    x += glyph.width + 1;
    shelfHeight = std::max(shelfHeight, glyph.height);
  }
  atlas.width = kAtlasWidth;
  atlas.height = y + shelfHeight + 1;
  atlas.coverage.assign(static_cast<std::size_t>(atlas.width) * atlas.height, 0);
  for (std::size_t code = 0; code < rendered.size(); ++code) {
    const RenderedGlyph& entry = rendered[code];
    const Glyph& glyph = entry.glyph;
    for (int row = 0; row < glyph.height; ++row)
      std::copy_n(entry.coverage.data() + static_cast<std::size_t>(row) * glyph.width, glyph.width,
                  atlas.coverage.data() + static_cast<std::size_t>(glyph.atlasY + row) * atlas.width + glyph.atlasX);
    atlas.glyphs[code] = glyph;
  }
}

}  // namespace

GlyphAtlasResult RasterizeFont(const FontDescription& description) {
  Result<fonts::FontFile> file = fonts::FindFont(QueryFor(description));
  if (!file) return {std::nullopt, "no font matches \"" + description.face + "\""};
  Result<fonts::Face> face = fonts::Face::Open(*file.value);
  if (!face) return {std::nullopt, std::move(face.error)};
  if (!SetHeight(face.value->get(), description.height))
    return {std::nullopt, "the font cannot be set to the height asked for"};

  GlyphAtlas atlas;
  atlas.fontFile = file.value->path;
  CellMetrics(face.value->get(), atlas.ascent, atlas.descent);

  // Control codes and the unused codes of the page draw the face's missing-glyph box, as
  // GDI does; line breaks are the layout's business.
  std::array<RenderedGlyph, 256> rendered;
  for (int code = 0; code < 256; ++code) {
    const char32_t codepoint = code < 0x20 || code == 0x7F ? 0 : UnicodeOfAnsi(code);
    rendered[static_cast<std::size_t>(code)] = RenderGlyph(face.value->get(), codepoint, description);
  }
  PackAtlas(rendered, atlas);
  return {std::move(atlas), {}};
}

}  // namespace d3dx
