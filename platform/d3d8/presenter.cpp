#include "platform/d3d8/presenter.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/d3d8/back_buffer.h"
#include "platform/d3d8/display_mode_choice.h"
#include "platform/d3d8/gl_context.h"
#include "platform/d3d8/gl_state_cache.h"

namespace d3d8 {

namespace {

void FlipRows(Image& image) {
  const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
}

SDL_Window* NativeWindowOf(HWND window) {
  return window != nullptr ? static_cast<SDL_Window*>(win32::NativeWindow(window)) : nullptr;
}

}  // namespace

void ReadFramebufferPixels(int width, int height, Image& image) {
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  FlipRows(image);
}

Status Presenter::EnterExclusiveFullScreen(SDL_Window* window, int width, int height, int refreshRate) {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  std::vector<DisplayModeInfo> modes;
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate, i});
  }
  const auto chosen = ChooseFullscreenMode(modes, width, height, refreshRate);
  if (!chosen)
    return Status::Failure("the display offers no " + std::to_string(width) + " x " + std::to_string(height) + " mode");
  SDL_DisplayMode mode{};
  if (SDL_GetDisplayMode(display, chosen->index, &mode) != 0 || SDL_SetWindowDisplayMode(window, &mode) != 0 ||
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
    return Status::Failure(std::string("cannot switch the display mode: ") + SDL_GetError());
  return Status::Ok();
}

bool Presenter::SetDesktopFullScreen(HWND window, bool on) {
  SDL_Window* sdl = NativeWindowOf(window);
  if (sdl == nullptr) return false;
  if (on == IsDesktopFullScreen(window)) return true;
  if (on) {
    Place place;
    SDL_GetWindowPosition(sdl, &place.x, &place.y);
    SDL_GetWindowSize(sdl, &place.width, &place.height);
    windowedPlace_ = place;
    // Without a window manager (a bare X server) nothing would resize the window for
    // SDL's full screen; covering the display first makes it so everywhere.
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(sdl)), &display) == 0) {
      SDL_SetWindowPosition(sdl, display.x, display.y);
      SDL_SetWindowSize(sdl, display.w, display.h);
    }
    return SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  }
  if (SDL_SetWindowFullscreen(sdl, 0) != 0) return false;
  if (windowedPlace_) {
    SDL_SetWindowSize(sdl, windowedPlace_->width, windowedPlace_->height);
    SDL_SetWindowPosition(sdl, windowedPlace_->x, windowedPlace_->y);
  }
  return true;
}

bool Presenter::IsDesktopFullScreen(HWND window) {
  SDL_Window* sdl = NativeWindowOf(window);
  return sdl != nullptr &&
         (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Presenter::Attach(GlContext* context, std::function<void()> afterSwap) {
  context_ = context;
  afterSwap_ = std::move(afterSwap);
}

void Presenter::Detach() {
  context_ = nullptr;
  afterSwap_ = nullptr;
  capture_ = nullptr;
}

void Presenter::Compose(BackBuffer& backBuffer, GlStateCache& cache, GlContext& context) {
  const GLuint source = backBuffer.Resolve(cache);
  if (!context.HasDrawable()) {
    glFlush();
    return;
  }
  int drawableWidth = 0, drawableHeight = 0;
  context.DrawableSize(drawableWidth, drawableHeight);
  const int width = backBuffer.width(), height = backBuffer.height();
  const PixelRect out = OutputRectFor(options_.scaling, width, height, drawableWidth, drawableHeight);
  cache.BindReadFramebuffer(source);
  cache.BindDrawFramebuffer(0);
  cache.Enable(GL_SCISSOR_TEST, false);
  cache.ColorMask(true, true, true, true);
  if (out.width != drawableWidth || out.height != drawableHeight) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // the bars
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Whole factors and equal sizes keep every pixel sharp; anything else is filtered.
  const bool exact = (out.width == width && out.height == height) ||
                     (options_.scaling == OutputScaling::Integer && out.width % width == 0 &&
                      out.height % height == 0);
  const int bottom = drawableHeight - out.y - out.height;  // GL counts rows from the bottom
  glBlitFramebuffer(0, 0, width, height, out.x, bottom, out.x + out.width, bottom + out.height,
                    GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
  if (capture_ != nullptr) {
    cache.BindReadFramebuffer(0);
    ReadFramebufferPixels(drawableWidth, drawableHeight, capture_->image);
    capture_->taken = true;
    capture_ = nullptr;
  }
}

void Presenter::Swap() {
  if (context_ == nullptr || !context_->HasDrawable() || !context_->EnsureCurrent()) return;
  context_->SwapBuffers();
  if (afterSwap_) afterSwap_();
}

}  // namespace d3d8
