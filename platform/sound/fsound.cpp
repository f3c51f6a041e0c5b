// The FSOUND operations over one output device and the streams opened on it.
#include "platform/sound/fsound.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/diagnostics/diagnostics.h"
#include "platform/sound/diagnostics.h"
#include "platform/sound/music_stream.h"
#include "platform/sound/output_device.h"
#include "platform/win32/path.h"

// The wrapper's address is the handle handed to callers. Each wrapper sits in its own heap block
// owned by the library's list, so the handle stays put while other streams are opened or closed.
struct FSOUND_STREAM {
  std::unique_ptr<sound::MusicStream> stream;
};

namespace sound {

namespace {

constexpr float kLayerVersion = 3.75f;

// Channel 0 or FSOUND_ALL names the music; pausing acts on the whole device rather than on one
// stream.
bool IsMusicChannel(int channel) { return channel == 0 || channel == FSOUND_ALL; }

struct Library {
  ~Library() { Close(); }

  void Close() {
    device.reset();  // the callback is gone for good before any stream is freed
    streams.clear();
  }

  // Matches by address alone and never dereferences the argument, so a pointer that is not in the
  // list, null included, yields end().
  std::vector<std::unique_ptr<FSOUND_STREAM>>::iterator Find(const FSOUND_STREAM* stream) {
    return std::find_if(streams.begin(), streams.end(),
                        [stream](const auto& open) { return open.get() == stream; });
  }

  // Empty means FSOUND_GetVersion reports kLayerVersion.
  std::optional<float> reportedVersion;
  std::unique_ptr<OutputDevice> device;
  std::vector<std::unique_ptr<FSOUND_STREAM>> streams;
};

// Lives until the end of the process; closing it then stops the decoder threads and the
// device before the rest of the process is torn down.
Library& TheLibrary() {
  static Library library;
  return library;
}

}  // namespace

void OverrideReportedVersion(std::optional<float> version) {
  TheLibrary().reportedVersion = version;
}

// An unknown handle gives default-constructed statistics rather than an error.
StreamStatistics Statistics(const FSOUND_STREAM* stream) {
  Library& library = TheLibrary();
  const auto open = library.Find(stream);
  if (open == library.streams.end()) return {};
  return (*open)->stream->Statistics();
}

PlaybackPosition Position(const FSOUND_STREAM* stream) {
  Library& library = TheLibrary();
  const auto open = library.Find(stream);
  // An unknown handle gives a default-constructed position with no device fields filled.
  if (open == library.streams.end()) return {};
  PlaybackPosition position = (*open)->stream->Position();
  // Streams live only while the device does (FSOUND_Close frees both).
  position.deviceBufferFrames = library.device->BufferFrames();
  position.paused = library.device->Paused();
  return position;
}

}  // namespace sound

float FSOUND_GetVersion() {
  return sound::TheLibrary().reportedVersion.value_or(sound::kLayerVersion);
}

signed char FSOUND_SetOutput(int) { return 1; }

signed char FSOUND_SetDriver(int) { return 1; }

// Any earlier device and every stream opened on it are freed first, so handles from before a
// second FSOUND_Init no longer match. Only mixRate is used.
signed char FSOUND_Init(int mixRate, int, unsigned int) {
  sound::Library& library = sound::TheLibrary();
  library.Close();
  library.device = sound::OutputDevice::Open(mixRate);
  if (library.device == nullptr) {
    const std::string why = SDL_GetError();
    // Gives "no sound device: " followed by SDL's reason, or just "no sound device" when SDL
    // reports nothing.
    diagnostics::Report("sound", "no sound device" + (why.empty() ? std::string() : ": " + why));
    return 0;
  }
  return 1;
}

void FSOUND_Close() { sound::TheLibrary().Close(); }

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* fileName, unsigned int, int) {
  sound::Library& library = sound::TheLibrary();
  // A null name returns null without a report.
  if (fileName == nullptr) return nullptr;
  if (library.device == nullptr) {
    diagnostics::Report(fileName, "no sound device to play it on");
    return nullptr;
  }
  const std::string path = win32::ResolveFileName(fileName);
  // The stream decodes at the device's rate, so its frames need no further conversion when the
  // device pulls them.
  auto stream = sound::MusicStream::Open(path, library.device->Rate());
  if (!stream.value) {
    diagnostics::Report(path, stream.error);
    return nullptr;
  }
  library.streams.push_back(std::make_unique<FSOUND_STREAM>(std::move(*stream.value)));
  return library.streams.back().get();
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
  sound::Library& library = sound::TheLibrary();
  // Only FSOUND_FREE or 0 is accepted, and 0 is returned as the channel the music plays on.
  if (library.device == nullptr || (channel != FSOUND_FREE && channel != 0)) return -1;
  if (library.Find(stream) == library.streams.end()) return -1;
  library.device->Play(stream->stream.get());
  return 0;
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* stream) {
  sound::Library& library = sound::TheLibrary();
  const auto open = library.Find(stream);
  if (open == library.streams.end()) return 0;
  // The device drops the stream before the wrapper is erased, so no callback can still be pulling
  // from the MusicStream when it is destroyed.
  if (library.device != nullptr) library.device->Forget(stream->stream.get());
  library.streams.erase(open);
  return 1;
}

signed char FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms) {
  sound::Library& library = sound::TheLibrary();
  // A negative time is refused; a time past the end is clamped by MusicStream::Seek.
  if (ms < 0 || library.Find(stream) == library.streams.end()) return 0;
  // Off the device while it is reset, so that no callback sees a half-emptied ring; the
  // callbacks meanwhile give silence that counts for no stream.
  const bool wasPlaying = library.device->Forget(stream->stream.get());
  stream->stream->Seek(ms);
  // A stream that was not on the device stays off it after the seek.
  if (wasPlaying) library.device->Resume(stream->stream.get());
  return 1;
}

int FSOUND_Stream_GetTime(FSOUND_STREAM* stream) {
  sound::Library& library = sound::TheLibrary();
  if (library.Find(stream) == library.streams.end()) return 0;
  const sound::PlaybackPosition position = stream->stream->Position();
  // Rounds to the nearest millisecond: frame 100 at 44100 Hz gives (100000 + 22050) / 44100 = 2.
  return static_cast<int>((position.frame * 1000 + position.rate / 2) / position.rate);
}

int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream) {
  sound::Library& library = sound::TheLibrary();
  if (library.Find(stream) == library.streams.end()) return 0;
  // An unknown length reads as 0.
  return static_cast<int>(stream->stream->LengthMs().value_or(0));
}

signed char FSOUND_SetPaused(int channel, signed char paused) {
  sound::Library& library = sound::TheLibrary();
  if (library.device == nullptr || !sound::IsMusicChannel(channel)) return 0;
  // Any non-zero value pauses.
  library.device->SetPaused(paused != 0);
  return 1;
}

signed char FSOUND_GetPaused(int channel) {
  sound::Library& library = sound::TheLibrary();
  if (library.device == nullptr || !sound::IsMusicChannel(channel)) return 0;
  return library.device->Paused() ? 1 : 0;
}
