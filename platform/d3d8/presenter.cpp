/*
 * Moves a finished back buffer onto the window and manages full screen through the shared display
 * modes. Compose resolves the back buffer, blits it scaled into the default framebuffer with black
 * bars where it does not reach, and, when a capture was asked for, reads the composed picture
 * back. Swap then shows that frame through the context given to Attach and runs the after-swap
 * callback. A capture set by CaptureAtNextCompose is filled by the next Compose that finds a
 * drawable and is then forgotten.
 */
#include "platform/d3d8/presenter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/d3d8/back_buffer.h"
#include "platform/d3d8/display_modes.h"
#include "platform/d3d8/gl_context.h"
#include "platform/d3d8/gl_state_cache.h"
#include "platform/diagnostics/diagnostics.h"
#include "platform/win32/termination.h"

namespace d3d8 {

namespace {

// Swaps rows pairwise from the outside in: height 4 swaps rows 0 and 3, then 1 and 2; an odd
// middle row stays put, and heights 0 or 1 do nothing.
void FlipRows(Image& image) {
  const auto rowBytes = static_cast<std::size_t>(image.width) * 4;
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
}

}  // namespace

void ReadFramebufferPixels(int width, int height, Image& image) {
  image.width = width;
  image.height = height;
  // Sizes are multiplied as size_t so a large drawable cannot overflow int.
  image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // glReadPixels fills from the bottom row up; the flip makes the image top row first.
  FlipRows(image);
}

Status Presenter::EnterFullScreen(HWND window, int width, int height, int refreshRate) {
  DisplayModes& modes = CurrentDisplayModes();
  const std::vector<DisplayModeInfo> offered = modes.Offered(window);
  // When no offered mode suits, control goes straight to covering the desktop.
  if (const auto mode = ChooseFullscreenMode(offered, width, height, refreshRate)) {
    const Status switched = modes.SwitchTo(window, *mode);
    if (switched) {
      fullScreen_ = FullScreen::ModeSwitched;
      // The mode is given back on termination only after a switch that succeeded.
      win32::UndoAtTermination([&modes, window] { modes.Leave(window); });
      return Status::Ok();
    }
    // A display that lists the mode and then refuses it (some remote and nested servers)
    // is covered at its own mode instead.
    diagnostics::Report("full screen", switched.error + "; covering the desktop at its own mode");
    modes.Leave(window);
  }
  // On failure neither fullScreen_ nor the scaling is changed.
  if (const Status covered = modes.CoverDesktop(window); !covered) return covered;
  fullScreen_ = FullScreen::Desktop;
  // The back buffer keeps its size on a larger desktop, so Fit keeps its aspect with bars.
  options_.scaling = OutputScaling::Fit;
  return Status::Ok();
}

// Only covers or uncovers the desktop; fullScreen_ and the scaling are left as they are.
Status Presenter::SetDesktopFullScreen(HWND window, bool on) {
  DisplayModes& modes = CurrentDisplayModes();
  return on ? modes.CoverDesktop(window) : modes.Leave(window);
}

bool Presenter::IsDesktopFullScreen(HWND window) { return CurrentDisplayModes().CoversDesktop(window); }

void Presenter::Attach(GlContext* context, std::function<void()> afterSwap) {
  context_ = context;
  afterSwap_ = std::move(afterSwap);
}

void Presenter::Detach() {
  context_ = nullptr;
  afterSwap_ = nullptr;
  // Dropping the pending capture keeps a later compose from writing into a Capture the caller may
  // have released.
  capture_ = nullptr;
}

void Presenter::Compose(BackBuffer& backBuffer, GlStateCache& cache, GlContext& context) {
  // Resolve comes first so the blit reads the finished picture even when there is no drawable to
  // show it.
  const GLuint source = backBuffer.Resolve(cache);
  if (!context.HasDrawable()) {
    // Without a window the queued work is still submitted; a pending capture waits for a compose
    // that has one.
    glFlush();
    return;
  }
  int drawableWidth = 0, drawableHeight = 0;
  context.DrawableSize(drawableWidth, drawableHeight);
  const int width = backBuffer.width(), height = backBuffer.height();
  const PixelRect out = OutputRectFor(options_.scaling, width, height, drawableWidth, drawableHeight);
  cache.BindReadFramebuffer(source);
  cache.BindDrawFramebuffer(0);
  // Scissor and colour mask are reset because both restrict the clear and the blit.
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
  // E.g. drawable height 1080, out.y 60, out.height 960 gives bottom 60.
  const int bottom = drawableHeight - out.y - out.height;  // GL counts rows from the bottom
  glBlitFramebuffer(0, 0, width, height, out.x, bottom, out.x + out.width, bottom + out.height,
                    GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
  if (capture_ != nullptr) {
    // The composed picture lives in the default framebuffer, so that becomes the read source.
    cache.BindReadFramebuffer(0);
    ReadFramebufferPixels(drawableWidth, drawableHeight, capture_->image);
    capture_->taken = true;
    capture_ = nullptr;
  }
}

void Presenter::Swap() {
  // Silently does nothing before Attach, without a drawable, or when the context cannot be made
  // current.
  if (context_ == nullptr || !context_->HasDrawable() || !context_->EnsureCurrent()) return;
  context_->SwapBuffers();
  if (afterSwap_) afterSwap_();
}

}  // namespace d3d8
