// The warning icon of message boxes (MB_ICONWARNING), drawn in code: a yellow triangle with
// a dark rim and a black exclamation mark, 32 x 32 pixels like a standard icon.
#pragma once

#include "platform/win32/bitmap_file.h"

namespace win32 {

inline constexpr int kIconSize = 32;

// Transparent outside the triangle; edges are smoothed through the alpha channel.
Bitmap WarningIcon();

}  // namespace win32
