// System services: the tick count, the cursor, the display mode, wsprintfA.
#include <time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/internal.h"

using namespace win32;

DWORD GetTickCount() {
  // Milliseconds since boot, cut to 32 bits: it wraps after about 49.7 days, as on Windows.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}

int ShowCursor(BOOL show) {
  auto& state = State();
  state.cursorCount += show != FALSE ? 1 : -1;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || EnsureVideo())
    SDL_ShowCursor(state.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return state.cursorCount;
}

// SDL switches the mode for a full-screen window only: the device's presenter does it when
// a full-screen device is made on the window. Here the request is only weighed, and the
// answer is whether the display offers that size.
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  if (mode == nullptr) return DISP_CHANGE_SUCCESSFUL;  // back to the desktop's mode: it never left
  if ((flags & CDS_FULLSCREEN) == 0 || (mode->dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT)) == 0)
    return DISP_CHANGE_FAILED;
  if (!EnsureVideo()) return DISP_CHANGE_FAILED;
  for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
    SDL_DisplayMode available{};
    if (SDL_GetDisplayMode(0, i, &available) == 0 && available.w == static_cast<int>(mode->dmPelsWidth) &&
        available.h == static_cast<int>(mode->dmPelsHeight))
      return DISP_CHANGE_SUCCESSFUL;
  }
  return DISP_CHANGE_FAILED;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  constexpr std::size_t kWsprintfLimit = 1024;  // bytes, the terminating zero included
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, kWsprintfLimit, format, args);
  va_end(args);
  if (written < 0) {
    buffer[0] = '\0';
    return 0;
  }
  const int longest = static_cast<int>(kWsprintfLimit) - 1;
  return written > longest ? longest : written;
}
