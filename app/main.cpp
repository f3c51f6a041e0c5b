// quiet-orchard: the demo. It reads no command line; the data is found under Data/ in the
// current working directory.
#include <cstdio>
#include <memory>

#include "app/win_main.h"
#include "platform/d3d8/device.h"
#include "platform/d3d8/gl_device.h"
#include "resources/program_resources.h"

int main() {
  // Without a display the demo would play unseen for its whole length (SDL falls back to a
  // surface nobody sees), so it says why and ends before anything is loaded or heard.
  if (const Status display = win32::CheckDisplay(); !display) {
    std::fprintf(stderr, "quiet-orchard: %s\n", display.error.c_str());
    return 1;
  }
  resources::RegisterProgramResources();
  UseRenderDevice(d3d8::CreateOpenGlDevice());
  return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
}
