/*
 * Implements the dialog pixel buffer: a row-major vector of width times height 0xAARRGGBB pixels,
 * starting as opaque black. Each writer either checks its coordinates or clips its rectangle, so
 * callers may draw partly or wholly outside the buffer. Lines and frames are built on Fill, and
 * Draw is built on Blend.
 */
#include "platform/win32/dialog_canvas.h"

#include <algorithm>

namespace win32 {

// Negative sizes become 0, giving an empty buffer on which every operation does nothing.
DialogCanvas::DialogCanvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0xFF000000u) {}

std::uint32_t DialogCanvas::At(int x, int y) const {
  // A point outside the buffer reads as 0, not as any stored pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void DialogCanvas::Pixel(int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

// Coverage of 0 or less leaves the pixel alone, and 255 or more copies the colour outright.
// Otherwise blue, green and red each move from the old value toward the new one by coverage/255,
// rounded. For example, under 0, over 255 and coverage 128 give (255 * 128 + 127) / 255 = 128. The
// result's alpha is always 0xFF.
void DialogCanvas::Blend(int x, int y, std::uint32_t colour, int coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  if (coverage >= 255) return Pixel(x, y, colour);
  std::uint32_t& target = pixels_[static_cast<std::size_t>(y) * width_ + x];
  std::uint32_t mixed = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int over = static_cast<int>((colour >> shift) & 0xFF);
    const int under = static_cast<int>((target >> shift) & 0xFF);
    const int value = under + ((over - under) * coverage + 127) / 255;
    mixed |= static_cast<std::uint32_t>(value) << shift;
  }
  target = mixed;
}

void DialogCanvas::Fill(const RECT& rect, std::uint32_t colour) {
  // Clips the rectangle to the buffer; when the clipped width is negative, the fill count is
  // clamped to 0.
  const int x0 = std::max<int>(rect.left, 0), x1 = std::min<int>(rect.right, width_);
  const int y0 = std::max<int>(rect.top, 0), y1 = std::min<int>(rect.bottom, height_);
  for (int y = y0; y < y1; ++y)
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0,
                std::max(x1 - x0, 0), colour);
}

void DialogCanvas::HLine(int x0, int x1, int y, std::uint32_t colour) {
  Fill(RECT{x0, y, x1, y + 1}, colour);
}

void DialogCanvas::VLine(int x, int y0, int y1, std::uint32_t colour) {
  Fill(RECT{x, y0, x + 1, y1}, colour);
}

// The top and left lines stop one pixel short, so the bottom and right lines own the far corners:
// for rect 0,0,4,4 the pixels (3,0) and (0,3) take bottomRight.
void DialogCanvas::Frame(const RECT& rect, std::uint32_t topLeft, std::uint32_t bottomRight) {
  HLine(rect.left, rect.right - 1, rect.top, topLeft);
  VLine(rect.left, rect.top, rect.bottom - 1, topLeft);
  HLine(rect.left, rect.right, rect.bottom - 1, bottomRight);
  VLine(rect.right - 1, rect.top, rect.bottom, bottomRight);
}

void DialogCanvas::DottedFrame(const RECT& rect, std::uint32_t colour) {
  for (int x = rect.left; x < rect.right; x += 2) {
    Pixel(x, rect.top, colour);
    Pixel(x, rect.bottom - 1, colour);
  }
  for (int y = rect.top; y < rect.bottom; y += 2) {
    Pixel(rect.left, y, colour);
    Pixel(rect.right - 1, y, colour);
  }
}

// The image's alpha byte becomes the coverage and the colour is forced opaque, so alpha 0xFF
// copies the pixel and alpha 0 leaves the canvas unchanged.
void DialogCanvas::Draw(const Bitmap& image, int x, int y) {
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const std::uint32_t colour = image.pixels[static_cast<std::size_t>(row) * image.width + column];
      Blend(x + column, y + row, colour | 0xFF000000u, static_cast<int>(colour >> 24));
    }
  }
}

}  // namespace win32
