// orchard bench: how long the OpenGL device takes per frame of the demo, off-screen,
// against a floor of frames that only clear and present.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d8/gl_device.h"
#include "render/display_device.h"
#include "scenes/frame_driver.h"
#include "scenes/scenes.h"
#include "tools/args.h"
#include "tools/command.h"
#include "tools/demo_session.h"
#include "tools/file_writer.h"
#include "tools/standard_output.h"

namespace orchard {

// The defaults named in the help (300 frames, a 17 ms step) are applied in RunBench with value_or,
// not by this table, so a change to one must be made in both places.
const CommandTable kBenchTable{
    .name = "bench",
    .description =
    "Creates the OpenGL device off-screen, loads the assets, renders a warm-up, then times\n"
    "frames, waiting for the GL to finish each one so that the time is the real cost: N frames\n"
    "spread evenly over the whole timeline, or with --from the consecutive frames of one\n"
    "stretch (--from MS --to MS --step MS, e.g. 1/60 s steps over the heaviest shot). Each\n"
    "frame's time is split into the CPU time of applying state and uploading uniforms, of\n"
    "submitting draws, and the wait for the GL to finish. The floor is the same number of\n"
    "frames that only clear and present, on the same context. Prints one JSON line:\n"
    "  {\"size\":\"800x600\",\"from\":…,\"to\":…,\"frames\":N,\"median_ms\":…,\"p95_ms\":…,\n"
    "   \"fps\":…,\"state_ms\":…,\"submit_ms\":…,\"wait_ms\":…,\"draws\":…,\"triangles\":…,\n"
    "   \"floor_median_ms\":…,\"floor_p95_ms\":…,\"ratio\":median_ms/floor_median_ms}\n"
    "where state_ms, submit_ms, wait_ms, draws and triangles (those submitted to the GL) are\n"
    "medians per frame. --per-frame FILE also writes every frame's figures, a line each, as\n"
    "tab-separated columns under a header line, to find the shots where the time goes.\n",
    .options = {option::Root(), option::Size("800x600"),
                WholeOption("frames", "N", 1, 1000000, "frames spread over the timeline (default: 300)"),
                ValueOption("from", ValueType::Time, "MS", "the first frame of a stretch"),
                ValueOption("to", ValueType::Time, "MS", "the end of the stretch, not included"),
                WholeOption("step", "MS", 1, 294000, "milliseconds between frames of the stretch (default: 17)"),
                ValueOption("per-frame", ValueType::Path, "FILE", "write each frame's figures to FILE (tab-separated)"),
                FlagOption("whole-meshes", "submit every triangle of each drawn subset, also the parts of a mesh\n"
                                           "wholly outside the view (to compare)")},
};

const Command kBenchCommand{
    "bench", "time the demo's frames on the OpenGL device off-screen, as one JSON line", RunBench};

namespace {

using Clock = std::chrono::steady_clock;

// Both fields are in milliseconds and stay zero when there were no times.
struct Timing {
  double median = 0;
  double p95 = 0;
};

// Nearest-rank percentiles of the frame times, in milliseconds.
Timing Summarise(std::vector<double> times) {
  if (times.empty()) return {};
  std::sort(times.begin(), times.end());
  auto rank = [&](double percent) {
    // The rank is ceil(p/100 * n), with 0.999999 standing in for the ceiling: with 10 times, p95
    // gives rank 10 (the largest) and p50 gives rank 5 (the lower of the two middle values). The
    // clamp keeps the rank at least 1, so the index never goes below zero.
    const auto index = static_cast<std::size_t>(percent / 100.0 * static_cast<double>(times.size()) + 0.999999);
    return times[std::clamp<std::size_t>(index, 1, times.size()) - 1];
  };
  return {rank(50), rank(95)};
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What one timed frame cost.
struct FrameFigures {
  std::int32_t time = 0;  // the demo clock it shows
  // frameMs runs from the start of the frame's work to the end of Finish, and waitMs is its part
  // after submission; stateMs and submitMs come from the device's CostSplit.
  double frameMs = 0, stateMs = 0, submitMs = 0, waitMs = 0;
  int draws = 0;
  std::size_t triangles = 0;
};

// One column of the frames' figures, for its median and p95.
template <typename Value>
std::vector<double> Column(std::span<const FrameFigures> frames, Value FrameFigures::*member) {
  // The pointer to member picks one field and every value becomes a double, so the int draws and
  // size_t triangles share Summarise with the times.
  std::vector<double> column;
  column.reserve(frames.size());
  for (const FrameFigures& f : frames) column.push_back(static_cast<double>(f.*member));
  return column;
}

// A line per frame under a header: tab-separated, for a spreadsheet or a plot.
std::string PerFrameTable(std::span<const FrameFigures> frames) {
  std::string table = "time_ms\tframe_ms\tstate_ms\tsubmit_ms\twait_ms\tdraws\ttriangles\n";
  char line[160];
  for (const FrameFigures& f : frames) {
    std::snprintf(line, sizeof line, "%d\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%zu\n", f.time, f.frameMs, f.stateMs,
                  f.submitMs, f.waitMs, f.draws, f.triangles);
    table += line;
  }
  return table;
}

}  // namespace

// Reads the options, builds the times, starts the session and warms up. It then times the frames
// with cost measuring on and the floor with it off, writes the per-frame file if asked, and prints
// the JSON line.
int RunBench(std::span<const std::string_view> args) {
  const ReadOutcome read = ReadCommandLine(kBenchTable, args);
  if (!read.value) return read.exitCode;
  const CommandLine& parsed = *read.value;
  SessionOptions options;
  options.root = parsed.Text("root");
  if (const auto size = parsed.SizeOf("size")) {
    options.width = size->width;
    options.height = size->height;
  }
  // The times to render: a stretch of consecutive frames, or N spread over the timeline.
  std::vector<std::int32_t> times;
  const auto from = parsed.Time("from");
  if (from) {
    // Without --to a stretch lasts one second after --from, at 17 ms steps unless --step is given.
    const std::int32_t to = parsed.Time("to").value_or(*from + 1000);
    const int step = parsed.Whole("step").value_or(17);
    if (to <= *from) return UsageError("bench", "--to must come after --from");
    // t is 64-bit, so adding the step cannot overflow before the test; from 1000 to 1100 at step
    // 17 gives 1000, 1017, 1034, 1051, 1068 and 1085.
    for (std::int64_t t = *from; t < to; t += step) times.push_back(static_cast<std::int32_t>(t));
  } else {
    // --to and --step mean nothing for spread frames, so they are refused rather than ignored.
    if (parsed.Has("to") || parsed.Has("step")) return UsageError("bench", "--to and --step need --from");
    const int frames = parsed.Whole("frames").value_or(300);
    // The product is taken in 64 bits; with 300 frames the times are i * kDemoEnd / 300, evenly
    // spaced from 0 and all before kDemoEnd.
    for (int i = 0; i < frames; ++i)
      times.push_back(static_cast<std::int32_t>(static_cast<std::int64_t>(i) * kDemoEnd / frames));
  }
  const int frames = static_cast<int>(times.size());

  auto device = std::make_unique<d3d8::OpenGlDevice>();
  // A raw pointer is kept because the owning pointer is moved into the session; the GL-only calls
  // below go through it.
  d3d8::OpenGlDevice* gl = device.get();
  if (!StartDemoSession("bench", options, std::move(device))) return kExitFailure;
  // Clusters outside the view are culled unless --whole-meshes is given.
  gl->CullClustersOutsideView(!parsed.Has("whole-meshes"));

  auto renderAt = [&](std::int32_t t) {
    RestoreSceneStateAt(t);
    RenderFrame(t);
    // Each warm-up frame waits for the GL, so none of its work spills into the timed frames.
    gl->Finish();
  };
  // Warm-up: one pass over the timeline at a coarse step, so that shader variants and
  // uploads are made before anything is timed.
  for (int i = 0; i < 30; ++i) renderAt(static_cast<std::int32_t>(i * (kDemoEnd / 30)));

  // A stretch starts where a run that reached it would be; its frames then follow on.
  if (from) RestoreSceneStateAt(*from);
  std::vector<FrameFigures> figures(times.size());
  // TakeCosts is called once here and its result dropped before the first timed frame, so each
  // later call pairs with one frame.
  gl->MeasureCosts(true);
  gl->TakeCosts();
  for (std::size_t i = 0; i < times.size(); ++i) {
    const auto start = Clock::now();
    // Spread frames are far apart and each restores its own state; a stretch was restored once
    // before the loop, and each of its frames carries the state on to the next.
    if (!from) RestoreSceneStateAt(times[i]);
    RenderFrame(times[i]);
    // The gap between this point and the end of Finish is waitMs.
    const auto submitted = Clock::now();
    gl->Finish();
    const auto finished = Clock::now();
    const d3d8::OpenGlDevice::CostSplit split = gl->TakeCosts();
    figures[i] = {times[i], Milliseconds(finished - start), split.stateMs, split.submitMs,
                  Milliseconds(finished - submitted), split.draws, split.triangles};
  }
  // Measuring is off for the floor, so its frames are timed without it.
  gl->MeasureCosts(false);
  std::vector<double> floorTimes(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const auto start = Clock::now();
    // Clearing target and depth, an empty scene and a present make the least a frame costs on this
    // same context.
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000080, 1.0f, 0);
    Device->BeginScene();
    Device->EndScene();
    Device->Present(nullptr, nullptr, nullptr, nullptr);
    gl->Finish();
    floorTimes[static_cast<std::size_t>(i)] = Milliseconds(Clock::now() - start);
  }

