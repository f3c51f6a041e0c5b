// orchard capture: the demo rendered head-less at a fixed frame rate and written as a video
// with its music, or as numbered PNG files with the music beside them.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d8/gl_device.h"
#include "platform/d3d8/read_back_ring.h"
#include "platform/win32/path.h"
#include "render/assets.h"
#include "scenes/frame_driver.h"
#include "scenes/scenes.h"
#include "tools/args.h"
#include "tools/audio_span.h"
#include "tools/box_filter.h"
#include "tools/command.h"
#include "tools/demo_session.h"
#include "tools/frame_clock.h"
#include "tools/frame_worker.h"
#include "tools/png_writer.h"
#include "tools/progress_meter.h"
#include "tools/video_encoder.h"

namespace orchard {

const Command kCaptureCommand{
    "capture", "render the demo at a fixed frame rate into a video with its music", RunCapture};

namespace {

constexpr int kExitInterrupted = 130;
constexpr int kMostSupersample = 8;
constexpr int kLargestRenderSide = 16384;

const CommandTable kCaptureTable{
    .name = "capture",
    .description =
    "Renders the demo off-screen (no display needed) at a fixed step: frame k shows the demo\n"
    "clock at FROM + floor(k * 1000 / RATE) ms, for every such time before TO. The music is\n"
    "decoded and cut to the same span, so that picture and sound start together.\n"
    "\n"
    "OUT ending in .mp4: an H.264 (High, yuv420p) video with the music as AAC at 48 kHz,\n"
    "encoded by the ffmpeg program ($ORCHARD_FFMPEG, else ffmpeg from the PATH).\n"
    "Any other OUT: a folder with frame_000000.png, frame_000001.png, ... and music.wav.\n"
    "\n"
    "Ctrl+C stops after the current frame and leaves a complete, playable result of the\n"
    "frames done, with the music cut to them (exit code 130). The same arguments always give\n"
    "the same frames. Without the music file the audio is silence of the right length.\n",
    .options = {option::Output("OUT", "the video file or folder to write"), option::Root(),
     ValueOption("fps", ValueType::Text, "RATE", "frames per second, whole or a fraction such as 60000/1001 (default 60)"),
     option::Size("1440x1080", "even numbers for .mp4"),
     WholeOption("supersample", "N", 1, kMostSupersample,
                 "render at N times the size and average each N x N block (default 1)"),
     ValueOption("from", ValueType::Time, "MS", "the demo time of the first frame (default 0)"),
     ValueOption("to", ValueType::Time, "MS", "the end of the span, not included (default 294000: the whole demo)")},
};

namespace fs = std::filesystem;

volatile std::sig_atomic_t stopRequested = 0;

// What a second Ctrl+C must not leave behind: the temporary files that exist now (ffmpeg's
// output until it is whole, the WAV files it reads) and the ffmpeg that may be writing one.
// The handler reads only these fixed slots and calls kill, unlink and raise, which are safe
// in a signal handler.
constexpr int kMostTemporaryFiles = 8;
char temporaryPaths[kMostTemporaryFiles][PATH_MAX];
std::atomic<bool> temporaryInUse[kMostTemporaryFiles];

int RegisterTemporary(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kMostTemporaryFiles; ++slot) {
    if (temporaryInUse[slot].load()) continue;
    std::memcpy(temporaryPaths[slot], path.c_str(), path.size() + 1);
    temporaryInUse[slot].store(true);
    return slot;
  }
  return -1;
}

void UnregisterTemporary(int slot) {
  if (slot >= 0) temporaryInUse[slot].store(false);
}

// The first Ctrl+C (or SIGTERM, SIGHUP) asks the capture to stop after the current frame;
// it then writes what it has. A second one ends the program at once, as usual, but first
// ends ffmpeg and removes every temporary file, so that OUT is either whole or absent.
void OnStopSignal(int signal) {
  if (stopRequested == 0) {
    stopRequested = 1;
    return;
  }
  if (const pid_t child = RunningFfmpeg(); child > 0) kill(child, SIGKILL);
  for (int slot = 0; slot < kMostTemporaryFiles; ++slot)
    if (temporaryInUse[slot].load()) unlink(temporaryPaths[slot]);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered as soon as this handler returns: the program ends by it
}

// A closed pipe is reported by write() rather than by a signal.
class StopSignals {
 public:
  StopSignals() {
    stopRequested = 0;
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (int signal : kStopSignals) {
      sigaddset(&stop.sa_mask, signal);  // one handler at a time, whichever signal came
    }
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &stop, &old_[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &oldPipe_);
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &old_[i], nullptr);
    sigaction(SIGPIPE, &oldPipe_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old_[std::size(kStopSignals)] {}, oldPipe_ {};
};

// A file that is removed when this goes away, or by a second Ctrl+C before that.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path = {}) : path_(std::move(path)), slot_(RegisterTemporary(path_.string())) {}
  ~TemporaryFile() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove(path_, ignored);
    UnregisterTemporary(slot_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  int slot_;
};

// A fresh, empty file in the temporary folder.
fs::path MakeTemporaryPath(const char* suffix) {
  std::string pattern = (fs::temp_directory_path() / "orchard-capture-XXXXXX").string() + suffix;
  const int fd = mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

void Warn(const std::string& text) { std::fprintf(stderr, "orchard capture: warning: %s\n", text.c_str()); }

struct CaptureOptions {
  fs::path output;
  bool video = false;  // MP4; otherwise a folder of PNG files
  std::optional<std::string> root;
  FrameRate rate;
  int width = 1440;
  int height = 1080;
  int supersample = 1;
  std::int32_t from = 0;
  std::int32_t to = kDemoEnd;
};

bool EndsWithMp4(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".mp4";
}

// Reads the options; when there is nothing to capture (--help, a mistake) the exit code.
CommandRead<CaptureOptions> ReadOptions(std::span<const std::string_view> args) {
  const ReadOutcome read = ReadCommandLine(kCaptureTable, args);
  if (!read.value) return {std::nullopt, read.exitCode};
  const CommandLine& parsed = *read.value;
  auto usage = [](const std::string& message) {
    return CommandRead<CaptureOptions>{std::nullopt, UsageError("capture", message)};
  };
  CaptureOptions options;
  options.output = *parsed.Text("output");
  options.video = EndsWithMp4(options.output.string());
  options.root = parsed.Text("root");
  if (const auto fps = parsed.Text("fps")) {
    const auto rate = ParseFrameRate(*fps);
    if (!rate) return usage("not a frame rate: " + *fps);
    options.rate = *rate;
  }
  if (const auto size = parsed.SizeOf("size")) {
    options.width = size->width;
    options.height = size->height;
  }
  options.supersample = parsed.Whole("supersample").value_or(1);
  if (static_cast<std::int64_t>(options.width) * options.supersample > kLargestRenderSide ||
      static_cast<std::int64_t>(options.height) * options.supersample > kLargestRenderSide)
    return usage("size times supersample exceeds " + std::to_string(kLargestRenderSide) + " pixels");
  options.from = parsed.Time("from").value_or(options.from);
  options.to = parsed.Time("to").value_or(options.to);
  if (options.to <= options.from) return usage("--to must come after --from");
  if (options.video && (options.width % 2 != 0 || options.height % 2 != 0))
    return usage("an MP4 (yuv420p) needs an even width and height");
  return {options, kExitOk};
}

// Where the frames go, and what is made of them at the end.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual Status Write(std::int64_t k, const d3dx::Image& picture) = 0;
  // `audio` is already cut to the frames written; `complete` is false after a stop.
  virtual Status Finish(const PcmAudio& audio, bool complete) = 0;
};

using StartedSink = Result<std::unique_ptr<FrameSink>>;

// OUT/frame_NNNNNN.png and OUT/music.wav.
class PngFolderSink final : public FrameSink {
 public:
  static StartedSink Start(const fs::path& folder) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) return StartedSink::Failure("cannot make " + folder.string() + ": " + failure.message());
    // Frames of an earlier capture into the same folder would read as part of this one.
    for (const auto& entry : fs::directory_iterator(folder, failure)) {
      const std::string name = entry.path().filename().string();
      if (name == "music.wav" || (name.starts_with("frame_") && name.ends_with(".png")))
        fs::remove(entry.path(), failure);
    }
    return {std::unique_ptr<FrameSink>(new PngFolderSink(folder)), {}};
  }

