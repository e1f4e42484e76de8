#pragma once
// A page's audio played at once on the default audio output, for a transmitter whose modulation
// input hangs on the sound card: through the sound server's simple playback stream, which
// PulseAudio and PipeWire's pulse server both serve.

#include <cstdint>
#include <span>
#include <string>

namespace pager {

struct PlayResult {
  bool ok = false;
  std::string message;  // on failure: why, naming the sound server
};

// Plays `samples` (mono, `sampleRate` per second) and returns when the last has been played.
PlayResult playAudio(std::span<const std::int16_t> samples, int sampleRate);

}  // namespace pager