  // The per-frame file is written before the JSON; if it cannot be written the command fails
  // without printing the line.
  if (const auto perFrame = parsed.Text("per-frame")) {
    const std::string table = PerFrameTable(figures);
    const Status written =
        WriteWholeFile(*perFrame, {{reinterpret_cast<const std::uint8_t*>(table.data()), table.size()}});
    if (!written) {
      std::fprintf(stderr, "orchard bench: %s\n", written.error.c_str());
      return kExitFailure;
    }
  }

  const Timing frame = Summarise(Column(figures, &FrameFigures::frameMs));
  const Timing floor = Summarise(floorTimes);
  // "from" and "to" are the first and last frame times rendered, not --to. times is never empty,
  // because frames is at least 1 and a stretch needs --to after --from. fps and ratio print 0 when
  // a median is 0.
  std::printf(
      "{\"size\":\"%dx%d\",\"from\":%d,\"to\":%d,\"frames\":%d,\"median_ms\":%.3f,\"p95_ms\":%.3f,"
      "\"fps\":%.1f,\"state_ms\":%.3f,\"submit_ms\":%.3f,\"wait_ms\":%.3f,\"draws\":%.0f,\"triangles\":%.0f,"
      "\"floor_median_ms\":%.3f,\"floor_p95_ms\":%.3f,\"ratio\":%.2f}\n",
      options.width, options.height, times.front(), times.back(), frames, frame.median, frame.p95,
      frame.median > 0 ? 1000.0 / frame.median : 0.0, Summarise(Column(figures, &FrameFigures::stateMs)).median,
      Summarise(Column(figures, &FrameFigures::submitMs)).median, Summarise(Column(figures, &FrameFigures::waitMs)).median,
      Summarise(Column(figures, &FrameFigures::draws)).median,
      Summarise(Column(figures, &FrameFigures::triangles)).median, floor.median, floor.p95,
      floor.median > 0 ? frame.median / floor.median : 0.0);
  // The exit code follows StandardOutputWritten("bench") once the JSON is printed.
  return StandardOutputWritten("bench") ? kExitOk : kExitFailure;
}

}  // namespace orchard
