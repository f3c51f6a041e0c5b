// The mip chain: each level is the one before at half size (a side of 1 stays 1), down to
// 1 x 1. The filters are separable, so each step filters down the columns, then along
// the rows.
// All four channels are filtered alike: a keyed, transparent-black texel darkens and thins
// its neighbours in the smaller levels.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/d3dx/image.h"

namespace d3dx {

namespace {

struct Tap {
  int source;
  float weight;
};

// For one destination texel along an axis, the source texels that feed it.
using Taps = std::vector<Tap>;

int Clamp(int index, int size) { return std::clamp(index, 0, size - 1); }

// A tent as wide as two destination texels: at an exact halving, weights 1, 3, 3, 1 over
// four source texels, a little softer than the box.
Taps TriangleTaps(int target, double scale, int sourceSize) {
  const double centre = (target + 0.5) * scale - 0.5;
  Taps taps;
  for (int j = static_cast<int>(std::floor(centre - scale)); j <= centre + scale; ++j) {
    const double weight = scale - std::abs(j - centre);
    if (weight > 0) taps.push_back({Clamp(j, sourceSize), static_cast<float>(weight)});
  }
  return taps;
}

// The two source texels nearest the destination texel's centre; at an exact halving, the
// average of the pair.
Taps LinearTaps(int target, double scale, int sourceSize) {
  const double centre = (target + 0.5) * scale - 0.5;
  const double first = std::floor(centre);
  const auto fraction = static_cast<float>(centre - first);
  const int j = static_cast<int>(first);
  return {{Clamp(j, sourceSize), 1.0f - fraction}, {Clamp(j + 1, sourceSize), fraction}};
}

// The source texels under the destination texel, each weighted by how much of it is covered.
Taps BoxTaps(int target, double scale, int sourceSize) {
  const double begin = target * scale;
  const double end = begin + scale;
  Taps taps;
  for (int j = static_cast<int>(std::floor(begin)); j < end && j < sourceSize; ++j) {
    const double covered = std::min<double>(j + 1, end) - std::max<double>(j, begin);
    if (covered > 0) taps.push_back({j, static_cast<float>(covered)});
  }
  return taps;
}

std::vector<Taps> AxisTaps(int sourceSize, int targetSize, DWORD filter) {
  std::vector<Taps> axis(targetSize);
  const double scale = static_cast<double>(sourceSize) / targetSize;
  for (int i = 0; i < targetSize; ++i) {
    if (sourceSize == targetSize) {
      axis[i] = {{i, 1.0f}};
      continue;
    }
    switch (filter & 0xFF) {  // the upper bits are mirror and dither flags
      case D3DX_FILTER_TRIANGLE: axis[i] = TriangleTaps(i, scale, sourceSize); break;
      case D3DX_FILTER_LINEAR: axis[i] = LinearTaps(i, scale, sourceSize); break;
      default: axis[i] = BoxTaps(i, scale, sourceSize); break;
    }
    float total = 0;
    for (const Tap& tap : axis[i]) total += tap.weight;
    for (Tap& tap : axis[i]) tap.weight /= total;
  }
  return axis;
}

// Four channels of a texel as floats: the filters below work a texel at a time. Every
// operation is the one a channel would have on its own, in the same order, so the levels
// are the same to the bit as those of a channel-by-channel loop.
using Channels = float __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(4)));
using Whole = std::int32_t __attribute__((vector_size(16)));

Channels Load(const std::uint8_t* texel) {
#if defined(__SSE2__)
  // Widened in two unpacks and converted in one instruction (the compiler would widen
  // byte by byte).
  std::int32_t packed;
  std::memcpy(&packed, texel, sizeof packed);
  const __m128i zero = _mm_setzero_si128();
  const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero);
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
#else
  Bytes bytes;
  std::memcpy(&bytes, texel, sizeof bytes);
  return __builtin_convertvector(bytes, Channels);
#endif
}

