// orchard frame: the demo rendered head-less at given times, one PNG file per time.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/d3d8/gl_device.h"
#include "scenes/frame_driver.h"
#include "scenes/scenes.h"
#include "tools/args.h"
#include "tools/command.h"
#include "tools/demo_session.h"
#include "tools/png_writer.h"

namespace orchard {

// The options of the frame command; its operands are the times to render.
const CommandTable kFrameTable{
    .name = "frame",
    .description =
    "Creates the OpenGL device off-screen (no display needed), loads the assets and renders\n"
    "the frame of each time T (milliseconds of the demo clock) as a run shows it at that\n"
    "moment, then writes the back buffer as a PNG file: OUT.png for one time, OUT-T.png for\n"
    "each of several. The same arguments always give the same files. Warnings go to\n"
    "standard error.\n",
    .options = {option::Root(), option::Size("800x600"),
     option::ShowFps("(it reads 0: a single frame has no rate)"),
     option::Output("OUT.png", "the file to write")},
    .operands = option::Times(),
};

// Joins the command's name and one-line summary to RunFrame.
const Command kFrameCommand{
    "frame", "render the demo head-less at the given times and write PNG files", RunFrame};

namespace {

// Where the picture of time t goes: OUT.png itself for one time, OUT-t.png for several.
std::string OutputFor(const std::string& output, std::int32_t t, bool several) {
  if (!several) return output;
  std::string stem = output;
  // Only a lower-case ".png" ending is cut: "shot.png" and "shot" both give "shot-1500.png" for t
  // = 1500, and a bare ".png" becomes ".png-1500.png".
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
  return stem + "-" + std::to_string(t) + ".png";
}

}  // namespace

// Starts one head-less session, then renders and writes each time in the order given; the first
// failure stops the run, and files already written stay.
int RunFrame(std::span<const std::string_view> args) {
  const ReadOutcome read = ReadCommandLine(kFrameTable, args);
  if (!read.value) return read.exitCode;
  const CommandLine& parsed = *read.value;
  const std::string output = *parsed.Text("output");
  const std::vector<std::int32_t>& times = parsed.times;
  SessionOptions options;
  options.root = parsed.Text("root");
  options.showFps = parsed.Has("show-fps");
  if (const auto size = parsed.SizeOf("size")) {
    options.width = size->width;
    options.height = size->height;
  }

  // `gl` keeps access to the OpenGL device for reading back the frame after ownership moves into
  // the session.
  auto device = std::make_unique<d3d8::OpenGlDevice>();
  d3d8::OpenGlDevice* gl = device.get();
  if (!StartDemoSession("frame", options, std::move(device))) return kExitFailure;

  // One picture is refilled for every time, not made anew.
  d3dx::Image picture;
  for (std::int32_t t : times) {
    // Each frame as a run reaching its time shows it, whatever was rendered before.
    RestoreSceneStateAt(t);
    RenderFrame(t);
    // Numbered names are chosen by the count of times, so a single time writes OUT exactly.
    const std::string file = OutputFor(output, t, times.size() > 1);
    // A failed read-back becomes a failure naming the file that would have been written.
    const Status written = gl->ReadBackBuffer(picture) ? WritePng(file, picture, false)
                                                       : Status::Failure("cannot read back the frame for " + file);
    if (!written) {
      std::fprintf(stderr, "orchard frame: %s\n", written.error.c_str());
      return kExitFailure;
    }
  }
  return kExitOk;
}

}  // namespace orchard
