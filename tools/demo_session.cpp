/*
 * Prepares a rendering command: it enters the optional root, turns message boxes into lines on
 * standard error, hands the device over, applies the size, anisotropy and FPS choices, then starts
 * the demo. Each failure prints one "orchard COMMAND:" line and returns false.
 */
#include "tools/demo_session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "scenes/demo_run.h"

namespace orchard {

bool StartDemoSession(std::string_view command, const SessionOptions& options,
                      std::unique_ptr<RenderDevice> device) {
  // The folder change comes before StartDemo, so the demo's relative data names resolve against
  // the chosen root.
  if (options.root && chdir(options.root->c_str()) != 0) {
    std::fprintf(stderr, "orchard %.*s: cannot enter %s: %s\n", static_cast<int>(command.size()),
                 command.data(), options.root->c_str(), std::strerror(errno));
    return false;
  }
  // Warnings become lines on standard error: a tool never waits for a click.
  win32::SetMessageBoxHandler([](const char* text, const char* caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    // Answering IDOK lets the caller go on as if the box had been confirmed.
    return IDOK;
  });

  // The device must be in place before StartDemo creates its resources on it.
  UseRenderDevice(std::move(device));
  DisplaySettingsRecord settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.anisotropic = options.anisotropic;
  ApplyDisplayChoices(options.window, settings, options.showFps);
  if (FAILED(StartDemo())) {
    std::fprintf(stderr, "orchard %.*s: the rendering device could not be created\n",
                 static_cast<int>(command.size()), command.data());
    return false;
  }
  return true;
}

}  // namespace orchard
