// JPEG files from pixels in memory, through libjpeg: the other direction of DecodeJpeg
// (image.h), for the data pack's textures and for pictures made up by tests and benchmarks.
// The integer DCT is always used, so the same pixels and settings give the same bytes on
// every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/diagnostics/result.h"

namespace d3dx {

// The pixels handed in: one byte a channel, rows top first without padding. CMYK follows
// the Adobe convention (255 is no ink).
enum class JpegInput { Rgb, Grayscale, Cmyk };

// What the file stores. Automatic is libjpeg's choice for the input: YCbCr for RGB,
// grayscale for grayscale, CMYK for CMYK.
enum class JpegStorage { Automatic, Grayscale, YCbCr, Cmyk, Ycck };

struct JpegEncoding {
  int quality = 90;  // 1 … 100
  JpegStorage storage = JpegStorage::Automatic;
  // Huffman tables fitted to the picture: a smaller file for a second pass over it.
  bool optimizeCoding = false;
  // Full-resolution colour (4:4:4) instead of the usual 4:2:0: for sprites whose edges must
  // not bleed colour into a black colour-keyed background.
  bool fullChroma = false;
  bool progressive = false;
  bool arithmetic = false;  // arithmetic instead of Huffman coding
};

// Never exits or throws: a zero-sized picture, pixels that do not fill it, or settings
// libjpeg refuses come back as the reason.
Result<std::vector<std::byte>> EncodeJpeg(std::span<const std::uint8_t> pixels, int width,
                                          int height, JpegInput input,
                                          const JpegEncoding& encoding = {});

}  // namespace d3dx
