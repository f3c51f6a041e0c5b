// Every data file the programs read goes through here: a per-kind size cap checked before
// any memory is taken, and only regular files. A FIFO, a device or a folder under a data
// file's name is refused at once (it is opened non-blocking and looked at with fstat before
// a byte is read), so no loader can wait for a writer that never comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/diagnostics/result.h"

namespace win32 {

// What a file is read as; each kind has its own cap (MaxFileBytes).
enum class FileKind { Mesh, Texture, Music };

// The largest file of a kind that is read at all.
std::uint64_t MaxFileBytes(FileKind kind);

// An open regular file within its kind's cap. Move-only; closes its descriptor.
class BoundedFile {
 public:
  // Refuses a missing or unreadable file (with the OS's reason), anything that is not a
  // regular file, and a file larger than the kind's cap. Never blocks.
  static Result<BoundedFile> Open(const std::string& path, FileKind kind);

  BoundedFile(BoundedFile&& other) noexcept;
  BoundedFile& operator=(BoundedFile&& other) noexcept;
  BoundedFile(const BoundedFile&) = delete;
  BoundedFile& operator=(const BoundedFile&) = delete;
  ~BoundedFile();

  // The size fstat reported at opening.
  std::uint64_t Size() const { return size_; }

  // Reads up to `count` further bytes (fewer only at the end of the file). Fails on a read
  // error, or when the file has grown past its cap since it was opened.
  Result<std::vector<std::byte>> Read(std::size_t count);

  // Everything from the current position to the end, within the cap.
  Result<std::vector<std::byte>> ReadRest();

  // Hands the descriptor over (to a library that reads as it goes); the caller closes it.
  int Release();

 private:
  BoundedFile(int fd, std::uint64_t size, std::uint64_t cap) : fd_(fd), size_(size), cap_(cap) {}

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t cap_ = 0;
  std::uint64_t consumed_ = 0;
};

// Opens and reads a whole file of a kind.
Result<std::vector<std::byte>> ReadBoundedFile(const std::string& path, FileKind kind);

}  // namespace win32
