// Writing a data pack all or nothing: the files go into a folder beside the target
// (OUTDIR/.Data.partial-PID), which takes the place of OUTDIR/Data only once every file and
// the manifest are written and synced. A failure at any point leaves OUTDIR/Data as it was,
// and the staging folder is removed on every path out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "datagen/assets.h"
#include "platform/diagnostics/result.h"

namespace datagen {

class PackStaging {
 public:
  // Makes OUTDIR and the staging folder and reserves `bytes` of disk in it, so that a
  // read-only or full disk fails now, with the system's reason, before any generating.
  static Result<PackStaging> Begin(const std::filesystem::path& outDir, std::uintmax_t bytes);

  // Writes the files and their manifest, then puts the folder in place of OUTDIR/Data (an
  // older pack there is swapped out in one step and then removed).
  Status Commit(const Files& files, std::string_view generator);

  const std::filesystem::path& folder() const { return staging_; }

  PackStaging(PackStaging&& other) noexcept;
  PackStaging& operator=(PackStaging&&) = delete;
  PackStaging(const PackStaging&) = delete;
  ~PackStaging();

 private:
  PackStaging(std::filesystem::path outDir, std::filesystem::path staging);
  std::filesystem::path outDir_;
  std::filesystem::path staging_;  // empty once committed or moved from
};

}  // namespace datagen
