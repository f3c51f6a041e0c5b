/*
 * Holds the names of the asset files and fills the mesh and texture tables from them. AssetNames
 * is one flat list: meshes first, then scene textures, then pictures. Both loaders index it by a
 * slot number plus an offset. LoadAssets walks the tables in slot order through Device.
 * ReadAssetsAhead walks AssetFiles and passes the same names, filters and colour keys to the
 * read-ahead, so that the loads of LoadAssets meet files already read. A file that fails shows a
 * modal warning, leaves its slot null, and loading carries on.
 */
#include "render/assets.h"

#include <string>
#include <vector>

#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/read_ahead.h"
#include "render/display_device.h"

// Each entry is padded to kAssetNameLength bytes. The order must agree with the slot enums, since
// a slot number plus an offset picks the name.
const char AssetNames[22][kAssetNameLength] = {
    "Data\\kapelle_innen.x",   "Data\\jesus.x",          "Data\\woman.x",
    "Data\\kapelle.x",         "Data\\moench.x",         "Data\\terrain.x",
    "Data\\skydome.x",         "Data\\heavensgate.x",    "Data\\skydome2.x",
    "Data\\tree.x",            "Data\\picture.x",        "Data\\kapelle_gesamt2.jpg",
    "Data\\jesus.jpg",         "Data\\woman.jpg",        "Data\\moench.jpg",
    "Data\\terrain2.jpg",      "Data\\sky.jpg",          "Data\\heavensgate.jpg",
    "Data\\heaven.jpg",        "Data\\pic_sentry.jpg",   "Data\\pic_waiting.jpg",
    "Data\\pic_greetings.jpg",
};
const char TreeTextureName[] = "Data\\Treemaps.jpg";
const char MusicFileName[] = "Data\\user@example.com3";

namespace {

// Scene textures start at 11 and pictures at 19, so kSkyTexture (5) reads AssetNames[16],
// Data\\sky.jpg.
constexpr int kFirstSceneTextureName = kMeshCount;
constexpr int kFirstPictureName = kFirstSceneTextureName + kSceneTextureCount;

}  // namespace

// The picture slots are 1 to 3, which matches how PictureTextures is indexed. Neither loader here
// reads the music line.
const AssetFile AssetFiles[kAssetFileCount] = {
    {AssetTable::Mesh, kChapelInteriorMesh, AssetNames[kChapelInteriorMesh]},
    {AssetTable::Mesh, kJesusMesh, AssetNames[kJesusMesh]},
    {AssetTable::Mesh, kWomanMesh, AssetNames[kWomanMesh]},
    {AssetTable::Mesh, kChapelMesh, AssetNames[kChapelMesh]},
    {AssetTable::Mesh, kMonkMesh, AssetNames[kMonkMesh]},
    {AssetTable::Mesh, kTerrainMesh, AssetNames[kTerrainMesh]},
    {AssetTable::Mesh, kSkyDomeMesh, AssetNames[kSkyDomeMesh]},
    {AssetTable::Mesh, kGateMesh, AssetNames[kGateMesh]},
    {AssetTable::Mesh, kHeavenDomeMesh, AssetNames[kHeavenDomeMesh]},
    {AssetTable::Mesh, kTreeMesh, AssetNames[kTreeMesh]},
    {AssetTable::Mesh, kPictureMesh, AssetNames[kPictureMesh]},
    {AssetTable::SceneTexture, kChapelTexture, AssetNames[kFirstSceneTextureName + kChapelTexture]},
    {AssetTable::SceneTexture, kJesusTexture, AssetNames[kFirstSceneTextureName + kJesusTexture]},
    {AssetTable::SceneTexture, kWomanTexture, AssetNames[kFirstSceneTextureName + kWomanTexture]},
    {AssetTable::SceneTexture, kMonkTexture, AssetNames[kFirstSceneTextureName + kMonkTexture]},
    {AssetTable::SceneTexture, kTerrainTexture, AssetNames[kFirstSceneTextureName + kTerrainTexture]},
    {AssetTable::SceneTexture, kSkyTexture, AssetNames[kFirstSceneTextureName + kSkyTexture]},
    {AssetTable::SceneTexture, kGateTexture, AssetNames[kFirstSceneTextureName + kGateTexture]},
    {AssetTable::SceneTexture, kHeavenTexture, AssetNames[kFirstSceneTextureName + kHeavenTexture]},
    {AssetTable::Picture, 1, AssetNames[kFirstPictureName]},
    {AssetTable::Picture, 2, AssetNames[kFirstPictureName + 1]},
    {AssetTable::Picture, 3, AssetNames[kFirstPictureName + 2]},
    {AssetTable::TreeTexture, 0, TreeTextureName},
    {AssetTable::Music, 0, MusicFileName},
};

