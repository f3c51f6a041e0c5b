// A picture in memory as the device takes it for one texture level and gives it back from
// the back buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace d3d8 {

// 8-bit RGBA, rows from the top of the picture down, no padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace d3d8
