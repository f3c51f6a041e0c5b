// Static text as Windows lays it out with word breaks: lines end at the text's own line
// breaks and wherever the next word would not fit the width.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// Width in pixels of a piece of text in some font.
using TextMeasure = std::function<int(std::string_view)>;

// The lines of `text` within `width` pixels. "\n" and "\r\n" end a line (an empty line
// stays); a line breaks at the last space that lets it fit, and the spaces at a break are
// dropped; a word wider than the whole width is broken between characters, so nothing
// runs past the right edge (one character per line at the least). Tabs count as spaces.
std::vector<std::string> WrapText(std::string_view text, int width, const TextMeasure& measure);

}  // namespace win32
