// ReadMesh: header, then the body (unpacked if compressed), then the objects, then the one
// merged mesh. Every stage reports a failure by throwing ReadError; nothing leaves here.
#include <new>
#include <utility>

#include "platform/d3dx/xfile.h"
#include "platform/d3dx/xfile/header.h"
#include "platform/d3dx/xfile/mesh_builder.h"
#include "platform/d3dx/xfile/mszip.h"
#include "platform/d3dx/xfile/read_error.h"
#include "platform/d3dx/xfile/scene_parser.h"
#include "platform/win32/bounded_file.h"

namespace xfile {

namespace {

Mesh Read(std::span<const std::byte> file) {
  const Header header = ParseHeader(file);
  const auto rest = file.subspan(kHeaderSize);
  std::vector<char> unpacked;
  std::span<const char> body(reinterpret_cast<const char*>(rest.data()), rest.size());
  if (header.compressed) {
    unpacked = InflateMszipBody(rest);
    body = unpacked;
  }
  const Scene scene = header.encoding == Encoding::Text
                          ? ParseTextScene(body)
                          : ParseBinaryScene(body, header.doubleFloats);
  return BuildMesh(scene, body.size());
}

}  // namespace

ReadResult ReadMesh(std::span<const std::byte> file) {
  try {
    return {Read(file), {}};
  } catch (const ReadError& error) {
    return {std::nullopt, error.message};
  } catch (const std::bad_alloc&) {
    return {std::nullopt, "out of memory"};
  } catch (...) {
    return {std::nullopt, "unexpected internal error"};
  }
}

// The 16-byte header is read and checked first, so that a large file that is no .X file
// costs one small read; the body follows only for a header we can read, within the cap of
// a mesh file (platform/win32/bounded_file.h).
ReadResult ReadMeshFile(const std::string& path) {
  Result<win32::BoundedFile> file = win32::BoundedFile::Open(path, win32::FileKind::Mesh);
  if (!file.value) return {std::nullopt, std::move(file.error)};
  Result<std::vector<std::byte>> bytes = file.value->Read(kHeaderSize);
  if (!bytes.value) return {std::nullopt, std::move(bytes.error)};
  try {
    ParseHeader(*bytes.value);
  } catch (const ReadError& error) {
    return {std::nullopt, error.message};
  }
  Result<std::vector<std::byte>> body = file.value->ReadRest();
  if (!body.value) return {std::nullopt, std::move(body.error)};
  try {
    bytes.value->insert(bytes.value->end(), body.value->begin(), body.value->end());
  } catch (const std::bad_alloc&) {
    return {std::nullopt, "out of memory"};
  }
  body.value.reset();
  return ReadMesh(*bytes.value);
}

}  // namespace xfile
