/*
 * Lays the frames out in a grid of equal cells on a dark, opaque background, copies each frame's
 * colour into its cell, and then blends every caption into the sheet toward light grey through one
 * coverage mask. The cell size comes from the first frame, and frames of any other size are
 * clipped to it. Without a font, or past the end of `captions`, cells get no caption.
 */
#include "tools/contact_sheet.h"

#include <algorithm>

#include "datagen/lettering.h"

namespace orchard {
namespace {

constexpr int kGap = 4;
constexpr int kCaptionHeight = 22;
constexpr std::uint8_t kBackground = 32;

}  // namespace

d3dx::Image ContactSheet(const std::vector<d3dx::Image>& frames, const std::vector<std::string>& captions,
                         int columns) {
  d3dx::Image sheet;
  // No frames or fewer than one column gives an empty image with no pixels.
  if (frames.empty() || columns < 1) return sheet;
  const int w = frames[0].width, h = frames[0].height;
  const int count = static_cast<int>(frames.size());
  columns = std::min(columns, count);
  // Rows by rounding up: 5 frames in 2 columns give 3 rows.
  const int rows = (count + columns - 1) / columns;
  // Each cell takes its width plus one gap, after a leading gap: 3 columns of 100-pixel frames
  // give 4 + 3 * 104 = 316.
  sheet.width = kGap + columns * (w + kGap);
  sheet.height = kGap + rows * (h + kCaptionHeight + kGap);
  sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, kBackground);
  // Every fourth byte is alpha, so the background is made fully opaque.
  for (std::size_t i = 3; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = 255;

  datagen::Mask text(sheet.width, sheet.height);
  const auto font = datagen::Lettering::Open({"DejaVu Sans", "Liberation Sans", "sans-serif"});
  for (int i = 0; i < count; ++i) {
    const d3dx::Image& frame = frames[i];
    const int x0 = kGap + (i % columns) * (w + kGap), y0 = kGap + (i / columns) * (h + kCaptionHeight + kGap);
    // Only the overlap of the frame and the cell is copied, and alpha is left as the background's
    // 255.
    for (int y = 0; y < std::min(h, frame.height); ++y)
      for (int x = 0; x < std::min(w, frame.width); ++x)
        for (int c = 0; c < 3; ++c)
          sheet.rgba[(static_cast<std::size_t>(y0 + y) * sheet.width + x0 + x) * 4 + c] =
              frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4 + c];
    if (font && i < static_cast<int>(captions.size())) {
      const double size = 14;
      const double width = font->Measure(captions[i], size);
      // The caption is centred on the cell, with its baseline 6 pixels above the bottom of the
      // caption strip.
      font->Draw(text, x0 + (w - width) / 2, y0 + h + kCaptionHeight - 6, captions[i], size);
    }
  }
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      const float a = text.At(x, y);
      if (a <= 0) continue;
      for (int c = 0; c < 3; ++c) {
        auto& v = sheet.rgba[(static_cast<std::size_t>(y) * sheet.width + x) * 4 + c];
        // Blends toward 235 by coverage: v = 32 and a = 0.5 give 32 + 101.5 + 0.5 = 134.
        v = static_cast<std::uint8_t>(v + (235 - v) * a + 0.5f);
      }
    }
  return sheet;
}

}  // namespace orchard
