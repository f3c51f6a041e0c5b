// Texture images: JPEG decoding, the colour key and the mip chain that
// D3DXCreateTextureFromFileExA builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8types.h"
#include "platform/d3d8/image.h"
#include "platform/diagnostics/result.h"

namespace d3dx {

using d3d8::Image;

using ImageResult = Result<Image>;

// The widest and tallest picture a JPEG may declare; anything larger is refused before any
// pixel memory is taken.
inline constexpr int kMaxImageSide = 16384;

// The most pixels a decoded picture may have: 4096 x 4096, four times the largest texture
// of the data pack (2048 x 2048) and the largest texture the devices of the demo's time
// took. Its RGBA is 64 MB, its mip chain 21 MB more. Checked on the size libjpeg will
// output, before it allocates anything for the picture, for every coding process.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{4096} * 4096;

// libjpeg's own working memory for one decode. Progressive files, and sequential ones whose
// components come in separate scans, keep every DCT coefficient of the picture (128 bytes a
// block of 8 x 8 per component) until the last scan: 128 MB for the largest picture with
// four full-size components. Checked before decoding starts, and given to libjpeg's memory
// manager as its limit, which stops any other way it might need more.
inline constexpr std::uint64_t kMaxJpegWorkBytes = std::uint64_t{160} << 20;

// Decodes a JPEG (baseline, progressive, grayscale, CMYK/YCCK). A file without alpha reads
// as opaque. Never exits or throws on a corrupt file: a truncated or damaged file, one too
// small to hold the picture it declares, a picture over kMaxImagePixels, one whose decoding
// needs more than kMaxJpegWorkBytes, and 12-bit files are errors.
ImageResult DecodeJpeg(std::span<const std::byte> file);
// The file at `path` through the cap of a texture file (platform/win32/bounded_file.h).
ImageResult DecodeJpegFile(const std::string& path);

// Where a decoder writes a picture once its size is known: width * height * 4 bytes for its
// RGBA rows, or an empty span when there is no memory for it (the decode then fails).
using PicturePlace = std::function<std::span<std::uint8_t>(int width, int height)>;
// DecodeJpeg into the caller's memory, every byte of which it writes: the same picture and
// the same errors, without a buffer of its own to fill and copy.
Status DecodeJpegInto(std::span<const std::byte> file, const PicturePlace& place);

// Every texel whose ARGB equals the key becomes transparent black (0,0,0,0). Key 0: nothing.
void ApplyColorKey(std::span<std::uint8_t> rgba, D3DCOLOR colorKey);
inline void ApplyColorKey(Image& image, D3DCOLOR colorKey) { ApplyColorKey(image.rgba, colorKey); }

// The full chain from level 0 down to 1 x 1 (floor(log2(max(w,h))) + 1 levels), each level
// made from the one before with the D3DX filter asked for (D3DX_FILTER_LINEAR or
// D3DX_FILTER_TRIANGLE; others fall back to the box filter).
std::vector<Image> BuildMipChain(Image level0, DWORD mipFilter);

// The same chain in one block, each level right after the one before: the bytes it takes,
// where its levels lie, and the filtering of levels 1 on from level 0 already in place.
std::size_t MipChainBytes(int width, int height);
std::vector<d3d8::ImageLevel> MipChainLevels(std::span<const std::uint8_t> chain, int width, int height);
void FilterMipChain(std::span<std::uint8_t> chain, int width, int height, DWORD mipFilter);

}  // namespace d3dx
