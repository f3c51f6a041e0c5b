/*
 * Loads a texture file's levels, preferring ones the read-ahead already made for this path, filter
 * and key, and hands them to the device; a failed load is reported and the device still gets the
 * call, with no levels.
 */
#include <vector>

#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/read_ahead.h"
#include "platform/d3dx/texture_levels.h"
#include "platform/diagnostics/diagnostics.h"
#include "platform/win32/path.h"

HRESULT D3DXCreateTextureFromFileExA(RenderDevice* device, const char* fileName, UINT, UINT,
                                     UINT mipLevels, DWORD, D3DFORMAT, D3DPOOL, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, void*, void*,
                                     IDirect3DTexture8** texture) {
  if (device == nullptr || fileName == nullptr || texture == nullptr) return E_FAIL;
  const std::string path = win32::ResolveFileName(fileName);
  auto made = d3dx::TakeTextureReadAhead(path, mipFilter, colorKey);
  if (!made) made = d3dx::MakeTextureLevels(path, mipFilter, colorKey);
  std::vector<d3d8::ImageLevel> levels;
  if (made->value) {
    levels = made->value->levels;
    // 0 and D3DX_DEFAULT keep the whole chain; otherwise, for example, 9 levels with mipLevels 3
    // keep levels 0 to 2.
    if (mipLevels != 0 && mipLevels != D3DX_DEFAULT && levels.size() > mipLevels) levels.resize(mipLevels);
  } else {
    diagnostics::Report(path, made->error);
  }
  return device->CreateTexture({fileName, filter, mipFilter, colorKey}, levels, texture);
}
