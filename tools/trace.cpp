// orchard trace: every device call the demo makes for a list of times, as JSON Lines.
#include <cstdio>
#include <vector>

#include "platform/win32/win32.h"
#include "platform/d3d8/recording_device.h"
#include "scenes/frame_driver.h"
#include "tools/args.h"
#include "tools/command.h"
#include "tools/demo_session.h"
#include "tools/standard_output.h"

namespace orchard {

const CommandTable kTraceTable{
    .name = "trace",
    .description =
    "Creates the device and loads the assets on the recording device, then renders a frame\n"
    "for each time T (milliseconds of the demo clock, in the order given, in one process, so\n"
    "state that lives across frames evolves as in a run) and prints one JSON object per\n"
    "device call on standard output. Warnings go to standard error.\n",
    .options = {option::Root(), option::ShowFps()},
    .operands = option::Times(),
};

const Command kTraceCommand{
    "trace", "print every device call of the demo at the given times, as JSON Lines", RunTrace};

int RunTrace(std::span<const std::string_view> args) {
  const ReadOutcome read = ReadCommandLine(kTraceTable, args);
  if (!read.value) return read.exitCode;
  const CommandLine& parsed = *read.value;
  const std::vector<std::int32_t>& times = parsed.times;

  // Each recorded call arrives as one line of JSON. Writing it with a newline to stdout makes the
  // JSON Lines output.
  auto device = std::make_unique<RecordingDevice>([](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  // The raw pointer is taken before the device moves into the session; the quit observer and the
  // frame loop both use it.
  RecordingDevice* recorder = device.get();
  // Quit requests from the demo go to the recorder, so they appear in the trace among the device
  // calls.
  win32::SetQuitObserver([recorder](int code) { recorder->RecordPostQuitMessage(code); });

  SessionOptions options;
  options.root = parsed.Text("root");
  options.showFps = parsed.Has("show-fps");
  if (!StartDemoSession("trace", options, std::move(device))) return kExitFailure;

  // RecordFrame(t) comes before RenderFrame(t), so the calls of each frame follow the mark of its
  // time. Nothing is restored between times.
  for (std::int32_t t : times) {
    recorder->RecordFrame(t);
    RenderFrame(t);
  }
  // Write failures on stdout during the loop come to light only here, through the final flush and
  // its error check.
  return StandardOutputWritten("trace") ? kExitOk : kExitFailure;
}

}  // namespace orchard
