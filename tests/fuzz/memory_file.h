// A fuzz input as a file of this system: an anonymous in-memory file (memfd) reached by a
// path, so that the code under test opens, checks and reads it as it would any data file.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class MemoryFile {
 public:
  // `apparentSize` larger than the data extends the file with a hole, as a sparse file.
  MemoryFile(const std::uint8_t* data, std::size_t size, std::uint64_t apparentSize = 0)
      : fd_(memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = write(fd_, data + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    if (apparentSize > size && ftruncate(fd_, static_cast<off_t>(apparentSize)) != 0) std::abort();
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};
