#include <vector>

#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/image.h"
#include "platform/diagnostics/diagnostics.h"
#include "platform/win32/path.h"

HRESULT D3DXCreateTextureFromFileExA(RenderDevice* device, const char* fileName, UINT, UINT,
                                     UINT mipLevels, DWORD, D3DFORMAT, D3DPOOL, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, void*, void*,
                                     IDirect3DTexture8** texture) {
  if (device == nullptr || fileName == nullptr || texture == nullptr) return E_FAIL;
  const std::string path = win32::ResolveFileName(fileName);
  d3dx::ImageResult decoded = d3dx::DecodeJpegFile(path);
  std::vector<d3dx::Image> levels;
  if (decoded.value) {
    // The key applies to the picture as decoded, before any level is filtered from it, so
    // keyed texels blend into the edges of smaller levels.
    if (colorKey != 0) d3dx::ApplyColorKey(*decoded.value, colorKey);
    levels = d3dx::BuildMipChain(std::move(*decoded.value), mipFilter);
    if (mipLevels != 0 && mipLevels != D3DX_DEFAULT && levels.size() > mipLevels) levels.resize(mipLevels);
  } else {
    diagnostics::Report(path, decoded.error);
  }
  return device->CreateTexture({fileName, filter, mipFilter, colorKey}, levels, texture);
}
