/*
 * Wraps one music stream of the FSOUND sound layer. Open sets up the device and the stream at a
 * start time, and Start plays it. SeekTo, SetPaused and Position then act on that stream. Each of
 * these does nothing, or gives nullopt, when Open failed, so the player runs silent through the
 * same calls.
 */
#include "tools/play/player_music.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/diagnostics/diagnostics.h"
#include "platform/sound/fsound.h"
#include "render/assets.h"

namespace orchard {

namespace {

// Today's devices run at 48 kHz; asking for it spares a conversion behind the callback.
constexpr int kMixRate = 48000;

}  // namespace

PlayerMusic::~PlayerMusic() {
  if (stream_ != nullptr) FSOUND_Close();
}

bool PlayerMusic::Open(std::int32_t startMs) {
  // The sound layer's reason goes into this program's own one line.
  std::string reason;
  diagnostics::ScopedHandler handler([&](std::string_view, std::string_view why) { reason = why; });
  if (FSOUND_Init(kMixRate, 32, 0) == 0) {
    std::fprintf(stderr, "orchard play: %s; playing without music\n",
                 reason.empty() ? "no sound device" : reason.c_str());
    return false;
  }
  stream_ = FSOUND_Stream_OpenFile(MusicFileName, FSOUND_LOOP_OFF, 0);
  if (stream_ == nullptr) {
    std::fprintf(stderr, "orchard play: cannot play %s%s%s; playing without music\n", MusicFileName,
                 reason.empty() ? "" : ": ", reason.c_str());
    // The device was set up, so it is closed here; the destructor closes it only when a stream
    // exists.
    FSOUND_Close();
    return false;
  }
  // A start of 0 needs no seek, since the stream opens at its beginning.
  if (startMs > 0) FSOUND_Stream_SetTime(stream_, startMs);
  return true;
}

void PlayerMusic::Start() {
  if (stream_ != nullptr) FSOUND_Stream_Play(FSOUND_FREE, stream_);
}

void PlayerMusic::SeekTo(std::int32_t ms) {
  if (stream_ != nullptr) FSOUND_Stream_SetTime(stream_, ms);
}

void PlayerMusic::SetPaused(bool paused) {
  if (stream_ != nullptr) FSOUND_SetPaused(0, paused ? 1 : 0);
}

std::optional<sound::PlaybackPosition> PlayerMusic::Position() const {
  if (stream_ == nullptr) return std::nullopt;
  return sound::Position(stream_);
}

}  // namespace orchard
