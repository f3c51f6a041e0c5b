// orchard datagen: writes the demo's data pack (meshes, textures, pictures, music), made from
// nothing but code, into OUTDIR/Data/, all or nothing; and checks a pack against its manifest.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/diagnostics/diagnostics.h"
#include "tools/args.h"
#include "tools/command.h"
#include "tools/file_writer.h"
#include "datagen/pack.h"
#include "datagen/pack_manifest.h"
#include "datagen/pack_writer.h"
#include "datagen/title_art.h"

namespace orchard {

// The options and operands that ReadCommandLine checks `args` against; the option names here are
// the ones RunDatagen asks for by Text and Has.
const CommandTable kDatagenTable{
    .name = "datagen",
    .description =
        "Writes OUTDIR/Data/ with the 11 meshes, 12 JPEG images and the MP3 music of the demo,\n"
        "all made procedurally. The same bytes come out on every run and every machine. The\n"
        "music is made on a second thread while the rest is made on the first. The pack is\n"
        "written beside OUTDIR/Data and takes its place only when complete, with a manifest\n"
        "(Data/pack-manifest.tsv: the generator's version, each file's size and SHA-256);\n"
        "a disk without room or write access fails before any generating, with the system's\n"
        "reason. --check OUTDIR only checks the pack there. With --resources it writes the\n"
        "program's own pictures instead, and takes no OUTDIR.\n",
    .options = {ValueOption("only", ValueType::Text, "LIST",
                            "only these families, comma-separated: buildings, figures,\n"
                            "landscape, sky, trees, gate, pictures, music"),
                FlagOption("quiet", "print nothing but errors"),
                FlagOption("check", "make nothing: exit 0 when OUTDIR/Data is a complete pack of\n"
                                    "this generator, else name what is wrong and exit 1"),
                ValueOption("resources", ValueType::Path, "DIR",
                            "write DIR/title_104.bmp (the settings dialog's title) and\n"
                            "DIR/icon_102.ico instead of a data pack")},
    .operands = {Operands::Words, "OUTDIR", "OUTDIR", "the folder that gets Data/", true},
};

// Joins the command's name and one-line summary to RunDatagen.
const Command kDatagenCommand{"datagen", "generate the data pack (meshes, textures, pictures, music) into a folder",
                              RunDatagen};

namespace {

// Splits on commas and drops empty pieces: "a,,b," gives {"a", "b"}, and "" or "," give nothing.
// The `<=` lets the piece after the last comma be read before the npos break.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > start) items.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// Maps the pack check to an exit code: no manifest or a broken pack fails with the checker's
// reason, and a complete pack passes only when made by this generator version.
int CheckPack(const std::filesystem::path& dataDir) {
  const datagen::PackCheck check = datagen::CheckPack(dataDir);
  switch (check.state) {
    case datagen::PackCheck::State::kNoManifest:
      diagnostics::Report("datagen", "no data pack of ours in " + dataDir.string() + ": " + check.problem);
      return kExitFailure;
    case datagen::PackCheck::State::kBroken:
      diagnostics::Report("datagen", "the data pack is broken: " + check.problem);
      return kExitFailure;
    case datagen::PackCheck::State::kComplete:
      break;
  }
  // A complete pack from another generator version still fails, naming both versions.
  if (check.generator != datagen::kGeneratorVersion) {
    diagnostics::Report("datagen", "the data pack in " + dataDir.string() + " was made by generator " +
                                               check.generator + ", this is " + datagen::kGeneratorVersion);
    return kExitFailure;
  }
  return kExitOk;
}

// Makes the folder with its parents, builds the title bitmap and the icon in memory, and writes
// them in that order.
int WriteResources(const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    diagnostics::Report("datagen", "cannot make " + directory + ": " + error.message());
    return kExitFailure;
  }
  const std::filesystem::path dir(directory);
  const auto title = datagen::MakeTitleBitmap();
  const auto icon = datagen::MakeIconFile();
  // An empty result counts as a failure, so no zero-byte file is written.
  if (title.empty() || icon.empty()) {
    diagnostics::Report("datagen", "cannot make the title bitmap and the icon");
    return kExitFailure;
  }
  Status written = WriteWholeFile((dir / "title_104.bmp").string(), {title});
  // The icon is written only when the title was, so the reported error is the first one.
  if (written) written = WriteWholeFile((dir / "icon_102.ico").string(), {icon});
  if (!written) {
    diagnostics::Report("datagen", written.error);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

// Parses, takes the --resources branch, then needs exactly one OUTDIR; --check returns before
// anything is made; otherwise it checks --only, stages, generates, commits and reports.
int RunDatagen(std::span<const std::string_view> args) {
  const ReadOutcome read = ReadCommandLine(kDatagenTable, args);
  // A parse that gives no command line ends the command with the exit code the parser chose.
  if (!read.value) return read.exitCode;
  const CommandLine& parsed = *read.value;
  if (const auto resources = parsed.Text("resources")) {
    // --resources writes beside no data pack, so an OUTDIR is a usage error, not ignored.
    if (!parsed.operands.empty()) return UsageError("datagen", "--resources takes no OUTDIR");
    return WriteResources(*resources);
  }
  if (parsed.operands.size() != 1) return UsageError("datagen", "give exactly one OUTDIR");
  const std::filesystem::path outDir(parsed.operands[0]);
  // --check ignores --only and --quiet and writes nothing.
  if (parsed.Has("check")) return CheckPack(outDir / "Data");

  std::vector<std::string> only;
  if (const auto list = parsed.Text("only")) {
    only = SplitList(*list);
    for (const auto& name : only) {
      bool known = false;
      // Each name must equal some family's name; the first unknown one is the usage error.
      for (const auto& family : datagen::Families()) known = known || family.name == name;
      if (!known) return UsageError("datagen", "no family called " + name);
    }
    // "--only ," splits to no names, which is refused rather than taken as every family.
    if (only.empty()) return UsageError("datagen", "--only names no family");
  }

  // The room first, so that a place we cannot write to fails at once, not after the work.
  const auto start = std::chrono::steady_clock::now();
  // Staging gets the expected size of just the chosen families, so a lack of room or of write
  // access is reported before any generating.
  Result<datagen::PackStaging> staging = datagen::PackStaging::Begin(outDir, datagen::ApproximateBytes(only));
  if (!staging) {
    diagnostics::Report("datagen", staging.error);
    return kExitFailure;
  }
  // Generation runs only once staging has succeeded.
  const datagen::Files files = datagen::GenerateFamilies(only);
  // Commit receives both the files and the generator version; its failure is reported with the
  // reason it gives.
  if (const Status written = staging.value->Commit(files, datagen::kGeneratorVersion); !written) {
    diagnostics::Report("datagen", written.error);
    return kExitFailure;
  }
  const std::string dataDir = (outDir / "Data").string();
  if (!parsed.Has("quiet")) {
    for (const auto& file : files)
      std::printf("%-24s %9zu bytes\n", file.name.c_str(), file.bytes.size());
    // The time covers staging, generating and committing, not parsing.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu files in %s, %.1f s\n", files.size(), dataDir.c_str(), seconds);
  }
  return kExitOk;
}

}  // namespace orchard
