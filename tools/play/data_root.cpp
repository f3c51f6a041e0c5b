/*
 * Looks for a folder that holds a Data directory: a named root is the only candidate, otherwise
 * the current folder, the executable's folder and the installed folder in that order. Every folder
 * looked at is recorded in `tried`. CheckDataRoot rejects only a broken pack; a missing manifest
 * passes.
 */
#include "tools/play/data_root.h"

#include "datagen/pack_manifest.h"

namespace orchard {

namespace fs = std::filesystem;

namespace {

bool HoldsData(const fs::path& folder) {
  std::error_code ignored;
  // An error from the file system counts as no Data folder.
  return !folder.empty() && fs::is_directory(folder / "Data", ignored);
}

}  // namespace

// `tried` is written without a check, so callers must pass a list.
std::optional<fs::path> FindDataRoot(const DataRootSearch& search, std::vector<std::string>* tried) {
  if (search.root) {
    // A folder the user named is the answer or an error; another one would surprise.
    tried->push_back(search.root->string());
    return HoldsData(*search.root) ? std::optional(*search.root) : std::nullopt;
  }
  for (const fs::path* folder : {&search.current, &search.besideExecutable, &search.installed}) {
    // Unknown folders are skipped and not recorded as tried.
    if (folder->empty()) continue;
    tried->push_back(folder->string());
    if (HoldsData(*folder)) return *folder;
  }
  return std::nullopt;
}

Status CheckDataRoot(const fs::path& root) {
  const datagen::PackCheck check = datagen::CheckPack(root / "Data");
  // Only kBroken fails here; a folder with no manifest, or a pack from another generator, is
  // accepted.
  if (check.state == datagen::PackCheck::State::kBroken)
    return Status::Failure("the data pack is broken: " + check.problem);
  return Status::Ok();
}

DataRootSearch DefaultDataRootSearch(std::optional<fs::path> root) {
  DataRootSearch search;
  search.root = std::move(root);
  std::error_code ignored;
  search.current = fs::current_path(ignored);
  // An unreadable link leaves the path empty, so the folder beside the executable is then skipped
  // by FindDataRoot.
  const fs::path executable = fs::read_symlink("/proc/self/exe", ignored);
  if (!executable.empty()) search.besideExecutable = executable.parent_path();
  search.installed = ORCHARD_INSTALLED_DATA_DIR;
  return search;
}

}  // namespace orchard
