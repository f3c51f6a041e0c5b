#include "tools/png_writer.h"

#include <png.h>

#include <cstdint>
#include <span>
#include <vector>

#include "tools/file_writer.h"

namespace orchard {

Status WritePng(const std::string& path, const d3dx::Image& image, bool keepAlpha) {
  const std::size_t texels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (image.width < 1 || image.height < 1 || image.rgba.size() != texels * 4)
    return Status::Failure("cannot write " + path + ": the picture is empty or its pixels do not match its size");
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* pixels = image.rgba.data();
  if (!keepAlpha) {
    rgb.resize(texels * 3);
    for (std::size_t i = 0; i < texels; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = image.rgba[i * 4 + c];
    pixels = rgb.data();
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = keepAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // Encoded in memory and written here: libpng's own file writing reports every failure as
  // "Write Error", where the system's reason (a full disk, a missing folder) is what helps.
  std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(png));
  png_alloc_size_t size = bytes.size();
  if (png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels, 0, nullptr) == 0) {
    Status failed = Status::Failure("cannot write " + path + ": " + png.message);
    png_image_free(&png);
    return failed;
  }
  return WriteWholeFile(path, {std::span<const std::uint8_t>(bytes.data(), size)});
}

}  // namespace orchard
