// The message boxes of MessageBoxA, laid out as Windows lays out a box with an OK button
// and run by the dialog manager: text through FreeType, so no X core fonts are needed.
#pragma once

#include "platform/win32/win32.h"

namespace win32 {

// The ids of the box's parts, for DialogItemRectInWindow; OK is IDOK.
inline constexpr int kMessageBoxIconId = 20;
inline constexpr int kMessageBoxTextId = 0xFFFF;

}  // namespace win32
