// The option table every orchard command reads its command line from: its grammar, the
// checks of each value type, and the two ways a command ends at once (--help, a mistake).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/args.h"
#include "tools/command.h"

namespace {

using orchard::CommandTable;
using orchard::ValueType;

// Built once and shared by every test. It holds one option of each kind the tests need: a path, a
// size with a default, a flag, a bounded whole number, a time, the required output, and time
// operands.
const CommandTable& RenderCommandTable() {
  static const CommandTable table{
      .name = "paint",
      .description = "Paints.\n",
      .options = {orchard::option::Root(), orchard::option::Size("800x600"), orchard::option::ShowFps(),
                  orchard::WholeOption("cols", "N", 1, 64, "frames per row"),
                  orchard::ValueOption("from", ValueType::Time, "MS", "the first time"),
                  orchard::option::Output("OUT.png", "the file to write")},
      .operands = orchard::option::Times("a whole number"),
  };
  return table;
}

struct Read {
  orchard::ReadOutcome outcome;
  std::string out, err;
};

// Captures stdout and stderr around the read, so each test can check which stream a message went
// to and that the other stayed empty.
Read ReadArgs(const CommandTable& table, std::vector<std::string_view> args) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Read read{orchard::ReadCommandLine(table, args), {}, {}};
  read.out = testing::internal::GetCapturedStdout();
  read.err = testing::internal::GetCapturedStderr();
  return read;
}

TEST(CommandLine, NegativeNumbersAreTimesAndTheOtherSpellingsMeanTheSame) {
  // Four spellings of one command line: separate values, `--name=value`, options mixed among the
  // operands, and `--` before the operands. A leading "-2000" is read as a negative time, not as
  // an option.
  const std::vector<std::vector<std::string_view>> kSameLines = {
      {"--size", "64x48", "-o", "a.png", "-2000", "0", "7"},
      {"--size=64x48", "--output=a.png", "-2000", "0", "7"},
      {"-2000", "--size", "64x48", "0", "--output", "a.png", "7"},
      {"--size", "64x48", "-o", "a.png", "--", "-2000", "0", "7"},
  };
  for (const auto& args : kSameLines) {
    const Read read = ReadArgs(RenderCommandTable(), args);
    // args.front() tells the four cases apart in a failure message.
    ASSERT_TRUE(read.outcome.value) << args.front() << ": " << read.err;
    const orchard::CommandLine& line = *read.outcome.value;
    EXPECT_EQ(line.times, (std::vector<std::int32_t>{-2000, 0, 7})) << args.front();
    ASSERT_TRUE(line.SizeOf("size"));
    EXPECT_EQ(line.SizeOf("size")->width, 64);
    EXPECT_EQ(line.SizeOf("size")->height, 48);
    EXPECT_FALSE(line.Has("show-fps"));
  }
  // After `--` an option's spelling is an operand, here one that is not a time.
  const Read ended = ReadArgs(RenderCommandTable(), {"-o", "a.png", "--", "--show-fps"});
  EXPECT_FALSE(ended.outcome.value);
  EXPECT_EQ(ended.err, "orchard paint: not a time: --show-fps (see orchard paint --help)\n");
}

TEST(CommandLine, PathsAreTakenFromTheFolderTheCommandStartedIn) {
  // Relative paths are made absolute against the current folder at read time, so "data" becomes
  // here/data.
  const Read read = ReadArgs(RenderCommandTable(), {"--root", "data", "-o", "shots/a.png", "1"});
  ASSERT_TRUE(read.outcome.value) << read.err;
  const auto here = std::filesystem::current_path();
  EXPECT_EQ(read.outcome.value->Text("output"), (here / "shots/a.png").string());
  EXPECT_EQ(read.outcome.value->Text("root"), (here / "data").string());
}

