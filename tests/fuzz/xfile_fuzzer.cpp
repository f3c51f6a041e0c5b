// libFuzzer entry for the .X reader: any input must either fail with a reason or give a
// mesh whose indices, subsets and materials agree with each other. The same bytes as a file
// go through ReadMeshFile (its open, size and header checks) and must give the same answer;
// an input whose last byte is 0xFF is also tried as a file grown past the cap of a mesh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/d3dx/xfile.h"
#include "platform/win32/bounded_file.h"
#include "tests/fuzz/memory_file.h"

namespace {

void CheckMesh(const xfile::ReadResult& result) {
  if (!result.value) {
    if (result.error.empty()) std::abort();  // a failure must say why
    return;
  }
  const xfile::Mesh& mesh = *result.value;
  if (mesh.indices.size() != std::size_t{mesh.faceCount} * 3) std::abort();
  for (std::uint32_t index : mesh.indices)
    if (index >= mesh.vertices.size()) std::abort();
  if (mesh.subsets.empty() || mesh.subsets.size() != mesh.materials.size()) std::abort();
  std::size_t next = 0;
  for (const auto& subset : mesh.subsets) {
    if (subset.firstIndex != next) std::abort();
    next += subset.indexCount;
  }
  if (next != mesh.indices.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto inMemory = xfile::ReadMesh(std::as_bytes(std::span(data, size)));
  CheckMesh(inMemory);

  const MemoryFile file(data, size);
  const auto fromFile = xfile::ReadMeshFile(file.Path());
  CheckMesh(fromFile);
  if (fromFile.value.has_value() != inMemory.value.has_value() || fromFile.error != inMemory.error) std::abort();
  if (fromFile.value && (fromFile.value->indices != inMemory.value->indices ||
                         fromFile.value->vertices.size() != inMemory.value->vertices.size()))
    std::abort();

  if (size > 0 && data[size - 1] == 0xFF) {
    const MemoryFile oversized(data, size, win32::MaxFileBytes(win32::FileKind::Mesh) + 1);
    const auto refused = xfile::ReadMeshFile(oversized.Path());
    if (refused.value || refused.error.find("too large") != 0) std::abort();
  }
  return 0;
}
