// The command line of the orchard commands, read from one table per command. The options
// several commands share (--root, --size, --show-fps, -o/--output, the times T...) are made
// by the functions in `option`, so they are spelled, typed, checked and explained alike
// everywhere. The grammar: long options with a value (--size 800x600 or --size=800x600),
// flags, one-letter aliases (-o FILE), -h/--help, `--` to end the options, and operands,
// where a negative number counts as an operand (times may be negative).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orchard {

// What an option's value is; the reader checks it, so a command gets it ready to use.
enum class ValueType {
  Flag,  // no value
  Text,  // as given
  Path,  // made absolute against the folder the command started in
  Size,  // WxH, both from 1 to 16384
  Time,  // whole milliseconds that fit in 32 bits, negative allowed
  Whole,  // a whole number from OptionEntry::least to OptionEntry::most
};

struct OptionEntry {
  std::string_view name{};  // without the dashes: "size"
  ValueType type = ValueType::Flag;
  std::string_view valueName{};  // in the usage: "WxH"
  std::string help{};          // its lines in the usage ('\n' between them)
  char letter = 0;             // a one-letter alias: 'o' for -o
  bool required = false;
  int least = 0;  // the range of a Whole value
  int most = 0;
};

// The ways to write an entry of a command's table.
OptionEntry FlagOption(std::string_view name, std::string help);
OptionEntry ValueOption(std::string_view name, ValueType type, std::string_view valueName, std::string help);
OptionEntry WholeOption(std::string_view name, std::string_view valueName, int least, int most, std::string help);


// The arguments after the options.
enum class Operands {
  None,   // any is an error
  Times,  // one or more times (ValueType::Time)
  Words,  // one or more, as given
};

struct OperandEntry {
  Operands kind = Operands::None;
  std::string_view name{};  // "T", "FILE.x"
  std::string_view noun{};  // "time", "file": "no time given"
  std::string_view help{};  // its line in the usage
  bool optional = false;    // none at all is fine too (Words only)
};

// The shared options. `defaultSize` and the notes end up in the help line.
namespace option {
OptionEntry Root(std::string_view otherwise = "here");
OptionEntry Size(std::string_view defaultSize, std::string_view note = {});
OptionEntry ShowFps(std::string_view note = {});
OptionEntry Output(std::string_view valueName, std::string_view what);  // -o, --output; required
// The times T... of the rendering commands.
OperandEntry Times(std::string_view help = "a whole number; negative times are frames before the timeline");
}  // namespace option

struct CommandTable {
  std::string_view name{};         // "trace": the command, in messages and the usage
  std::string_view description{};  // the paragraphs between the usage line and the options
  std::vector<OptionEntry> options{};
  OperandEntry operands{};
  std::string_view epilogue{};     // after the options
};

struct Size {
  int width = 0;
  int height = 0;
};

// The command line once read and checked.
class CommandLine {
 public:
  bool Has(std::string_view name) const;  // the option or flag was given
  std::optional<std::string> Text(std::string_view name) const;  // Text and Path options
  std::optional<orchard::Size> SizeOf(std::string_view name) const;
  std::optional<std::int32_t> Time(std::string_view name) const;
  std::optional<int> Whole(std::string_view name) const;

  std::vector<std::int32_t> times;    // Operands::Times
  std::vector<std::string> operands;  // Operands::Words

 private:
  friend struct CommandLineReader;
  std::map<std::string, std::string, std::less<>> values_;  // flags map to ""
};

// What is left to do after reading a command line: run with `value`, or end at once with
// `exitCode` (kExitOk after printing the usage for --help, kExitUsage after reporting a
// mistake).
template <class T>
struct CommandRead {
  std::optional<T> value;
  int exitCode = 0;
};
using ReadOutcome = CommandRead<CommandLine>;

// Reads `args` against `table`. --help prints Usage(table) on standard output; a mistake is
// reported as one line "orchard NAME: message (see orchard NAME --help)" on standard error.
ReadOutcome ReadCommandLine(const CommandTable& table, std::span<const std::string_view> args);

// The whole text of `orchard NAME --help`, laid out the same way for every command.
std::string Usage(const CommandTable& table);

// Prints "orchard COMMAND: message (see orchard COMMAND --help)" to standard error and
// returns the usage exit code. For mistakes a command finds after reading its options.
int UsageError(std::string_view command, std::string_view message);

// Whole decimal integers only ("12", "-1"); nothing else.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// "800x600" into width and height, both from 1 to 16384.
std::optional<Size> ParseSize(std::string_view text);

}  // namespace orchard
