// The presenter: how a finished back buffer reaches the screen, as a swap chain does. It
// owns everything between the device's picture and the window: full screen (the mode switch
// of a full-screen device, and full screen on the desktop's own mode, through the display
// modes of display_modes.h), the back buffer's
// scaling into the window's framebuffer, vsync, and reading the composed picture back for
// a capture. A device's Present composes and swaps; a front end that paces frames itself
// asks to swap on its own (`ownerSwaps`) and calls Swap when the frame's moment has come.
#pragma once

#include <functional>
#include <optional>

#include "platform/d3d8/image.h"
#include "platform/d3d8/output_scaling.h"
#include "platform/diagnostics/result.h"
#include "platform/win32/win32.h"

namespace d3d8 {

class BackBuffer;
class GlContext;
class GlStateCache;

class Presenter {
 public:
  struct Options {
    OutputScaling scaling = OutputScaling::Stretch;
    // The back buffer follows the window: it is rendered at RenderSizeFor(scaling, drawable)
    // and made again at the swap after the drawable changes size (a resized window, full
    // screen toggled, another screen's pixel density), instead of keeping the size of the
    // presentation parameters.
    bool followDrawable = false;
    std::optional<bool> vsync;  // unset: full screen waits for the retrace, a window does not
    // Samples per pixel, 0 for none, in place of the presentation parameters' choice; more
    // than the driver offers gives what it offers. Unset: as the parameters say.
    std::optional<int> samples;
    // Present composes only; the owner of the device calls Swap.
    bool ownerSwaps = false;
  };

  // The composed picture of the window, top row first, as the next compose leaves it.
  struct Capture {
    Image image;
    bool taken = false;
  };

  // Take effect when the device is created.
  void SetOptions(const Options& options) { options_ = options; }
  const Options& options() const { return options_; }

  // Full screen on the desktop's own mode (no mode switch), or back to the window's place.
  Status SetDesktopFullScreen(HWND window, bool on);
  static bool IsDesktopFullScreen(HWND window);

  // Full screen for a device whose back buffer is width x height: the display switched to
  // that size, at the refresh rate asked for where it is offered, else the nearest. A
  // display that lacks the size is not switched: the window covers it at the desktop's own
  // mode and the back buffer is scaled in with 4:3 kept and black bars (Direct3D would fail
  // the device instead, and with it the most common choice of the settings dialog). A
  // switched mode is given back however the process ends.
  enum class FullScreen { None, ModeSwitched, Desktop };
  Status EnterFullScreen(HWND window, int width, int height, int refreshRate);
  FullScreen fullScreen() const { return fullScreen_; }

  // The next compose also copies the window's framebuffer, after the back buffer was scaled
  // into it and before the swap, into *capture.
  void CaptureAtNextCompose(Capture* capture) { capture_ = capture; }

  // The back buffer scaled into the window's framebuffer, bars cleared; nothing without a
  // window.
  void Compose(BackBuffer& backBuffer, GlStateCache& cache, GlContext& context);
  // Shows the composed frame (waiting for the retrace with vsync). Nothing without a window.
  void Swap();

  // ---- for the device ----------------------------------------------------------------------
  // `afterSwap` lets a back buffer that follows the window be made again before the next
  // frame is drawn.
  void Attach(GlContext* context, std::function<void()> afterSwap);
  void Detach();

 private:
  Options options_;
  FullScreen fullScreen_ = FullScreen::None;
  GlContext* context_ = nullptr;  // the device's, while it lives
  std::function<void()> afterSwap_;
  Capture* capture_ = nullptr;
};

// Reads the bound read framebuffer's width x height pixels, top row first.
void ReadFramebufferPixels(int width, int height, Image& image);

}  // namespace d3d8
