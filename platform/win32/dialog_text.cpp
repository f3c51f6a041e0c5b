#include "platform/win32/dialog_text.h"

namespace win32 {

namespace {

// The longest prefix of `word` (one character at the least) that fits `width`.
std::size_t FittingPrefix(std::string_view word, int width, const TextMeasure& measure) {
  std::size_t length = 1;
  while (length < word.size() && measure(word.substr(0, length + 1)) <= width) ++length;
  return length;
}

// Always at least one line: an empty paragraph is an empty line.
void WrapParagraph(std::string_view paragraph, int width, const TextMeasure& measure,
                   std::vector<std::string>& lines) {
  std::string line;
  bool hasWord = false;
  std::size_t at = 0;
  while (true) {
    const std::size_t wordStart = paragraph.find_first_not_of(' ', at);
    if (wordStart == std::string_view::npos) break;  // trailing spaces are not shown
    const std::size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
    const std::string_view gap = paragraph.substr(at, wordStart - at);
    std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
    at = wordEnd;

    if (hasWord) {
      std::string candidate = line;
      candidate.append(gap).append(word);
      if (measure(candidate) <= width) {
        line = std::move(candidate);
        continue;
      }
      lines.push_back(std::move(line));  // the break takes the spaces
      line.clear();
    } else {
      line.assign(gap);  // a paragraph's leading spaces stay while the first word fits
      if (measure(line + std::string(word)) > width) line.clear();
    }
    while (word.size() > 1 && measure(word) > width) {
      const std::size_t cut = FittingPrefix(word, width, measure);
      lines.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    line.append(word);
    hasWord = true;
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width, const TextMeasure& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string paragraph(text.substr(start, end - start));
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    for (char& c : paragraph)
      if (c == '\t') c = ' ';
    std::vector<std::string> wrapped;
    WrapParagraph(paragraph, width, measure, wrapped);
    lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace win32
