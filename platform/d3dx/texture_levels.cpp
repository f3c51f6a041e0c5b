#include "platform/d3dx/texture_levels.h"

namespace d3dx {

Result<std::vector<Image>> MakeTextureLevels(const std::string& path, DWORD mipFilter, D3DCOLOR colorKey) {
  ImageResult decoded = DecodeJpegFile(path);
  if (!decoded) return Result<std::vector<Image>>::Failure(std::move(decoded.error));
  // The key applies to the picture as decoded, before any level is filtered from it, so
  // keyed texels blend into the edges of smaller levels.
  if (colorKey != 0) ApplyColorKey(*decoded.value, colorKey);
  return {BuildMipChain(std::move(*decoded.value), mipFilter), {}};
}

}  // namespace d3dx
