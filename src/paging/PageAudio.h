#pragma once
// The audio of a transmission for a transmitter's modulation input: NRZ baseband, each bit held
// for its time at full level of one sign or the other. In normal polarity a 0 is the positive
// level, which the transmitter sends as its upper frequency, and a 1 the negative; inverted
// polarity swaps them, for the transmitters and pagers that are wired the other way round.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pager {

enum class Polarity { normal, inverted };

inline constexpr int kPocsagRates[] = {512, 1200, 2400};
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;

struct AudioFormat {
  int bitRate = 1200;      // one of kPocsagRates
  int sampleRate = 48000;  // kMinSampleRate .. kMaxSampleRate
  double level = 0.5;      // the peak, a share of full scale: above 0, at most 1
  Polarity polarity = Polarity::normal;
};

// Why `format` cannot be played or written, for example "sample rate 4000 is not 8000 to
// 192000"; empty when it can.
std::string audioFormatProblem(const AudioFormat& format);

// The 16-bit samples of `bits` (0 or 1 each) in `format`, which audioFormatProblem accepts. Bit
// i begins at sample floor(i * sampleRate / bitRate), so that no rate drifts over a long page.
std::vector<std::int16_t> pageAudio(std::span<const std::uint8_t> bits, const AudioFormat& format);

}  // namespace pager
