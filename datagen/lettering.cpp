/*
 * Turns UTF-8 text into glyph coverage or a width using one FreeType face. Open tries the families
 * in order and keeps the first face that opens. All four public methods call Run, which only
 * advances the pen when no mask is given. Run sets the size and a horizontal-scale transform on
 * the face, then clears the transform before returning.
 */
#include "datagen/lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include "datagen/dmath.h"

namespace datagen {

namespace {

// Decodes one code point; malformed bytes become U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto c = static_cast<unsigned char>(text[i++]);
  if (c < 0x80) return c;
  // Counts the continuation bytes from the lead byte. A stray continuation byte (0x80–0xBF) gets
  // -1. For example, 0xE2 gives 2, and the mask 0x3F >> 2 = 0x0F keeps its low four bits.
  int extra = c >= 0xF0 ? 3 : (c >= 0xE0 ? 2 : (c >= 0xC0 ? 1 : -1));
  if (extra < 0) return 0xFFFD;
  char32_t value = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // On a truncated sequence or a non-continuation byte, that byte is not consumed, so the next
    // call reads it as a new lead byte.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return value;
}

}  // namespace

std::unique_ptr<Lettering> Lettering::Open(std::initializer_list<const char*> families,
                                           bool italic) {
  for (const char* family : families) {
    fonts::FontQuery query;
    query.families = {family};
    if (italic) query.italic = true;
    // A named face must be that face, so that a missing one falls through to the next;
    // the generic serif takes whatever fontconfig gives for it.
    query.sameFamilyOnly = std::string_view(family) != "serif";
    Result<fonts::Face> face = fonts::Face::Open(query);
    if (face) return std::unique_ptr<Lettering>(new Lettering(std::move(*face.value)));
  }
  return nullptr;
}

double Lettering::Run(Mask* mask, double x, double baseline, std::string_view utf8,
                         double size, double tracking, double xScale) const {
  const FT_Face face = face_.get();
  // The size is in 26.6 fixed point at 72 dpi, so the size in points equals the size in pixels.
  // For example, 12.3 px becomes 787.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(dm::Floor(size * 64 + 0.5)), 72, 72);
  // A 16.16 fixed-point matrix that scales x only; y stays at 1.0.
  FT_Matrix matrix{static_cast<FT_Fixed>(dm::Floor(xScale * 65536 + 0.5)), 0, 0, 0x10000};
  double pen = x;
  FT_UInt previous = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t code = NextCodePoint(utf8, i);
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    // Kerning applies only between two glyphs the face has; previous is 0 before the first
    // character.
    if (previous && glyph && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0)
        pen += kern.x / 64.0 * xScale;
    }
    previous = glyph;
    // The fractional part of the pen goes into the outline, the whole part into the bitmap.
    const double whole = dm::Floor(pen);
    // For example, a pen at 10.3 gives whole 10 and delta 19/64.
    FT_Vector delta{static_cast<FT_Pos>(dm::Floor((pen - whole) * 64 + 0.5)), 0};
    FT_Set_Transform(face, &matrix, &delta);
    // A glyph that fails to load adds no advance, but previous has already been set to it.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    if (mask) {
      const FT_Bitmap& bitmap = slot->bitmap;
      const int left = static_cast<int>(whole) + slot->bitmap_left;
      const int top = static_cast<int>(dm::Floor(baseline + 0.5)) - slot->bitmap_top;
      for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
          if (px < 0 || py < 0 || px >= mask->width() || py >= mask->height()) continue;
          const float value = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
          float& target = mask->At(px, py);
          // Taking the maximum keeps overlapping glyph edges from summing above full coverage.
          if (value > target) target = value;
        }
    }
    // The advance already carries xScale through the transform, while tracking is added unscaled.
    pen += slot->advance.x / 64.0 + tracking;
  }
  FT_Set_Transform(face, nullptr, nullptr);
  // The width includes the tracking after the last character.
  return pen - x;
}

double Lettering::Measure(std::string_view utf8, double size, double xScale) const {
  return Run(nullptr, 0, 0, utf8, size, 0, xScale);
}
double Lettering::Draw(Mask& mask, double x, double baseline, std::string_view utf8,
                          double size, double xScale) const {
  return Run(&mask, x, baseline, utf8, size, 0, xScale);
}
double Lettering::DrawTracked(Mask& mask, double x, double baseline, std::string_view utf8,
                                 double size, double tracking, double xScale) const {
  return Run(&mask, x, baseline, utf8, size, tracking, xScale);
}
double Lettering::MeasureTracked(std::string_view utf8, double size, double tracking,
                                    double xScale) const {
  return Run(nullptr, 0, 0, utf8, size, tracking, xScale);
}

}  // namespace datagen
