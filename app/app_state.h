// The application shell's own global state, beside the run state it shares with the floors
// below (render/run_state.h). It lives for the whole run; the comment on each global says
// who writes it.
#pragma once

#include <cstdint>

#include "render/run_state.h"

extern bool CloseRequested;      // CLOSE sets it; WinMain tests it once
extern std::uint32_t StartTick;  // WinMain, just before the main loop

// The window class name, which is also the window's first title.
inline constexpr const char* kWindowClassName = "ZR_Stage";