TEST(CommandLine, EveryMistakeIsOneLineOnStandardErrorAndExitCodeTwo) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  // Each entry shows a distinct rule. An empty value counts as missing. A flag given a value is an
  // unknown option under its bare name. 2147483648 is 2^31, one past the largest int32, so it is
  // not a time. A time must be whole, so 1.5 fails. A size needs both parts, each between 1 and
  // 16384, so 0x600 and 16385x1 fail. The cols range is 1 to 64 inclusive.
  const std::vector<Case> kMistakes = {
      {{"-o", "a.png"}, "no time given"},
      {{"1"}, "no output given (-o OUT.png)"},
      {{"-o", "a.png", "--bogus", "1"}, "unknown option --bogus"},
      {{"-o", "a.png", "-x", "1"}, "unknown option -x"},
      {{"-o", "a.png", "--show-fps=yes", "1"}, "unknown option --show-fps"},
      {{"-o", "a.png", "1", "--size"}, "option --size needs a value"},
      {{"-o", "", "1"}, "option --output needs a value"},
      {{"-o", "a.png", "12abc"}, "not a time: 12abc"},
      {{"-o", "a.png", "2147483648"}, "not a time: 2147483648"},
      {{"-o", "a.png", "--from", "1.5", "1"}, "not a time: 1.5"},
      {{"-o", "a.png", "--size", "800", "1"}, "not a size: 800"},
      {{"-o", "a.png", "--size", "0x600", "1"}, "not a size: 0x600"},
      {{"-o", "a.png", "--size", "16385x1", "1"}, "not a size: 16385x1"},
      {{"-o", "a.png", "--cols", "65", "1"}, "--cols takes a whole number from 1 to 64"},
      {{"-o", "a.png", "--cols", "x", "1"}, "--cols takes a whole number from 1 to 64"},
  };
  for (const auto& mistake : kMistakes) {
    const Read read = ReadArgs(RenderCommandTable(), mistake.args);
    EXPECT_FALSE(read.outcome.value) << mistake.message;
    EXPECT_EQ(read.outcome.exitCode, orchard::kExitUsage) << mistake.message;
    // Every mistake uses the same single-line form, naming the command and pointing at its help.
    EXPECT_EQ(read.err, "orchard paint: " + mistake.message + " (see orchard paint --help)\n");
    EXPECT_EQ(read.out, "");
  }
  // A table with no operand spec rejects any operand as unexpected.
  const CommandTable bare{.name = "still"};
  EXPECT_EQ(ReadArgs(bare, {"5"}).err, "orchard still: unexpected argument 5 (see orchard still --help)\n");
}

TEST(CommandLine, HelpPrintsTheUsageOnStandardOutputEvenBesideMissingArguments) {
  // Help wins over a missing -o and over an unreadable time such as "12abc". It ends with kExitOk
  // and prints the usage on stdout only.
  for (const auto& args : {std::vector<std::string_view>{"--help"}, {"-h", "12abc"}}) {
    const Read read = ReadArgs(RenderCommandTable(), args);
    EXPECT_FALSE(read.outcome.value);
    EXPECT_EQ(read.outcome.exitCode, orchard::kExitOk);
    EXPECT_EQ(read.out, orchard::Usage(RenderCommandTable()));
    EXPECT_EQ(read.err, "");
  }
  // A malformed option is reported rather than hidden behind the help.
  EXPECT_EQ(ReadArgs(RenderCommandTable(), {"--help", "--bogus"}).outcome.exitCode, orchard::kExitUsage);
}

TEST(CommandLine, TheUsageListsEveryOptionInOneColumn) {
  // Options that do not fit on the first line continue under a 21-space indent, the width of
  // "usage: orchard paint ". Optional options are in brackets, the required -o is not.
  // Descriptions share one column, with the operand T listed last.
  EXPECT_EQ(orchard::Usage(RenderCommandTable()),
            "usage: orchard paint [--root DIR] [--size WxH] [--show-fps] [--cols N] [--from MS]\n"
            "                     -o OUT.png [--] T...\n"
            "\n"
            "Paints.\n"
            "\n"
            "  --root DIR        the folder whose Data/ holds the demo's files (default: here)\n"
            "  --size WxH        the picture size (default 800x600)\n"
            "  --show-fps        draw the frame-rate text, as the settings dialog's \"Show FPS\" does\n"
            "  --cols N          frames per row\n"
            "  --from MS         the first time\n"
            "  -o, --output      the file to write\n"
            "  T                 a whole number\n");
}

TEST(CommandLine, OptionalWordsMayBeAbsentAndKeepTheirOrderWhenGiven) {
  using namespace orchard;
  // The operand list is set after construction to optional words. Given no words, the read still
  // succeeds, with no operands.
  CommandTable table{.name = "datagen", .options = {FlagOption("quiet", {})}};
  table.operands = {Operands::Words, "OUTDIR", "OUTDIR", {}, true};
  const std::vector<std::string_view> none = {"--quiet"};
  const ReadOutcome empty = ReadCommandLine(table, none);
  ASSERT_TRUE(empty.value);
  EXPECT_TRUE(empty.value->operands.empty());
  // "-5" is kept as a word, and after `--` even "--quiet" is a word, so the quiet flag stays unset
  // and the words keep their order.
  const std::vector<std::string_view> words = {"-5", "--", "--quiet", "out"};
  const ReadOutcome given = ReadCommandLine(table, words);
  ASSERT_TRUE(given.value);
  EXPECT_EQ(given.value->operands, (std::vector<std::string>{"-5", "--quiet", "out"}));
  EXPECT_FALSE(given.value->Has("quiet"));
}

}  // namespace
