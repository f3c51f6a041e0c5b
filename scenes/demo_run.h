// What a front end does with the demo, in a few verbs: the program's own main loop, and the
// tools that play, capture, render or trace it. None of them writes the run state itself.
#pragma once

#include <cstdint>

#include "render/run_state.h"

// The choices the settings dialog would have made, and the window the device goes on (null:
// a device without a window, as the head-less tools use), taken before the device is made.
void ApplyDisplayChoices(HWND window, const DisplaySettingsRecord& settings, bool showFrameRate);

// The device on those choices (InitD3D), then the assets (LoadAssets): E_FAIL when no
// device could be made, after which nothing was loaded.
HRESULT StartDemo();

// One turn of the frame loop: the frame of DemoClock t, counted for the frame rate.
void RunFrameAt(std::int32_t t);

// The once-a-second step: the frames counted since the last step become the rate that the
// frame-rate text shows, and the count starts again. Returns that rate.
std::int32_t StepFrameRate();
