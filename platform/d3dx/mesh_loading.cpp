/*
 * Loads an .X mesh for the device, using a file already read ahead for the same resolved path
 * instead of reading it again. A read failure is reported, but the device's CreateMesh still runs
 * with a null record and decides the result.
 */
#include "platform/d3dx/d3dx.h"
#include "platform/d3dx/material_buffer.h"
#include "platform/d3dx/read_ahead.h"
#include "platform/d3dx/xfile.h"
#include "platform/diagnostics/diagnostics.h"
#include "platform/win32/path.h"

HRESULT D3DXLoadMeshFromX(const char* fileName, DWORD options, RenderDevice* device,
                          ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                          DWORD* materialCount, ID3DXMesh** mesh) {
  if (fileName == nullptr || device == nullptr || mesh == nullptr) return E_FAIL;
  if (adjacency != nullptr) *adjacency = nullptr;
  // The path is resolved the same way ReadAhead resolves it, or the lookup would miss.
  const std::string path = win32::ResolveFileName(fileName);
  std::optional<xfile::ReadResult> readAhead = d3dx::TakeMeshReadAhead(path);
  const xfile::ReadResult read = readAhead ? std::move(*readAhead) : xfile::ReadMeshFile(path);
  if (!read.value) diagnostics::Report(path, read.error);
  const d3d8::Mesh* record = read.value ? &*read.value : nullptr;
  if (FAILED(device->CreateMesh({fileName, options}, record, mesh))) return E_FAIL;
  if (materialCount != nullptr) *materialCount = static_cast<DWORD>(read.value->subsets.size());
  if (materials != nullptr) *materials = d3dx::MakeMaterialBuffer(*read.value);
  return S_OK;
}
