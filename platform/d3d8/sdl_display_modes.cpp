// The real display through SDL. SDL switches the mode only for a window in exclusive full
// screen (SDL_WINDOW_FULLSCREEN) and gives the desktop's mode back when the window leaves
// it, is destroyed, or SDL quits.
#include <SDL.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/d3d8/display_modes.h"

namespace d3d8 {

namespace {

SDL_Window* NativeWindowOf(HWND window) {
  return window != nullptr ? static_cast<SDL_Window*>(win32::NativeWindow(window)) : nullptr;
}

Status SdlFailure(const char* what) { return Status::Failure(std::string(what) + ": " + SDL_GetError()); }

class SdlDisplayModes final : public DisplayModes {
 public:
  std::vector<DisplayModeInfo> Offered(HWND window) override {
    std::vector<DisplayModeInfo> modes;
    SDL_Window* sdl = NativeWindowOf(window);
    const int display = sdl != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(sdl)) : 0;
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
      SDL_DisplayMode mode{};
      if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate, i});
    }
    return modes;
  }

  Status SwitchTo(HWND window, const DisplayModeInfo& wanted) override {
    SDL_Window* sdl = NativeWindowOf(window);
    if (sdl == nullptr) return Status::Failure("no window to make full screen");
    const int display = std::max(0, SDL_GetWindowDisplayIndex(sdl));
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, wanted.index, &mode) != 0) return SdlFailure("the display mode is gone");
    Remember(window, sdl);
    if (SDL_SetWindowDisplayMode(sdl, &mode) != 0) return SdlFailure("cannot choose the display mode");
    if (SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) != 0) return SdlFailure("cannot switch the display mode");
    return Status::Ok();
  }

  Status CoverDesktop(HWND window) override {
    SDL_Window* sdl = NativeWindowOf(window);
    if (sdl == nullptr) return Status::Failure("no window to make full screen");
    if (CoversDesktop(window)) return Status::Ok();
    Remember(window, sdl);
    // Without a window manager (a bare X server) nothing would resize the window for
    // SDL's full screen; covering the display first makes it so everywhere.
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(sdl)), &bounds) == 0) {
      SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
      SDL_SetWindowSize(sdl, bounds.w, bounds.h);
    }
    if (SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return SdlFailure("cannot cover the desktop");
    return Status::Ok();
  }

  Status Leave(HWND window) override {
    SDL_Window* sdl = NativeWindowOf(window);
    if (sdl == nullptr) return Status::Ok();  // gone, and SDL gave the mode back with it
    if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) == 0) return Status::Ok();
    if (SDL_SetWindowFullscreen(sdl, 0) != 0) return SdlFailure("cannot leave full screen");
    if (const auto place = places_.find(window); place != places_.end()) {
      SDL_SetWindowSize(sdl, place->second.w, place->second.h);
      SDL_SetWindowPosition(sdl, place->second.x, place->second.y);
      places_.erase(place);
    }
    return Status::Ok();
  }

  bool CoversDesktop(HWND window) override {
    SDL_Window* sdl = NativeWindowOf(window);
    return sdl != nullptr &&
           (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  }

 private:
  // Where a window was before it went full screen, to go back there.
  void Remember(HWND window, SDL_Window* sdl) {
    if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0) return;
    SDL_Rect place{};
    SDL_GetWindowPosition(sdl, &place.x, &place.y);
    SDL_GetWindowSize(sdl, &place.w, &place.h);
    places_[window] = place;
  }

  std::map<HWND, SDL_Rect> places_;
};

DisplayModes*& StoodIn() {
  static DisplayModes* modes = nullptr;
  return modes;
}

}  // namespace

DisplayModes& CurrentDisplayModes() {
  static SdlDisplayModes real;
  return StoodIn() != nullptr ? *StoodIn() : real;
}

void UseDisplayModes(DisplayModes* modes) { StoodIn() = modes; }

}  // namespace d3d8
