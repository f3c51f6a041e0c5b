/*
 * Turns a command's table of options and operands into a parsed CommandLine, help text and error
 * messages. ReadCommandLine passes the arguments to CommandLineReader::Read, which matches each
 * option by long name or letter, checks its value with Checked and stores it as text under the
 * option's name. ReadCommandLine then checks for required options and reads the operands. The
 * CommandLine accessors parse the stored text again on each call, which works because Checked
 * accepted only text that parses. Usage and UsageError produce the text that users see for --help
 * and for mistakes.
 */
#include "tools/args.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "tools/command.h"

namespace orchard {

namespace option {

OptionEntry Root(std::string_view otherwise) {
  return ValueOption("root", ValueType::Path, "DIR",
                     "the folder whose Data/ holds the demo's files (default: " + std::string(otherwise) + ")");
}

// The note goes inside the parentheses after a semicolon: Size("640x480", "") gives "the picture
// size (default 640x480)".
OptionEntry Size(std::string_view defaultSize, std::string_view note) {
  std::string help = "the picture size (default " + std::string(defaultSize);
  if (!note.empty()) help += "; " + std::string(note);
  return ValueOption("size", ValueType::Size, "WxH", help + ")");
}

OptionEntry ShowFps(std::string_view note) {
  std::string help = "draw the frame-rate text, as the settings dialog's \"Show FPS\" does";
  if (!note.empty()) help += "\n" + std::string(note);
  return FlagOption("show-fps", help);
}

// Marked as required with the letter 'o', so the usage line shows "-o FILE" without brackets and
// ReadCommandLine rejects a command line that lacks it.
OptionEntry Output(std::string_view valueName, std::string_view what) {
  OptionEntry output = ValueOption("output", ValueType::Path, valueName, std::string(what));
  output.letter = 'o';
  output.required = true;
  return output;
}

OperandEntry Times(std::string_view help) { return {Operands::Times, "T", "time", help}; }

}  // namespace option

OptionEntry FlagOption(std::string_view name, std::string help) {
  return {.name = name, .type = ValueType::Flag, .help = std::move(help)};
}

OptionEntry ValueOption(std::string_view name, ValueType type, std::string_view valueName, std::string help) {
  return {.name = name, .type = type, .valueName = valueName, .help = std::move(help)};
}

OptionEntry WholeOption(std::string_view name, std::string_view valueName, int least, int most, std::string help) {
  return {.name = name, .type = ValueType::Whole, .valueName = valueName, .help = std::move(help), .least = least,
          .most = most};
}

// The whole text must be read: "12a", " 12", "+12" and values beyond the int64 range all give
// nullopt.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Splits at the first 'x', and each side must be a whole number from 1 to 16384: "32x24" gives
// {32, 24}, while "0x5" and "32x24x1" are rejected.
std::optional<Size> ParseSize(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = ParseInteger(text.substr(0, x));
  const auto height = ParseInteger(text.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1 || *width > 16384 || *height > 16384)
    return std::nullopt;
  return Size{static_cast<int>(*width), static_cast<int>(*height)};
}

namespace {

// Negative times are allowed; only the int32 range is enforced.
std::optional<std::int32_t> ParseTime(std::string_view text) {
  const auto t = ParseInteger(text);
  if (!t || *t < INT32_MIN || *t > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*t);
}

// Checks a value against its type and gives the form it is kept in; nullopt with the
// reason in *error when it does not fit.
std::optional<std::string> Checked(const OptionEntry& option, std::string_view value, std::string* error) {
  // A flag arrives here with an empty value and is stored as "", so Has() is its only meaningful
  // check.
  switch (option.type) {
    case ValueType::Flag:
    case ValueType::Text:
      return std::string(value);
    case ValueType::Path:
      // An empty path leaves the switch and gets the "needs a value" message.
      if (value.empty()) break;
      // The command may enter --root before it opens anything: a path means what it meant
      // where the user typed it.
      return std::filesystem::absolute(value).string();
    case ValueType::Size:
      if (ParseSize(value)) return std::string(value);
      *error = "not a size: " + std::string(value);
      return std::nullopt;
    case ValueType::Time:
      if (ParseTime(value)) return std::string(value);
      *error = "not a time: " + std::string(value);
      return std::nullopt;
    case ValueType::Whole:
      // CommandLine::Whole depends on this range check when it casts to int without checking
      // again.
      if (const auto n = ParseInteger(value); n && *n >= option.least && *n <= option.most) return std::string(value);
      *error = "--" + std::string(option.name) + " takes a whole number from " + std::to_string(option.least) +
               " to " + std::to_string(option.most);
      return std::nullopt;
  }
  *error = "option --" + std::string(option.name) + " needs a value";
  return std::nullopt;
}

const OptionEntry* Find(const CommandTable& table, std::string_view name) {
  for (const auto& option : table.options)
    if (option.name == name) return &option;
  return nullptr;
}

// Options without a letter keep letter 0, and the test makes sure they can never match.
const OptionEntry* FindLetter(const CommandTable& table, char letter) {
  for (const auto& option : table.options)
    if (option.letter != 0 && option.letter == letter) return &option;
  return nullptr;
}

// How an option is written in the usage line: "[--size WxH]", "-o FILE".
std::string Synopsis(const OptionEntry& option) {
  // For example "-o FILE" for a required lettered option, "[--size WxH]" for a valued one and
  // "[--show-fps]" for a flag.
  std::string word = option.letter != 0 ? std::string("-") + option.letter : "--" + std::string(option.name);
  if (option.type != ValueType::Flag) word += " " + std::string(option.valueName);
  return option.required ? word : "[" + word + "]";
}

// How an option is written in the list below the usage line: "--size WxH"; "-o, --output"
// for one with a letter, whose value the usage line already names.
std::string Label(const OptionEntry& option) {
  if (option.letter != 0) return std::string("-") + option.letter + ", --" + std::string(option.name);
  std::string label = "--" + std::string(option.name);
  if (option.type != ValueType::Flag) label += " " + std::string(option.valueName);
  return label;
}

constexpr std::size_t kHelpColumn = 20;  // where every command's option help starts
constexpr std::size_t kUsageWidth = 92;

// "  LABEL  help", the help filled to kUsageWidth and its further lines under its first.
void AppendHelpLine(std::string& out, const std::string& label, std::string_view help) {
  // Breaks help into paragraphs at '\n' and wraps words greedily so that column plus line length
  // stays within kUsageWidth (72 characters after the column). A word longer than that still gets
  // a line of its own.
  std::vector<std::string> lines(1);
  std::size_t start = 0;
  // Using <= means empty help, or a trailing newline, still adds an empty paragraph instead of
  // skipping it.
  while (start <= help.size()) {
    const std::size_t newline = help.find('\n', start);
    const std::string_view paragraph = help.substr(start, newline == std::string_view::npos ? help.npos : newline - start);
    // Each paragraph after the first starts a new line; the first fills the single line that
    // starts out empty.
    if (!lines.back().empty()) lines.emplace_back();
    std::size_t at = 0;
    while (at < paragraph.size()) {
      const std::size_t space = paragraph.find(' ', at);
      const std::string_view word = paragraph.substr(at, space == std::string_view::npos ? paragraph.npos : space - at);
      if (!lines.back().empty() && kHelpColumn + lines.back().size() + 1 + word.size() > kUsageWidth)
        lines.emplace_back();
      if (!lines.back().empty()) lines.back() += ' ';
      lines.back() += word;
      at = space == std::string_view::npos ? paragraph.size() : space + 1;
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  out += "  " + label;
  // A label longer than 17 characters puts its help on the next line. "--size WxH" (10) is
  // followed by 8 spaces so the help starts at column 20.
  if (2 + label.size() + 1 > kHelpColumn) {
    out += '\n';
    out.append(kHelpColumn, ' ');
  } else {
    out.append(kHelpColumn - 2 - label.size(), ' ');
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.append(kHelpColumn, ' ');
    out += lines[i] + "\n";
  }
}

}  // namespace

// Writes line.values_ directly; leftover arguments go to rest, and a request for help only sets
// `help` without stopping the loop.
struct CommandLineReader {
  // Walks the arguments; `error` is set on the first mistake.
  static CommandLine Read(const CommandTable& table, std::span<const std::string_view> args,
                          std::vector<std::string>& rest, bool& help, std::string& error) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string_view arg = args[i];
      // A lone "-" and numbers such as "-500" count as operands, so negative times need no "--".
      const bool looksLikeOption = arg.size() > 1 && arg[0] == '-' && !ParseInteger(arg);
      if (optionsEnded || !looksLikeOption) {
        rest.emplace_back(arg);
        continue;
      }
      // Everything after "--" is an operand, even if it looks like an option.
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
      if (arg == "--help" || arg == "-h") {
        help = true;
        continue;
      }
      const OptionEntry* option = nullptr;
      std::string_view name;
      std::optional<std::string_view> inlineValue;
      // Accepts "--size=32x24" as well as "--size 32x24".
      if (arg.substr(0, 2) == "--") {
        name = arg.substr(2);
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
          inlineValue = name.substr(equals + 1);
          name = name.substr(0, equals);
        }
        option = Find(table, name);
        // A flag has no value to give it.
        if (option != nullptr && option->type == ValueType::Flag && inlineValue) option = nullptr;
      } else if (arg.size() == 2) {
        option = FindLetter(table, arg[1]);
      }
      if (option == nullptr) {
        // The message shows the option name without its inline value.
        error = "unknown option " + std::string(inlineValue ? arg.substr(0, arg.find('=')) : arg);
        return line;
      }
      std::string_view value;
      if (option->type != ValueType::Flag) {
        if (inlineValue) {
          value = *inlineValue;
        } else if (i + 1 < args.size()) {
          // The next argument becomes the value even when it starts with '-'.
          value = args[++i];
        } else {
          error = "option --" + std::string(option->name) + " needs a value";
          return line;
        }
      }
      const auto kept = Checked(*option, value, &error);
      if (!kept) return line;
      // If an option is given more than once, its last value is kept.
      line.values_[std::string(option->name)] = *kept;
    }
    return line;
  }
};

