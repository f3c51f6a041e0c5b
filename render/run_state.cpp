/*
 * Definitions of the run state, each starting as the header's record defaults or empty.
 */
#include "render/run_state.h"

DisplaySettingsRecord DisplaySettings;
bool showFps = false;
HWND MainWindow = nullptr;
std::int32_t DemoClock = 0;
std::int32_t FrameCounter = 0;
std::int32_t FpsValue = 0;