// One level from the one before it, `target` at half the size of `source` (a side of 1
// stays 1).
void HalveLevel(const std::uint8_t* source, int sourceWidth, int sourceHeight, std::uint8_t* target,
                DWORD filter) {
  const int targetWidth = std::max(1, sourceWidth / 2);
  const int targetHeight = std::max(1, sourceHeight / 2);
  const std::vector<Taps> columns = AxisTaps(sourceWidth, targetWidth, filter);
  const std::vector<Taps> rows = AxisTaps(sourceHeight, targetHeight, filter);

  // Columns first, into one row of sums at source width, then along that row. Nothing is
  // rounded until the end.
  const std::size_t sourceStride = std::size_t{4} * sourceWidth;
  std::vector<Channels> sums(sourceWidth);
  std::vector<const std::uint8_t*> tapRows;
  for (int y = 0; y < targetHeight; ++y) {
    // All rows of the target row's taps in one pass, each sum starting from 0 and taking
    // them in the taps' order.
    tapRows.clear();
    for (const Tap& tap : rows[y]) tapRows.push_back(source + sourceStride * tap.source);
    const Tap* taps = rows[y].data();
    const std::size_t tapCount = rows[y].size();
    for (int x = 0; x < sourceWidth; ++x) {
      Channels sum{};
      for (std::size_t t = 0; t < tapCount; ++t) sum += taps[t].weight * Load(tapRows[t] + 4 * x);
      sums[x] = sum;
    }
    std::uint8_t* out = target + std::size_t{4} * targetWidth * y;
    for (int x = 0; x < targetWidth; ++x) {
      Channels sum{};
      for (const Tap& tap : columns[x]) sum += tap.weight * sums[tap.source];
      // The weights are positive, so truncation rounds half up.
      sum += 0.5f;
      sum = sum > 255.0f ? Channels{} + 255.0f : sum;
      const Whole whole = __builtin_convertvector(sum, Whole);
      for (int c = 0; c < 4; ++c) out[4 * x + c] = static_cast<std::uint8_t>(whole[c]);
    }
  }
}

std::size_t LevelBytes(int width, int height) { return std::size_t{4} * width * height; }

}  // namespace

std::vector<Image> BuildMipChain(Image level0, DWORD mipFilter) {
  std::vector<Image> chain;
  const bool wellFormed = level0.width > 0 && level0.height > 0 &&
                          level0.rgba.size() == std::size_t{4} * level0.width * level0.height;
  chain.push_back(std::move(level0));
  if (!wellFormed) return chain;
  while (chain.back().width > 1 || chain.back().height > 1) {
    const Image& source = chain.back();
    Image target;
    target.width = std::max(1, source.width / 2);
    target.height = std::max(1, source.height / 2);
    target.rgba.resize(LevelBytes(target.width, target.height));
    HalveLevel(source.rgba.data(), source.width, source.height, target.rgba.data(), mipFilter);
    chain.push_back(std::move(target));
  }
  return chain;
}

std::size_t MipChainBytes(int width, int height) {
  std::size_t bytes = LevelBytes(width, height);
  while (width > 1 || height > 1) {
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    bytes += LevelBytes(width, height);
  }
  return bytes;
}

std::vector<d3d8::ImageLevel> MipChainLevels(std::span<const std::uint8_t> chain, int width, int height) {
  std::vector<d3d8::ImageLevel> levels;
  std::size_t offset = 0;
  for (;;) {
    levels.push_back({width, height, chain.subspan(offset, LevelBytes(width, height))});
    offset += LevelBytes(width, height);
    if (width == 1 && height == 1) return levels;
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
}

void FilterMipChain(std::span<std::uint8_t> chain, int width, int height, DWORD mipFilter) {
  std::uint8_t* source = chain.data();
  while (width > 1 || height > 1) {
    std::uint8_t* target = source + LevelBytes(width, height);
    HalveLevel(source, width, height, target, mipFilter);
    source = target;
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
  }
}

}  // namespace d3dx
