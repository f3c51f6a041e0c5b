// libFuzzer entry for the music path: the input as a file through the MP3 decoder and the
// rate conversion to the device rate (what the demo plays), then through the capture's
// decode of a span. A refusal must say why; a stream must end, give whole frames, and
// give no more than it was asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sound/transcoder.h"
#include "tests/fuzz/memory_file.h"
#include "tools/audio_span.h"

namespace {

// Far more calls than a 64 KB input can need; reaching it means the stream never ends.
constexpr int kMostProduceCalls = 100000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemoryFile file(data, size);
  const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
  constexpr int kRates[] = {44100, 48000, 22050, 8000};
  auto opened = sound::Transcoder::Open(file.Path(), kRates[choice & 3]);
  if (!opened.value) {
    if (opened.error.empty()) std::abort();
  } else {
    sound::Transcoder& transcoder = **opened.value;
    if (choice & 4) transcoder.Seek(choice * 37);
    std::vector<std::int16_t> out(4096 * sound::Transcoder::kOutputChannels);
    int calls = 0;
    while (!transcoder.Ended()) {
      if (++calls > kMostProduceCalls) std::abort();
      const std::size_t frames = transcoder.Produce(out.data(), 4096);
      if (frames > 4096) std::abort();
      if (frames < 4096 && !transcoder.Ended()) std::abort();
    }
  }

  const orchard::DecodedMusic music = orchard::DecodeMusic(file.Path(), 3000);
  if (!music.audio) {
    if (music.warning.empty()) std::abort();
    return 0;
  }
  const orchard::PcmAudio& audio = *music.audio;
  if (audio.channels < 1 || audio.channels > 2 || audio.rate <= 0) std::abort();
  if (audio.samples.size() % audio.channels != 0) std::abort();
  const orchard::PcmAudio span = orchard::CutSpan(audio, 500, 1500);
  const std::int64_t expected = (1500LL * audio.rate + 500) / 1000 - (500LL * audio.rate + 500) / 1000;
  if (span.Frames() != expected) std::abort();
  return 0;
}
