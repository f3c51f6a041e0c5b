/*
 * Writes a list of byte spans as one file through stdio and keeps the errno of the first failure
 * for the message. Any failed write or close removes the file.
 */
#include "tools/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orchard {

Status WriteWholeFile(const std::string& path, std::initializer_list<std::span<const std::uint8_t>> pieces) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Status::Failure("cannot write " + path + ": " + std::strerror(errno));
  bool failed = false;
  int reason = 0;  // of the first failure
  // Only the first failure sets the reason; later ones keep it.
  auto fail = [&] {
    if (failed) return;
    failed = true;
    reason = errno;
  };
  for (std::span<const std::uint8_t> piece : pieces)
    if (!failed && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) fail();
  // Closing flushes buffered bytes, so a full disk can show up only here.
  if (std::fclose(file) != 0) fail();
  if (!failed) return Status::Ok();
  std::remove(path.c_str());
  // A short write that left errno at 0 still gets a reason in the message.
  return Status::Failure("cannot write " + path + ": " + (reason != 0 ? std::strerror(reason) : "a write fell short"));
}

}  // namespace orchard
