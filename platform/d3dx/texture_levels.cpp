#include "platform/d3dx/texture_levels.h"

#include "platform/win32/bounded_file.h"

namespace d3dx {

Result<TextureLevels> MakeTextureLevels(const std::string& path, DWORD mipFilter, D3DCOLOR colorKey) {
  Result<std::vector<std::byte>> file = win32::ReadBoundedFile(path, win32::FileKind::Texture);
  if (!file.value) return Result<TextureLevels>::Failure(std::move(file.error));

  TextureLevels made;
  int width = 0, height = 0;
  const Status decoded = DecodeJpegInto(*file.value, [&](int w, int h) {
    width = w;
    height = h;
    made.texels = TexelBlock::Take(MipChainBytes(w, h));
    return made.texels.bytes().first(made.texels ? std::size_t{4} * w * h : 0);
  });
  if (!decoded) return Result<TextureLevels>::Failure(decoded.error);

  const std::span<std::uint8_t> chain = made.texels.bytes();
  // The key applies to the picture as decoded, before any level is filtered from it, so
  // keyed texels blend into the edges of smaller levels.
  if (colorKey != 0) ApplyColorKey(chain.first(std::size_t{4} * width * height), colorKey);
  FilterMipChain(chain, width, height, mipFilter);
  made.levels = MipChainLevels(chain, width, height);
  return {std::move(made), {}};
}

}  // namespace d3dx
