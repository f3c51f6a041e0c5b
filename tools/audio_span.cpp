/*
 * Turns the demo's MP3 into interleaved 16-bit samples through sound::Mp3Decoder and writes spans
 * of them as WAV. DecodeMusic produces a PcmAudio at the decoder's rate and channel count. CutSpan
 * copies a time range from that audio and KeepFrames trims it, both converting times with
 * SampleAtMs. WriteWav puts a 44-byte header before the raw samples.
 */
#include "tools/audio_span.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/sound/mp3_decoder.h"
#include "tools/file_writer.h"
#include "tools/frame_clock.h"

namespace orchard {

namespace {

// Decoder calls that bring no data before the file counts as finished (a damaged file can
// yield empty reads without ever reporting its end).
constexpr int kMostReadsWithoutData = 64;

// Appends the low `bytes` bytes of `value`, least significant first: 0x12345678 with 4 gives 78 56
// 34 12.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

DecodedMusic DecodeMusic(const std::string& path, std::int64_t untilMs) {
  DecodedMusic result;
  auto opened = sound::Mp3Decoder::Open(path);
  if (!opened.value) {
    result.warning = "cannot decode " + path + ": " + opened.error;
    return result;
  }
  auto& decoder = *opened.value;
  const sound::PcmFormat format = decoder->Format();
  PcmAudio audio;
  audio.rate = static_cast<int>(format.rate);
  audio.channels = format.channels;
  std::vector<std::byte> piece(decoder->ChunkCapacity());
  // A count of samples, not frames: the frame index of untilMs times the channel count. A negative
  // untilMs clamps to zero, so nothing is read.
  const std::size_t limit = static_cast<std::size_t>(std::max<std::int64_t>(SampleAtMs(untilMs, audio.rate), 0)) *
                            static_cast<std::size_t>(audio.channels);
  int emptyReads = 0;
  while (audio.samples.size() < limit) {
    const auto chunk = decoder->Read(piece);
    const std::size_t have = audio.samples.size();
    // Bytes become whole samples, capped at what the limit still allows, so the last read may be
    // cut short and an odd trailing byte is dropped.
    const std::size_t take = std::min(chunk.bytes / sizeof(std::int16_t), limit - have);
    audio.samples.resize(have + take);
    std::memcpy(audio.samples.data() + have, piece.data(), take * sizeof(std::int16_t));
    // Rate and channels come from the single Format() call, so reading on past a change would mix
    // layouts. The millisecond figure is frames over rate: 96000 frames at 48000 Hz give 2000 ms.
    if (chunk.status == sound::Mp3Decoder::Status::kNewFormat) {
      result.warning = path + " changes its sample format after " +
                       std::to_string(audio.Frames() * 1000 / audio.rate) +
                       " ms; the rest of the span is silent";
      break;
    }
    if (chunk.status == sound::Mp3Decoder::Status::kEnd) break;
    // Any read with data resets the count, so only 64 empty reads in a row end the loop.
    emptyReads = chunk.bytes == 0 ? emptyReads + 1 : 0;
    if (emptyReads >= kMostReadsWithoutData) break;
  }
  result.audio = std::move(audio);
  return result;
}

PcmAudio CutSpan(const PcmAudio& music, std::int64_t fromMs, std::int64_t toMs) {
  PcmAudio span;
  span.rate = music.rate;
  span.channels = music.channels;
  // With rate 48000, fromMs -500 and toMs 500 give first -24000 and end 24000. The span then has
  // 24000 frames of silence, followed by music frames 0 to 23999 copied from span offset 24000.
  const std::int64_t first = SampleAtMs(fromMs, music.rate);
  const std::int64_t end = SampleAtMs(toMs, music.rate);
  if (end <= first) return span;
  span.samples.assign(static_cast<std::size_t>((end - first) * music.channels), 0);
  // The part of [first, end) that the music covers; the rest stays silent.
  const std::int64_t copyFrom = std::max<std::int64_t>(first, 0);
  const std::int64_t copyTo = std::min(end, music.Frames());
  if (copyTo > copyFrom) {
    std::copy(music.samples.begin() + copyFrom * music.channels,
              music.samples.begin() + copyTo * music.channels,
              span.samples.begin() + (copyFrom - first) * music.channels);
  }
  return span;
}

void KeepFrames(PcmAudio& audio, std::int64_t frames) {
  if (frames < audio.Frames())
    audio.samples.resize(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0) * audio.channels));
}

Status WriteWav(const std::string& path, const PcmAudio& audio) {
  const std::uint64_t dataBytes = audio.samples.size() * sizeof(std::int16_t);
  // The RIFF size field holds 36 plus the data bytes in 32 bits, so the data may be at most
  // 0xFFFFFFFF minus 36 bytes.
  if (dataBytes > 0xFFFFFFFFull - 36)
    return Status::Failure("cannot write " + path + ": the audio is too long for a WAV file");
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(audio.channels) * 2;
  std::vector<std::uint8_t> header;
  header.reserve(44);
  auto tag = [&header](const char* text) { header.insert(header.end(), text, text + 4); };
  tag("RIFF");
  PutLe(header, static_cast<std::uint32_t>(36 + dataBytes), 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(header, 16, 4);
  PutLe(header, 1, 2);  // PCM
  PutLe(header, static_cast<std::uint32_t>(audio.channels), 2);
  PutLe(header, static_cast<std::uint32_t>(audio.rate), 4);
  PutLe(header, static_cast<std::uint32_t>(audio.rate) * blockAlign, 4);
  PutLe(header, blockAlign, 2);
  PutLe(header, 16, 2);
  tag("data");
  PutLe(header, static_cast<std::uint32_t>(dataBytes), 4);

  // Samples are stored little-endian, as this machine keeps them.
  static_assert(std::endian::native == std::endian::little);
  return WriteWholeFile(path, {header, {reinterpret_cast<const std::uint8_t*>(audio.samples.data()), dataBytes}});
}

}  // namespace orchard
