/*
 * Gives front ends the main loop's steps as functions. Choices are applied first; StartDemo then
 * calls ReadAssetsAhead, InitD3D and LoadAssets in that order. RunFrameAt sets DemoClock before
 * rendering and counts the frame afterwards.
 */
#include "scenes/demo_run.h"

#include "render/assets.h"
#include "render/display_device.h"
#include "scenes/frame_driver.h"

void ApplyDisplayChoices(HWND window, const DisplaySettingsRecord& settings, bool showFrameRate) {
  MainWindow = window;
  DisplaySettings = settings;
  showFps = showFrameRate;
}

HRESULT StartDemo() {
  ReadAssetsAhead();
  if (FAILED(InitD3D(DisplaySettings))) return E_FAIL;
  LoadAssets();
  return S_OK;
}

void RunFrameAt(std::int32_t t) {
  DemoClock = t;
  RenderFrame(t);
  ++FrameCounter;
}

std::int32_t StepFrameRate() {
  FpsValue = FrameCounter;
  FrameCounter = 0;
  return FpsValue;
}
