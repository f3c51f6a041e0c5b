// The D3DX operations that make device objects from files, in D3DX's own shape: each
// resolves the name ("Data\\tree.x" on a file system with '/' and case-sensitive names),
// reads and decodes the file, prepares what the device needs (the merged mesh; the colour
// key and the mip chain; the glyph atlas) and hands it to the device's narrow creation
// call. A file that cannot be used costs its reason on the diagnostics sink and a failed
// result; the device is told too, so a trace shows the same decision as the picture.
#pragma once

#include "platform/d3d8/device.h"
#include "platform/d3dx/buffer.h"

// D3DXLoadMeshFromX: subsets 0 … *materialCount − 1 form the whole mesh; *materials gets
// one D3DXMATERIAL per subset. Adjacency is not computed (*adjacency, if asked, is null).
HRESULT D3DXLoadMeshFromX(const char* fileName, DWORD options, RenderDevice* device,
                          ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                          DWORD* materialCount, ID3DXMesh** mesh);

// D3DXCreateTextureFromFileExA for JPEG files: texels equal to a non-zero colour key become
// transparent black before the mip chain is filtered from the picture. Size, usage, format,
// pool, source info and palette are not used; mipLevels 0 or D3DX_DEFAULT means the whole
// chain.
HRESULT D3DXCreateTextureFromFileExA(RenderDevice* device, const char* fileName, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage,
                                     D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, void* sourceInfo,
                                     void* palette, IDirect3DTexture8** texture);

// D3DXCreateFont from a GDI font that CreateFontA made.
HRESULT D3DXCreateFont(RenderDevice* device, HFONT font, ID3DXFont** out);
