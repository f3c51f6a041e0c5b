#include "platform/win32/dialog_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace win32 {

namespace {

// The old bitmap faces of dialogs are not on this system; after them come their
// metric-compatible TrueType successors, so dialog units come out near the sizes the
// templates were laid out with.
fonts::FontQuery DialogFaceQuery(const std::string& face) {
  fonts::FontQuery query;
  query.families = {face, "Microsoft Sans Serif", "Arial", "sans-serif"};
  query.weight = 400;
  query.italic = false;
  query.scalableOnly = true;
  return query;
}

}  // namespace

DialogFont::~DialogFont() = default;

std::unique_ptr<DialogFont> DialogFont::Open(const std::string& face, int emPixels) {
  Result<fonts::Face> opened = fonts::Face::Open(DialogFaceQuery(face));
  if (!opened) return nullptr;
  std::unique_ptr<DialogFont> font(new DialogFont(std::move(*opened.value)));
  const FT_Face outlines = font->face_.get();
  if (FT_Set_Pixel_Sizes(outlines, 0, static_cast<FT_UInt>(emPixels)) != 0) return nullptr;
  // FreeType rounds the scaled ascender up and the descender down to whole pixels, as
  // GDI's text metrics do.
  font->ascent_ = static_cast<int>(outlines->size->metrics.ascender >> 6);
  font->descent_ = static_cast<int>(-(outlines->size->metrics.descender >> 6));

  // Dialog text is ASCII; every printable glyph is rendered once. Monochrome rendering of
  // the hinted outlines gives the crisp look of the classic bitmap faces.
  for (int code = 32; code < 127; ++code) {
    if (FT_Load_Char(outlines, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) !=
        0)
      continue;
    const FT_GlyphSlot slot = outlines->glyph;
    CharacterBitmap& glyph = font->glyphs_[static_cast<std::size_t>(code)];
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // Grey output, should a face give it, is cut at half so the text stays two-tone.
    glyph.coverage = fonts::CoverageOf(slot->bitmap);
    for (std::uint8_t& value : glyph.coverage) value = value >= 128 ? 255 : 0;
  }
  return font;
}

int DialogFont::WidthOf52Letters() const {
  int width = 0;
  for (char c = 'A'; c <= 'Z'; ++c) width += glyphs_[static_cast<std::size_t>(c)].advance;
  for (char c = 'a'; c <= 'z'; ++c) width += glyphs_[static_cast<std::size_t>(c)].advance;
  return width;
}

int DialogFont::Measure(std::string_view text) const {
  int width = 0;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < glyphs_.size()) width += glyphs_[code].advance;
  }
  return width;
}

void DialogFont::Draw(DialogCanvas& canvas, int x, int top, std::string_view text,
                      std::uint32_t colour) const {
  const int baseline = top + ascent_;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= glyphs_.size()) continue;
    const CharacterBitmap& glyph = glyphs_[code];
    for (int row = 0; row < glyph.rows; ++row)
      for (int column = 0; column < glyph.width; ++column)
        canvas.Blend(x + glyph.left + column, baseline - glyph.top + row, colour,
                     glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column]);
    x += glyph.advance;
  }
}

}  // namespace win32
