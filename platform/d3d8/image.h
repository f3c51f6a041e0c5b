// A picture in memory as the device takes it for one texture level and gives it back from
// the back buffer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace d3d8 {

// 8-bit RGBA, rows from the top of the picture down, no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// One level of a texture as the device takes it: the texels stay where the loader put them
// (all levels of a chain in one block), so nothing is copied on the way to the driver.
struct ImageLevel {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;  // 8-bit RGBA, rows from the top, no padding
};

// Views of whole pictures, for callers that hold each level in its own Image.
inline std::vector<ImageLevel> LevelsOf(std::span<const Image> images) {
  std::vector<ImageLevel> levels;
  levels.reserve(images.size());
  for (const Image& image : images) levels.push_back({image.width, image.height, image.rgba});
  return levels;
}

}  // namespace d3d8
