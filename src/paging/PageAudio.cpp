#include "paging/PageAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pager {

namespace {

constexpr double kFullScale = 32767.0;

bool isPocsagRate(int rate) { return std::ranges::find(kPocsagRates, rate) != std::end(kPocsagRates); }

std::size_t bitStart(std::size_t bit, const AudioFormat& format) {
  return static_cast<std::size_t>(static_cast<std::uint64_t>(bit) *
                                  static_cast<std::uint64_t>(format.sampleRate) /
                                  static_cast<std::uint64_t>(format.bitRate));
}

}  // namespace

std::string audioFormatProblem(const AudioFormat& format) {
  if (!isPocsagRate(format.bitRate))
    return "bit rate " + std::to_string(format.bitRate) + " is not 512, 1200 or 2400 bit/s";
  if (format.sampleRate < kMinSampleRate || format.sampleRate > kMaxSampleRate)
    return "sample rate " + std::to_string(format.sampleRate) + " is not " + std::to_string(kMinSampleRate) +
           " to " + std::to_string(kMaxSampleRate);
  if (!(format.level > 0.0 && format.level <= 1.0)) {
    char level[32];
    std::snprintf(level, sizeof level, "%g", format.level);
    return "level " + std::string(level) + " is not above 0 and at most 1";
  }
  return "";
}

std::vector<std::int16_t> pageAudio(std::span<const std::uint8_t> bits, const AudioFormat& format) {
  const auto peak = static_cast<std::int16_t>(std::lround(format.level * kFullScale));
  const bool inverted = format.polarity == Polarity::inverted;
  std::vector<std::int16_t> samples(bitStart(bits.size(), format));
  for (std::size_t bit = 0; bit < bits.size(); ++bit) {
    const bool positive = (bits[bit] == 0) != inverted;
    std::fill(samples.begin() + static_cast<std::ptrdiff_t>(bitStart(bit, format)),
              samples.begin() + static_cast<std::ptrdiff_t>(bitStart(bit + 1, format)),
              positive ? peak : static_cast<std::int16_t>(-peak));
  }
  return samples;
}

}  // namespace pager
