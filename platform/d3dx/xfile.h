// Our reader of DirectX .X mesh files (text, binary and MSZIP-compressed; 32- and 64-bit
// floats): everything in the file merged into one static mesh, as D3DXLoadMeshFromX builds
// it, with its triangles grouped by material so that subset i is exactly the faces of
// attribute i.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d8/mesh.h"
#include "platform/diagnostics/result.h"

namespace xfile {

// The reader's mesh is the device's mesh record.
using d3d8::Material;
using d3d8::Mesh;
using d3d8::Subset;
using d3d8::Vertex;

// The mesh, or why the file gives none (for one line of a message or a log).
using ReadResult = Result<Mesh>;

// Reads a whole file held in memory. Never throws; hostile input fails with a reason.
ReadResult ReadMesh(std::span<const std::byte> file);

// Reads the file at a path of this system (no name resolution here).
ReadResult ReadMeshFile(const std::string& path);

}  // namespace xfile