bool CommandLine::Has(std::string_view name) const { return values_.contains(name); }

std::optional<std::string> CommandLine::Text(std::string_view name) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<Size> CommandLine::SizeOf(std::string_view name) const {
  const auto text = Text(name);
  return text ? ParseSize(*text) : std::nullopt;
}

std::optional<std::int32_t> CommandLine::Time(std::string_view name) const {
  const auto text = Text(name);
  return text ? ParseTime(*text) : std::nullopt;
}

std::optional<int> CommandLine::Whole(std::string_view name) const {
  const auto text = Text(name);
  const auto n = text ? ParseInteger(*text) : std::nullopt;
  if (!n) return std::nullopt;
  return static_cast<int>(*n);  // checked against its range when read
}

// Help is printed only when reading found no mistake; the nullopt result with kExitOk tells the
// caller to stop. Required options are checked before operands, so that message comes first.
ReadOutcome ReadCommandLine(const CommandTable& table, std::span<const std::string_view> args) {
  std::vector<std::string> rest;
  bool help = false;
  std::string error;
  CommandLine line = CommandLineReader::Read(table, args, rest, help, error);
  if (error.empty() && help) {
    std::fputs(Usage(table).c_str(), stdout);
    return {std::nullopt, kExitOk};
  }
  auto mistake = [&table](const std::string& message) {
    return ReadOutcome{std::nullopt, UsageError(table.name, message)};
  };
  if (!error.empty()) return mistake(error);
  for (const auto& option : table.options)
    if (option.required && !line.Has(option.name))
      return mistake("no " + std::string(option.name) + " given (" + Synopsis(option) + ")");
  switch (table.operands.kind) {
    case Operands::None:
      if (!rest.empty()) return mistake("unexpected argument " + rest.front());
      break;
    // Each operand must parse as a time. The fallthrough then reuses the emptiness check, while
    // only Words keeps the raw text in line.operands.
    case Operands::Times:
      for (const auto& text : rest) {
        const auto t = ParseTime(text);
        if (!t) return mistake("not a time: " + text);
        line.times.push_back(*t);
      }
      [[fallthrough]];
    case Operands::Words:
      if (rest.empty() && !table.operands.optional)
        return mistake("no " + std::string(table.operands.noun) + " given");
      if (table.operands.kind == Operands::Words) line.operands = std::move(rest);
      break;
  }
  return {std::move(line), kExitOk};
}