  Status Write(std::int64_t k, const d3dx::Image& picture) override {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(k));
    return WritePng((folder_ / name).string(), picture, false);
  }

  Status Finish(const PcmAudio& audio, bool) override { return WriteWav((folder_ / "music.wav").string(), audio); }

 private:
  explicit PngFolderSink(fs::path folder) : folder_(std::move(folder)) {}
  fs::path folder_;
};

// An MP4 made by ffmpeg. It is written under a temporary name beside OUT and renamed only
// when it is whole, so OUT never holds half a file.
class Mp4Sink final : public FrameSink {
 public:
  static StartedSink Start(const CaptureOptions& options, const PcmAudio& audio) {
    std::unique_ptr<Mp4Sink> sink(new Mp4Sink(options.output));
    if (sink->spanAudio_.path().empty()) return StartedSink::Failure("cannot make a temporary file");
    if (Status written = WriteWav(sink->spanAudio_.path().string(), audio); !written)
      return StartedSink::Failure(written.error);
    VideoEncoder::Settings settings;
    settings.output = sink->partial_.path().string();
    settings.width = options.width;
    settings.height = options.height;
    settings.rate = options.rate;
    settings.audioWav = sink->spanAudio_.path().string();
    auto encoder = VideoEncoder::Start(settings);
    if (!encoder) return StartedSink::Failure(encoder.error);
    sink->encoder_ = std::move(*encoder.value);
    return {std::move(sink), {}};
  }

