// Files read and decoded on other threads before the loaders ask for them: a program names
// the meshes and textures it is going to load while its device is still being made, and
// D3DXLoadMeshFromX and D3DXCreateTextureFromFileExA then take what was read instead of
// reading again (waiting for it if it is not done yet). Only files are read here: the
// device's objects are still made on the caller's thread, in the caller's order, and a
// failure is reported when its loader takes it, so warnings come in the order they always
// did.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/d3d8/d3d8types.h"
#include "platform/d3dx/image.h"
#include "platform/d3dx/texture_levels.h"
#include "platform/d3dx/xfile.h"

namespace d3dx {

struct TextureReading {
  std::string fileName;  // as the loader will be given it ("Data\\sky.jpg")
  DWORD mipFilter = 0;
  D3DCOLOR colorKey = 0;
};

// Starts reading; files already asked for are not read twice.
void ReadAhead(const std::vector<std::string>& meshFileNames, const std::vector<TextureReading>& textures);

// What was read ahead for a resolved path, once; empty when it was not asked for.
std::optional<xfile::ReadResult> TakeMeshReadAhead(const std::string& path);
std::optional<Result<TextureLevels>> TakeTextureReadAhead(const std::string& path, DWORD mipFilter,
                                                              D3DCOLOR colorKey);

}  // namespace d3dx
