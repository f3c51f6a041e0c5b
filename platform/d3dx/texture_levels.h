// What D3DXCreateTextureFromFileExA makes of a JPEG file before the device sees it: the
// picture decoded, the colour key applied, the mip chain filtered. One function, so the
// loader and the read-ahead make the same levels.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d8/d3d8types.h"
#include "platform/d3dx/image.h"
#include "platform/d3dx/texel_memory.h"

namespace d3dx {

// A texture's whole chain in one block: the picture is decoded straight into it, and each
// level is filtered from the one before into the bytes that follow.
struct TextureLevels {
  TexelBlock texels;
  std::vector<d3d8::ImageLevel> levels;  // views into `texels`, level 0 the full picture
};

// The whole chain, level 0 the picture as decoded (with the key applied when it is not 0).
Result<TextureLevels> MakeTextureLevels(const std::string& path, DWORD mipFilter, D3DCOLOR colorKey);

}  // namespace d3dx