  Status Write(std::int64_t, const d3dx::Image& picture) override {
    ToRgb24(picture, rgb_);
    if (encoder_->WriteFrame(rgb_)) return Status::Ok();
    return Status::Failure("ffmpeg stopped taking frames (" + encoder_->Finish().error + ")");
  }

  Status Finish(const PcmAudio& audio, bool complete) override {
    if (Status encoded = encoder_->Finish(); !encoded) return encoded;
    if (!complete) {
      // ffmpeg was given the music of the whole span; give the frames done the music that
      // belongs to them, and copy the pictures as they are.
      TemporaryFile cutAudio(MakeTemporaryPath(".wav"));
      TemporaryFile remuxed(output_.string() + ".cut-partial");
      if (cutAudio.path().empty()) return Status::Failure("cannot make a temporary file");
      if (Status written = WriteWav(cutAudio.path().string(), audio); !written) return written;
      if (Status remuxing = RunFfmpeg({"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i",
                      partial_.path().string(), "-i", cutAudio.path().string(), "-map", "0:v:0",
                      "-map", "1:a:0", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-ar",
                      "48000", "-movflags", "+faststart", "-f", "mp4", remuxed.path().string()});
          !remuxing)
        return remuxing;
      return Rename(remuxed.path());
    }
    return Rename(partial_.path());
  }

 private:
  explicit Mp4Sink(fs::path output)
      : output_(std::move(output)),
        partial_(output_.string() + ".partial"),
        spanAudio_(MakeTemporaryPath(".wav")) {}

  Status Rename(const fs::path& from) {
    std::error_code failure;
    fs::rename(from, output_, failure);
    if (failure) return Status::Failure("cannot write " + output_.string() + ": " + failure.message());
    return Status::Ok();
  }

  fs::path output_;
  TemporaryFile partial_;    // ffmpeg's output until it is whole
  TemporaryFile spanAudio_;  // the music of the whole span, as WAV
  std::unique_ptr<VideoEncoder> encoder_;
  std::vector<std::uint8_t> rgb_;
};

