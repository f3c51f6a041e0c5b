// The run's state that every floor of the demo reads: the display choices, the main window
// and the frame rate. It lives for the whole run; the comment on each global says who
// writes it. Front ends other than the program's own start-up and main loop change it only
// through the verbs of scenes/demo_run.h.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

// The display choices of the settings dialog, passed by value to InitD3D.
struct DisplaySettingsRecord {
  std::int32_t height = 600;
  std::int32_t width = 800;
  bool fullscreen = false;
  bool fsaa = false;
  bool anisotropic = false;
};

extern DisplaySettingsRecord DisplaySettings;  // WinMain sets 800 x 600; START writes it
extern bool showFps;                           // START writes it; RenderFrame reads it
extern HWND MainWindow;                        // WinMain; the device window of InitD3D
extern std::int32_t DemoClock;                 // the main loop, once per frame
extern std::int32_t FrameCounter;              // the main loop counts; WM_TIMER resets
extern std::int32_t FpsValue;                  // WM_TIMER; RenderFrame shows it
