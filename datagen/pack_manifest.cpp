/*
 * Writes and checks the tab-separated manifest: a first line ending in the generator text, a
 * header row, then one line per file with its name, byte count and SHA-256 in hex. CheckPack reads
 * it back in that order and stops at the first mismatch, returning kBroken with a message naming
 * the file. It returns kComplete, with the generator text, only when every line matches the file
 * on disk and at least one file is listed.
 */
#include "datagen/pack_manifest.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "datagen/sha256.h"

namespace datagen {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFirstLine = "# quiet-orchard data pack\tgenerator\t";
// No file of a pack comes near this; a manifest naming a bigger one is not ours.
constexpr std::uintmax_t kLargestFile = std::uintmax_t{256} << 20;

// A trailing tab adds no empty last field, because getline fails at end of stream with nothing
// read: "a\tb\t" gives two fields and an empty line gives none.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

PackCheck Broken(std::string problem) {
  return {PackCheck::State::kBroken, {}, std::move(problem)};
}

}  // namespace

std::string ManifestText(const Files& files, std::string_view generator) {
  std::string text(kFirstLine);
  text += generator;
  text += "\nfile\tbytes\tsha256\n";
  for (const OutputFile& file : files)
    text += file.name + '\t' + std::to_string(file.bytes.size()) + '\t' + Sha256Hex(file.bytes) + '\n';
  return text;
}

PackCheck CheckPack(const fs::path& dataDir) {
  const fs::path manifestPath = dataDir / kManifestName;
  std::error_code error;
  // With an error_code, is_regular_file returns false on error, so a manifest that cannot be
  // examined is reported as missing.
  if (!fs::is_regular_file(manifestPath, error))
    return {PackCheck::State::kNoManifest, {}, manifestPath.string() + " is missing"};
  std::ifstream manifest(manifestPath);
  std::string line;
  if (!std::getline(manifest, line) || !line.starts_with(kFirstLine))
    return Broken(manifestPath.string() + " is not a data pack manifest");
  PackCheck check{PackCheck::State::kComplete, line.substr(kFirstLine.size()), {}};
  // The header row is skipped without being checked.
  std::getline(manifest, line);  // the column names
  int files = 0;
  while (std::getline(manifest, line)) {
    const auto fields = Fields(line);
    // A slash or a leading dot is refused, so a name cannot step into a subfolder or out through
    // "..".
    if (fields.size() != 3 || fields[0].empty() || fields[0].find('/') != std::string::npos ||
        fields[0].starts_with('.'))
      return Broken(manifestPath.string() + ": a line names no file: " + line);
    const fs::path path = dataDir / fields[0];
    const std::string name = path.string();
    if (!fs::is_regular_file(path, error)) return Broken(name + " is missing");
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return Broken(name + ": " + error.message());
    // The size is compared as text, so "012" in the manifest does not match a 12-byte file.
    if (std::to_string(size) != fields[1])
      return Broken(name + " holds " + std::to_string(size) + " bytes, the manifest says " + fields[1] +
                    " (truncated or changed)");
    // Checked before the buffer of that size is allocated below.
    if (size > kLargestFile) return Broken(name + " is larger than any file of a pack");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::byte> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!in) return Broken(name + " cannot be read");
    // The hex digest must match character for character, including case.
    if (Sha256Hex(bytes) != fields[2]) return Broken(name + " differs from what the manifest says (changed)");
    ++files;
  }
  // A manifest with only its first line and header counts as broken.
  if (files == 0) return Broken(manifestPath.string() + " names no file");
  return check;
}

}  // namespace datagen