// The music of [from, to) at the file's own rate, or silence of that length without it.
PcmAudio SpanMusic(const CaptureOptions& options) {
  const std::string path = win32::ResolveFileName(MusicFileName);
  DecodedMusic decoded = DecodeMusic(path, options.to);
  if (!decoded.warning.empty())
    Warn(decoded.warning + (decoded.audio ? "" : "; the audio track is silent"));
  const PcmAudio music = decoded.audio ? std::move(*decoded.audio) : PcmAudio{};
  return CutSpan(music, options.from, options.to);
}

int StoppedBeforeFirstFrame() {
  std::fprintf(stderr, "orchard capture: stopped before the first frame; nothing written\n");
  return kExitInterrupted;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "orchard capture: %s\n", message.c_str());
  return kExitFailure;
}

}  // namespace

int RunCapture(std::span<const std::string_view> args) {
  const auto read = ReadOptions(args);
  const std::optional<CaptureOptions>& options = read.value;
  if (!options) return read.exitCode;
  const std::int64_t frames = FrameCount(std::int64_t{options->to} - options->from, options->rate);

  // From the start: a Ctrl+C while the demo loads or the music decodes stops cleanly too.
  StopSignals signals;
  SessionOptions session;
  session.root = options->root;
  session.width = options->width * options->supersample;
  session.height = options->height * options->supersample;
  auto device = std::make_unique<d3d8::OpenGlDevice>();
  d3d8::OpenGlDevice* gl = device.get();
  if (!StartDemoSession("capture", session, std::move(device))) return kExitFailure;

  PcmAudio audio = SpanMusic(*options);
  if (stopRequested != 0) return StoppedBeforeFirstFrame();
  StartedSink started = options->video ? Mp4Sink::Start(*options, audio) : PngFolderSink::Start(options->output);
  if (!started) return Fail(started.error);
  const std::unique_ptr<FrameSink> sink = std::move(*started.value);

  // As in any run that reached the first frame's time; from then on the frames themselves
  // keep the state.
  RestoreSceneStateAt(options->from);
  ProgressMeter meter(stderr, frames, isatty(STDERR_FILENO) != 0);
  // Rendering here, reading back a frame behind, filtering and writing on the worker's
  // thread: a capture takes as long as the slowest of the three, not their sum.
  const int supersample = options->supersample;
  FrameWorker writer([&sink, supersample](std::int64_t k, const d3dx::Image& picture) {
    if (supersample > 1) return sink->Write(k, BoxFilterDown(picture, supersample));
    return sink->Write(k, picture);
  });
  std::int64_t rendered = 0, done = 0;
  // The oldest frame read back goes to the writer, in a picture the writer has finished with.
  auto handOver = [&]() -> Status {
    d3dx::Image picture = writer.TakeSpare();
    if (!gl->TakeBackBufferRead(picture)) return Status::Failure("cannot read the rendered frame back");
    if (Status handed = writer.Submit(done, std::move(picture)); !handed) return handed;
    meter.Update(++done);
    return Status::Ok();
  };
  while (rendered < frames && stopRequested == 0) {
    RenderFrame(static_cast<std::int32_t>(options->from + FrameOffsetMs(rendered, options->rate)));
    if (gl->QueuedBackBufferReads() == d3d8::ReadBackRing::kBuffers) {
      if (Status handed = handOver(); !handed) return Fail(handed.error);
    }
    if (!gl->QueueBackBufferRead()) return Fail("cannot read the rendered frame back");
    ++rendered;
  }
  while (done < rendered) {
    if (Status handed = handOver(); !handed) return Fail(handed.error);
  }
  if (Status written = writer.Finish(); !written) return Fail(written.error);
  meter.Finish(done);

  const bool complete = done == frames;
  if (done == 0) return StoppedBeforeFirstFrame();
  if (!complete) KeepFrames(audio, SamplesForFrames(done, options->rate, audio.rate));
  if (Status finished = sink->Finish(audio, complete); !finished) return Fail(finished.error);
  if (!complete) {
    std::fprintf(stderr, "orchard capture: stopped after %lld of %lld frames; %s holds them\n",
                 static_cast<long long>(done), static_cast<long long>(frames),
                 options->output.c_str());
    return kExitInterrupted;
  }
  return kExitOk;
}

}  // namespace orchard
