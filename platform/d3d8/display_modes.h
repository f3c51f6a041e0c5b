// The display's modes as the presenter sees them: what the display offers, a window made
// full screen at one of them or at the desktop's own mode, and back. Everything that puts
// a window in full screen goes through here, so a test can stand a fake display in for the
// real one and see every switch and every restore.
#pragma once

#include <vector>

#include "platform/d3d8/display_mode_choice.h"
#include "platform/diagnostics/result.h"
#include "platform/win32/win32.h"

namespace d3d8 {

class DisplayModes {
 public:
  virtual ~DisplayModes() = default;

  // The modes of the display the window is on.
  virtual std::vector<DisplayModeInfo> Offered(HWND window) = 0;
  // Exclusive full screen: the display switched to `mode`, the window covering it.
  virtual Status SwitchTo(HWND window, const DisplayModeInfo& mode) = 0;
  // Full screen at the desktop's own mode: no switch, the window covering the display.
  virtual Status CoverDesktop(HWND window) = 0;
  // Back to a window where it was before; the desktop's mode back if it was switched.
  virtual Status Leave(HWND window) = 0;
  virtual bool CoversDesktop(HWND window) = 0;
};

// SDL's display, unless a test has put another in place.
DisplayModes& CurrentDisplayModes();
// Stands `modes` in for the real display (null: the real one again). Not owned.
void UseDisplayModes(DisplayModes* modes);

}  // namespace d3d8
