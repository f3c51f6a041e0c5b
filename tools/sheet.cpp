// orchard sheet: frames of the demo at several times on one contact sheet, each with its time.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/d3d8/gl_device.h"
#include "scenes/frame_driver.h"
#include "scenes/scenes.h"
#include "tools/args.h"
#include "tools/command.h"
#include "tools/contact_sheet.h"
#include "tools/demo_session.h"
#include "tools/png_writer.h"

namespace orchard {

// The bounds of --cols, 1 to 64, are declared here; RunSheet uses the value, or 4, without another
// check.
const CommandTable kSheetTable{
    .name = "sheet",
    .description =
    "Creates the OpenGL device off-screen, loads the assets and renders the frame of each\n"
    "time T (milliseconds of the demo clock) as `orchard frame` does, then lays the frames\n"
    "out in a grid, in the order given, with each time written under its frame.\n",
    .options = {option::Root(), option::Size("320x240", "of each frame"),
     WholeOption("cols", "N", 1, 64, "frames per row (default: 4)"),
     option::Output("SHEET.png", "the PNG file to write")},
    .operands = option::Times("a whole number of milliseconds"),
};

const Command kSheetCommand{"sheet", "render the demo at several times onto one contact sheet (PNG)", RunSheet};

namespace {

// For example, 12500 gives "12500 ms  (12.5 s)". 64 bytes hold this for any 32-bit time.
std::string Caption(std::int32_t t) {
  char text[64];
  std::snprintf(text, sizeof text, "%d ms  (%.1f s)", t, t / 1000.0);
  return text;
}

}  // namespace

int RunSheet(std::span<const std::string_view> args) {
  const ReadOutcome read = ReadCommandLine(kSheetTable, args);
  if (!read.value) return read.exitCode;
  const CommandLine& parsed = *read.value;
  const std::string output = *parsed.Text("output");
  const std::vector<std::int32_t>& times = parsed.times;
  SessionOptions options;
  options.root = parsed.Text("root");
  const Size size = parsed.SizeOf("size").value_or(Size{320, 240});
  options.width = size.width;
  options.height = size.height;
  const int columns = parsed.Whole("cols").value_or(4);

  auto device = std::make_unique<d3d8::OpenGlDevice>();
  // The raw pointer is taken before the move, since device is empty afterwards; it is used to read
  // back each frame.
  d3d8::OpenGlDevice* gl = device.get();
  if (!StartDemoSession("sheet", options, std::move(device))) return kExitFailure;

  std::vector<d3dx::Image> frames;
  std::vector<std::string> captions;
  for (std::int32_t t : times) {
    // Scene state is set for t before each frame, where trace lets state carry from one time to
    // the next.
    RestoreSceneStateAt(t);
    RenderFrame(t);
    d3dx::Image frame;
    // A failed read stops the whole command, and no partial sheet is written.
    if (!gl->ReadBackBuffer(frame)) {
      std::fprintf(stderr, "orchard sheet: cannot read the frame at %d\n", t);
      return kExitFailure;
    }
    frames.push_back(std::move(frame));
    // Captions are kept in step with frames, so index i of both belongs to the i-th time given.
    captions.push_back(Caption(t));
  }
  // false drops the alpha, so the sheet is written as an RGB PNG.
  if (const Status written = WritePng(output, ContactSheet(frames, captions, columns), false); !written) {
    std::fprintf(stderr, "orchard sheet: %s\n", written.error.c_str());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace orchard
