#include "platform/win32/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace win32 {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// The caps, from what each format needs:
// - Mesh: the largest mesh of the data pack (a text .X) is about 7 MB. 32 MB leaves room
//   for four times that detail, while a file read whole and parsed stays a small part of
//   memory (the reader holds the bytes and the parsed mesh, a few times the file).
// - Texture: the decoder takes at most 4096 x 4096 pixels (image.h); even at the highest
//   JPEG quality without subsampling that is well under 32 MB of compressed data. The
//   pack's largest is 0.5 MB.
// - Music: streamed, never read whole; but mpg123 scans every frame header at opening.
//   294 s at the highest MP3 bit rate (320 kbit/s) is 12 MB; 64 MB holds 27 minutes.
std::uint64_t CapOf(FileKind kind) {
  switch (kind) {
    case FileKind::Mesh: return 32 * kMiB;
    case FileKind::Texture: return 32 * kMiB;
    case FileKind::Music: return 64 * kMiB;
  }
  return 0;
}

const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::Mesh: return "mesh";
    case FileKind::Texture: return "texture";
    case FileKind::Music: return "music";
  }
  return "data";
}

std::string Megabytes(std::uint64_t bytes) {
  return std::to_string((bytes + kMiB / 2) / kMiB) + " MB";
}

const char* TypeName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

std::uint64_t MaxFileBytes(FileKind kind) { return CapOf(kind); }

Result<BoundedFile> BoundedFile::Open(const std::string& path, FileKind kind) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. Regular
  // files ignore the flag. A folder opens read-only and is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    return Result<BoundedFile>::Failure(error == ENOENT ? "not found"
                                                        : std::string("cannot open: ") + std::strerror(error));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return Result<BoundedFile>::Failure(std::string("cannot examine: ") + std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Result<BoundedFile>::Failure(std::string("not a file: it is ") + TypeName(info.st_mode));
  }
  const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  const std::uint64_t cap = CapOf(kind);
  if (size > cap) {
    ::close(fd);
    return Result<BoundedFile>::Failure("too large: " + std::to_string(size) + " bytes, more than the " +
                                        Megabytes(cap) + " any " + KindName(kind) + " file may have");
  }
  return {BoundedFile(fd, size, cap), {}};
}

BoundedFile::BoundedFile(BoundedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), cap_(other.cap_), consumed_(other.consumed_) {}

BoundedFile& BoundedFile::operator=(BoundedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    cap_ = other.cap_;
    consumed_ = other.consumed_;
  }
  return *this;
}

BoundedFile::~BoundedFile() {
  if (fd_ >= 0) ::close(fd_);
}

int BoundedFile::Release() { return std::exchange(fd_, -1); }

Result<std::vector<std::byte>> BoundedFile::Read(std::size_t count) {
  using Bytes = Result<std::vector<std::byte>>;
  if (fd_ < 0) return Bytes::Failure("the file is closed");
  std::vector<std::byte> bytes;
  try {
    // No more than the cap allows plus one byte, which tells a file that grew past it.
    const std::uint64_t room = cap_ + 1 - std::min(consumed_, cap_ + 1);
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(count, room)));
  } catch (const std::bad_alloc&) {
    return Bytes::Failure("out of memory");
  }
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd_, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Bytes::Failure(std::string("read error: ") + std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  consumed_ += got;
  if (consumed_ > cap_) return Bytes::Failure("too large: the file grew past its cap while it was read");
  return {std::move(bytes), {}};
}

Result<std::vector<std::byte>> BoundedFile::ReadRest() {
  using Bytes = Result<std::vector<std::byte>>;
  // The size at opening, and then in pieces for a file that reports none (/proc) or grew.
  Bytes all = Read(static_cast<std::size_t>(size_ - std::min(consumed_, size_)));
  if (!all.value) return all;
  for (;;) {
    Bytes more = Read(64 * 1024);
    if (!more.value) return more;
    if (more.value->empty()) return all;
    try {
      all.value->insert(all.value->end(), more.value->begin(), more.value->end());
    } catch (const std::bad_alloc&) {
      return Bytes::Failure("out of memory");
    }
  }
}

Result<std::vector<std::byte>> ReadBoundedFile(const std::string& path, FileKind kind) {
  Result<BoundedFile> file = BoundedFile::Open(path, kind);
  if (!file.value) return Result<std::vector<std::byte>>::Failure(std::move(file.error));
  return file.value->ReadRest();
}

}  // namespace win32
