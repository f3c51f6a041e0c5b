// Reading a JPEG from disk: the whole file, within the cap of a texture file and only if it
// is a regular file (platform/win32/bounded_file.h), then the decoder.
#include "platform/d3dx/image.h"
#include "platform/win32/bounded_file.h"

namespace d3dx {

ImageResult DecodeJpegFile(const std::string& path) {
  Result<std::vector<std::byte>> bytes = win32::ReadBoundedFile(path, win32::FileKind::Texture);
  if (!bytes.value) return {std::nullopt, std::move(bytes.error)};
  return DecodeJpeg(*bytes.value);
}

}  // namespace d3dx
