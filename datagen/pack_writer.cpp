/*
 * Carries out the staged write. Begin makes the staging folder and checks that the disk can hold
 * the pack. Commit writes each file with O_EXCL and fsync, writes the manifest last, syncs the
 * folder and renames it onto OUTDIR/Data. The destructor then removes whatever staging_ still
 * names. When a Data entry already exists, RENAME_EXCHANGE swaps the two folders, so staging_ is
 * kept and now holds the old pack, which the destructor deletes. After a plain rename staging_ is
 * cleared, so nothing is removed.
 */
#include "datagen/pack_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "datagen/pack_manifest.h"

namespace datagen {

namespace fs = std::filesystem;

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Writes and syncs one new file; the reason is the system's own.
Status WriteFileSynced(const fs::path& path, std::span<const std::byte> bytes) {
  // O_EXCL makes the open fail if the file already exists, so a name given twice in files fails
  // instead of overwriting.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Status::Failure("cannot write " + path.string() + ": " + SystemReason(errno));
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried. Any other error stops the loop and is kept for the message.
    if (wrote < 0 && errno != EINTR) error = errno;
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
  }
  // Only the first error is reported: fsync runs only if the writes succeeded, and a close failure
  // is kept only when nothing failed before it.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return Status::Failure("cannot write " + path.string() + ": " + SystemReason(error));
  return Status::Ok();
}

// Best effort: failures to open or sync the folder are ignored.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

PackStaging::PackStaging(fs::path outDir, fs::path staging)
    : outDir_(std::move(outDir)), staging_(std::move(staging)) {}

// exchange leaves the moved-from object's staging_ empty, so its destructor removes nothing.
PackStaging::PackStaging(PackStaging&& other) noexcept
    : outDir_(std::move(other.outDir_)), staging_(std::exchange(other.staging_, {})) {}

PackStaging::~PackStaging() {
  if (staging_.empty()) return;
  std::error_code ignored;
  fs::remove_all(staging_, ignored);
}

Result<PackStaging> PackStaging::Begin(const fs::path& outDir, std::uintmax_t bytes) {
  std::error_code error;
  fs::create_directories(outDir, error);
  if (error) return Result<PackStaging>::Failure("cannot create " + outDir.string() + ": " + error.message());
  // The process id in the name keeps concurrent runs on one OUTDIR apart, and the leading dot
  // marks the folder as hidden.
  const fs::path staging = outDir / (".Data.partial-" + std::to_string(::getpid()));
  fs::remove_all(staging, error);  // left by an earlier run of this process id
  if (::mkdir(staging.c_str(), 0755) != 0)
    return Result<PackStaging>::Failure("cannot create " + staging.string() + ": " + SystemReason(errno));
  // Built before the reservation, so every failing return below removes the staging folder through
  // the destructor.
  PackStaging made(outDir, staging);
  // Reserve the space the pack will take, and give it back just before writing.
  const fs::path reserve = staging / ".reserve";
  const int fd = ::open(reserve.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Result<PackStaging>::Failure("cannot write in " + outDir.string() + ": " + SystemReason(errno));
  // posix_fallocate returns its error number instead of setting errno, hence
  // SystemReason(reserved). The file is unlinked at once, so this only proves the space was free
  // at this moment.
  const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes));
  ::close(fd);
  ::unlink(reserve.c_str());
  if (reserved != 0)
    return Result<PackStaging>::Failure("cannot reserve " + std::to_string((bytes + (1 << 20) - 1) >> 20) +
                                        " MB for the data pack in " + outDir.string() + ": " +
                                        SystemReason(reserved));
  return {std::move(made), {}};
}

Status PackStaging::Commit(const Files& files, std::string_view generator) {
  if (staging_.empty()) return Status::Failure("the pack was already written");
  for (const OutputFile& file : files) {
    // An empty file is taken as a failed generator. Nothing is put in place, and the destructor
    // clears the staging folder.
    if (file.bytes.empty()) return Status::Failure("generating " + file.name + " failed");
    if (const Status written = WriteFileSynced(staging_ / file.name, file.bytes); !written) return written;
  }
  // Written after every file, so a manifest in the folder means all the files before it were
  // written and synced.
  const std::string manifest = ManifestText(files, generator);
  if (const Status written = WriteFileSynced(staging_ / kManifestName, std::as_bytes(std::span(manifest)));
      !written)
    return written;
  // The folder's entries are made durable before the rename exposes them.
  SyncFolder(staging_);

  const fs::path target = outDir_ / "Data";
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) {
    // Swap the new pack and the old one in one step, then remove the old one from where the
    // new one was made.
    if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
      return Status::Failure("cannot put the pack in place of " + target.string() + ": " + SystemReason(errno));
  } else if (::rename(staging_.c_str(), target.c_str()) != 0) {
    return Status::Failure("cannot put the pack in place at " + target.string() + ": " + SystemReason(errno));
  } else {
    staging_.clear();
  }
  // Makes the rename itself durable.
  SyncFolder(outDir_);
  return Status::Ok();  // the destructor removes the old pack, now in the staging folder
}

}  // namespace datagen
