#include "tools/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orchard {

Status WriteWholeFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> pieces) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Status::Failure("cannot write " + path + ": " + std::strerror(errno));
  int reason = 0;
  for (std::span<const std::uint8_t> piece : pieces)
    if (reason == 0 && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) reason = errno;
  if (std::fclose(file) != 0 && reason == 0) reason = errno;
  if (reason == 0) return Status::Ok();
  std::remove(path.c_str());
  return Status::Failure("cannot write " + path + ": " + std::strerror(reason));
}

}  // namespace orchard
