// Text for the pictures: a serif face from the fonts module, drawn by FreeType into a
// coverage mask. Glyphs are rendered unhinted and placed at fractional positions, so the
// result depends only on the font file.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "datagen/painting.h"
#include "platform/fonts/fonts.h"

namespace datagen {

class Lettering {
 public:
  // The first of the families that is installed, e.g. {"Liberation Serif", "serif"}, in its
  // italic when asked. Null when none is.
  static std::unique_ptr<Lettering> Open(std::initializer_list<const char*> families,
                                         bool italic = false);

  // Width of the text in pixels at the given size (pixels per em). xScale squeezes or widens
  // the glyphs horizontally, for pictures painted in a stretched texture.
  double Measure(std::string_view utf8, double size, double xScale = 1) const;
  // Draws with the baseline starting at (x, baseline); returns the advance.
  double Draw(Mask& mask, double x, double baseline, std::string_view utf8, double size,
              double xScale = 1) const;
  // Letter-spaced: `tracking` extra pixels after every character.
  double DrawTracked(Mask& mask, double x, double baseline, std::string_view utf8, double size,
                     double tracking, double xScale = 1) const;
  double MeasureTracked(std::string_view utf8, double size, double tracking, double xScale = 1) const;

  const std::string& file() const { return face_.file().path; }

 private:
  explicit Lettering(fonts::Face face) : face_(std::move(face)) {}
  double Run(Mask* mask, double x, double baseline, std::string_view utf8, double size,
             double tracking, double xScale) const;

  fonts::Face face_;
};

}  // namespace datagen
