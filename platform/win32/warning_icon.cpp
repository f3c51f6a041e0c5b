#include "platform/win32/warning_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace win32 {

namespace {

struct Point {
  double x, y;
};

// The triangle, corners clockwise in icon pixels, and the parts of the mark.
constexpr std::array<Point, 3> kCorners{{{16.0, 1.5}, {30.5, 29.0}, {1.5, 29.0}}};
constexpr double kRim = 1.6;
constexpr double kBarTop = 10.0, kBarBottom = 21.5;
constexpr double kBarHalfWidthTop = 2.0, kBarHalfWidthBottom = 1.2;
constexpr Point kDot{16.0, 25.0};
constexpr double kDotRadius = 1.9;

constexpr std::uint32_t kYellow = 0xFFFFD200;
constexpr std::uint32_t kRimColour = 0xFF302400;
constexpr std::uint32_t kMarkColour = 0xFF000000;
constexpr int kSamples = 4;  // per pixel and axis

// How far p lies inside the edge from a to b (negative: outside), for clockwise corners.
double InsideEdge(Point p, Point a, Point b) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  return (ex * (p.y - a.y) - ey * (p.x - a.x)) / std::hypot(ex, ey);
}

double InsideTriangle(Point p) {
  double inside = 1e9;
  for (std::size_t i = 0; i < kCorners.size(); ++i)
    inside = std::min(inside, InsideEdge(p, kCorners[i], kCorners[(i + 1) % kCorners.size()]));
  return inside;
}

bool OnMark(Point p) {
  if (std::hypot(p.x - kDot.x, p.y - kDot.y) <= kDotRadius) return true;
  if (p.y < kBarTop || p.y > kBarBottom) return false;
  const double along = (p.y - kBarTop) / (kBarBottom - kBarTop);
  const double halfWidth = kBarHalfWidthTop + (kBarHalfWidthBottom - kBarHalfWidthTop) * along;
  return std::abs(p.x - 16.0) <= halfWidth;
}

// The colour of one sample point; 0 (transparent) outside the triangle.
std::uint32_t SampleAt(Point p) {
  const double inside = InsideTriangle(p);
  if (inside < 0.0) return 0;
  if (inside < kRim) return kRimColour;
  return OnMark(p) ? kMarkColour : kYellow;
}

}  // namespace

Bitmap WarningIcon() {
  Bitmap icon;
  icon.width = kIconSize;
  icon.height = kIconSize;
  icon.pixels.resize(static_cast<std::size_t>(kIconSize) * kIconSize);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      // Average of the covered samples, and the share covered as alpha.
      int covered = 0;
      std::array<int, 3> sum{};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const std::uint32_t colour =
              SampleAt({x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples});
          if (colour == 0) continue;
          ++covered;
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<int>((colour >> (16 - 8 * c)) & 0xFF);
        }
      }
      std::uint32_t pixel = 0;
      if (covered > 0) {
        const auto alpha = static_cast<std::uint32_t>(covered * 255 / (kSamples * kSamples));
        pixel = alpha << 24;
        for (int c = 0; c < 3; ++c)
          pixel |= static_cast<std::uint32_t>((sum[c] + covered / 2) / covered) << (16 - 8 * c);
      }
      icon.pixels[static_cast<std::size_t>(y) * kIconSize + x] = pixel;
    }
  }
  return icon;
}

}  // namespace win32
