// libFuzzer entry for the texture path of D3DXCreateTextureFromFileExA: JPEG decoding, the
// colour key, the mip chain. A failure must say why; a picture must keep within the caps
// and give a chain whose every level is half the one before, down to 1 x 1.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/d3dx/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  d3dx::ImageResult decoded = d3dx::DecodeJpeg(std::as_bytes(std::span(data, size)));
  if (!decoded.value) {
    if (decoded.error.empty()) std::abort();
    return 0;
  }
  d3dx::Image& image = *decoded.value;
  if (image.width <= 0 || image.height <= 0) std::abort();
  if (std::uint64_t(image.width) * std::uint64_t(image.height) > d3dx::kMaxImagePixels) std::abort();
  if (image.rgba.size() != std::size_t{4} * image.width * image.height) std::abort();

  // The key and filter the demo uses on its textures, chosen by the input's last byte.
  const std::uint8_t choice = data[size - 1];
  const D3DCOLOR key = (choice & 1) ? D3DCOLOR_ARGB(255, 0, 0, 0) : D3DCOLOR_ARGB(255, 255, 255, 255);
  d3dx::ApplyColorKey(image, key);
  const int width = image.width;
  const int height = image.height;
  const auto chain = d3dx::BuildMipChain(std::move(image), (choice & 2) ? D3DX_FILTER_TRIANGLE : D3DX_FILTER_LINEAR);
  int expectedLevels = 1;
  while ((std::max(width, height) >> expectedLevels) > 0) ++expectedLevels;
  if (static_cast<int>(chain.size()) != expectedLevels) std::abort();
  for (std::size_t level = 0; level < chain.size(); ++level) {
    const d3dx::Image& l = chain[level];
    if (l.width != std::max(1, width >> level) || l.height != std::max(1, height >> level)) std::abort();
    if (l.rgba.size() != std::size_t{4} * l.width * l.height) std::abort();
  }
  return 0;
}