// Static storage, so every slot starts null or zero, and a slot whose file fails to load stays
// that way.
MeshSlot MeshTable[kMeshCount];
IDirect3DTexture8* SceneTextures[kSceneTextureCount];
// Index 0 is never filled; pictures use 1 to 3.
IDirect3DTexture8* PictureTextures[kPictureCount + 1];
IDirect3DTexture8* TreeTexture = nullptr;

namespace {

// How each table's textures are filtered, and the tree texture's colour key: opaque black
// becomes transparent black, which the trees rely on.
constexpr DWORD kSceneTextureFilter = D3DX_FILTER_TRIANGLE;
constexpr DWORD kPictureFilter = D3DX_FILTER_LINEAR;
constexpr D3DCOLOR kTreeColorKey = 0xFF000000;

// One text buffer for every message; the longest is 23 characters and a 99-character name.
char MessageText[23 + kAssetNameLength];

// Formats into the shared MessageText and shows a modal box with no owner window; loading waits
// until the box is dismissed.
void ShowLoadWarning(const char* format, const char* fileName) {
  wsprintfA(MessageText, format, fileName);
  MessageBoxA(nullptr, MessageText, "ERROR", MB_ICONWARNING);
}

// Loads the mesh into system memory. Its name and its MeshTable slot share the number slot, so
// slot must be below kMeshCount. On failure the slot keeps what it held, which is null on a first
// load.
void LoadMesh(int slot) {
  const char* name = AssetNames[slot];
  ID3DXBuffer* materials = nullptr;
  DWORD materialCount = 0;
  ID3DXMesh* mesh = nullptr;
  if (FAILED(D3DXLoadMeshFromX(name, D3DXMESH_SYSTEMMEM, Device, nullptr, &materials,
                                &materialCount, &mesh))) {
    ShowLoadWarning("Error loading 3DModel: %s", name);
    return;
  }
  // The materials and texture names of the file are not used: only the count is kept.
  materials->GetBufferPointer();
  materials->Release();
  MeshTable[slot].mesh = mesh;
  MeshTable[slot].subsetCount = materialCount;
}

// Width and height 0 and D3DX_DEFAULT levels take the file's own size and a full mip chain. The
// same filter scales the image and builds the mips. A failure nulls the slot before the warning is
// shown.
void LoadTexture(const char* name, DWORD filter, D3DCOLOR colorKey, IDirect3DTexture8** slot) {
  if (FAILED(D3DXCreateTextureFromFileExA(Device, name, 0, 0, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                          D3DPOOL_DEFAULT, filter, filter, colorKey, nullptr,
                                          nullptr, slot))) {
    *slot = nullptr;
    ShowLoadWarning("Error loading Texture: %s", name);
  }
}

}  // namespace

// Device must already exist. When every file fails, up to 23 warnings appear one after another: 11
// meshes, 8 scene textures, 3 pictures and the tree texture.
bool LoadAssets() {
  for (int slot = 0; slot < kMeshCount; ++slot) LoadMesh(slot);
  for (int slot = 0; slot < kSceneTextureCount; ++slot)
    LoadTexture(AssetNames[kFirstSceneTextureName + slot], kSceneTextureFilter, 0, &SceneTextures[slot]);
  // Picture 1 reads AssetNames[19] into PictureTextures[1].
  for (int picture = 1; picture <= kPictureCount; ++picture)
    LoadTexture(AssetNames[kFirstPictureName + picture - 1], kPictureFilter, 0, &PictureTextures[picture]);
  LoadTexture(TreeTextureName, kSceneTextureFilter, kTreeColorKey, &TreeTexture);
  return true;
}

// Keeps the order of AssetFiles. The filters and colour key repeat the arguments of the
// LoadTexture calls in LoadAssets, and music is left out.
void ReadAssetsAhead() {
  std::vector<std::string> meshes;
  std::vector<d3dx::TextureReading> textures;
  for (const AssetFile& asset : AssetFiles) {
    switch (asset.table) {
      case AssetTable::Mesh: meshes.emplace_back(asset.file); break;
      case AssetTable::SceneTexture: textures.push_back({asset.file, kSceneTextureFilter, 0}); break;
      case AssetTable::Picture: textures.push_back({asset.file, kPictureFilter, 0}); break;
      case AssetTable::TreeTexture: textures.push_back({asset.file, kSceneTextureFilter, kTreeColorKey}); break;
      case AssetTable::Music: break;
    }
  }
  d3dx::ReadAhead(meshes, textures);
}
