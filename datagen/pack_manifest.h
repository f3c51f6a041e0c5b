// The pack's manifest, Data/pack-manifest.tsv: the generator that made the pack and, per
// file, its size and SHA-256. With it a complete pack is told from a broken one (a file
// truncated, changed or missing) and from one made by an older generator, and the file at
// fault can be named. Packs from elsewhere carry no manifest and are taken as they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "datagen/assets.h"

namespace datagen {

inline constexpr std::string_view kManifestName = "pack-manifest.tsv";

// A digest of the generator's own sources, made by the build: a pack made by another
// generator holds other bytes.
extern const char kGeneratorVersion[];

// The manifest of `files` as written by `generator`.
std::string ManifestText(const Files& files, std::string_view generator);

struct PackCheck {
  enum class State { kComplete, kNoManifest, kBroken } state = State::kBroken;
  std::string generator;  // as the manifest names it
  std::string problem;    // kBroken: which file is wrong and how; kNoManifest: what is missing
};

// Reads DATA_DIR/pack-manifest.tsv and checks every file it names against it.
PackCheck CheckPack(const std::filesystem::path& dataDir);

}  // namespace datagen
