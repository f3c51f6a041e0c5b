// The asset catalogue: eleven meshes and twelve images under fixed slot numbers, loaded
// once at start-up, and the music beside them. A file that fails costs one warning and
// leaves its slot empty.
#pragma once

#include <cstdint>

#include "platform/d3d8/device.h"

struct MeshSlot {
  ID3DXMesh* mesh = nullptr;    // empty until loaded
  std::uint32_t subsetCount = 0;  // the loader's material count; subsets 0..count-1
};

inline constexpr int kMeshCount = 11;
inline constexpr int kSceneTextureCount = 8;
inline constexpr int kPictureCount = 3;
inline constexpr int kAssetNameLength = 100;  // 99 characters and the terminating zero

// Mesh slots of MeshTable.
enum MeshSlotNumber : int {
  kChapelInteriorMesh = 0,
  kJesusMesh = 1,
  kWomanMesh = 2,
  kChapelMesh = 3,
  kMonkMesh = 4,
  kTerrainMesh = 5,
  kSkyDomeMesh = 6,
  kGateMesh = 7,
  kHeavenDomeMesh = 8,
  kTreeMesh = 9,
  kPictureMesh = 10,
};

// Slots of SceneTextures. The chapel's texture serves the interior and the exterior.
enum SceneTextureSlotNumber : int {
  kChapelTexture = 0,
  kJesusTexture = 1,
  kWomanTexture = 2,
  kMonkTexture = 3,
  kTerrainTexture = 4,
  kSkyTexture = 5,
  kGateTexture = 6,
  kHeavenTexture = 7,
};

// The 22 names: meshes 0-10, scene textures 11-18, pictures 19-21.
extern const char AssetNames[22][kAssetNameLength];
extern const char TreeTextureName[];
extern const char MusicFileName[];

// Every file the demo reads, in the order it reads them, each with the table and the slot
// it fills: one line per file of Data\. The slots have the names above.
enum class AssetTable { Mesh, SceneTexture, Picture, TreeTexture, Music };
struct AssetFile {
  AssetTable table;
  int slot;          // MeshTable or SceneTextures slot, picture number 1-3; 0 otherwise
  const char* file;  // as the loaders are given it, backslash and all
};
inline constexpr int kAssetFileCount = 24;
extern const AssetFile AssetFiles[kAssetFileCount];

extern MeshSlot MeshTable[kMeshCount];                           // LoadAssets
extern IDirect3DTexture8* SceneTextures[kSceneTextureCount];     // LoadAssets
extern IDirect3DTexture8* PictureTextures[kPictureCount + 1];    // LoadAssets; 1 to 3
extern IDirect3DTexture8* TreeTexture;                           // LoadAssets

// Loads every mesh and image in slot order; always true.
bool LoadAssets();

// Starts reading and decoding every mesh and image on other threads, so that LoadAssets,
// called after the device is made, finds them ready. Nothing else changes: LoadAssets
// makes the same objects in the same order with the same warnings.
void ReadAssetsAhead();