// When the next word would pass kUsageWidth, the synopsis wraps and continues lined up after
// "usage: orchard NAME". Option help follows the description, and the epilogue comes last.
std::string Usage(const CommandTable& table) {
  const std::string lead = "usage: orchard " + std::string(table.name);
  std::vector<std::string> words;
  for (const auto& option : table.options) words.push_back(Synopsis(option));
  if (table.operands.kind != Operands::None) words.push_back("[--] " + std::string(table.operands.name) + "...");
  std::string out = lead;
  std::size_t column = lead.size();
  for (const auto& word : words) {
    if (column + 1 + word.size() > kUsageWidth) {
      out += "\n" + std::string(lead.size(), ' ');
      column = lead.size();
    }
    out += " " + word;
    column += 1 + word.size();
  }
  out += "\n\n";
  out += table.description;
  out += "\n";
  for (const auto& option : table.options) AppendHelpLine(out, Label(option), option.help);
  if (table.operands.kind != Operands::None) AppendHelpLine(out, std::string(table.operands.name), table.operands.help);
  if (!table.epilogue.empty()) {
    out += "\n";
    out += table.epilogue;
  }
  return out;
}

// Prints, for example, "orchard frame: unknown option --x (see orchard frame --help)" to stderr
// and returns kExitUsage for the caller to use as the exit code.
int UsageError(std::string_view command, std::string_view message) {
  std::fprintf(stderr, "orchard %.*s: %.*s (see orchard %.*s --help)\n",
               static_cast<int>(command.size()), command.data(),
               static_cast<int>(message.size()), message.data(),
               static_cast<int>(command.size()), command.data());
  return kExitUsage;
}

}  // namespace orchard
