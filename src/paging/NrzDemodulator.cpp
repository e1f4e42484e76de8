#include "paging/NrzDemodulator.h"

namespace pager {
namespace {

// How much of its distance from the bit boundary a level change corrects: enough to follow a
// sender's clock that is a few per cent off, little enough that noise on one edge does not throw
// the clock.
constexpr double kClockPull = 0.2;
// The mean follows the audio over about this many bits: far longer than the runs of equal bits
// a POCSAG codeword has, short enough to follow a receiver's drifting offset.
constexpr double kMeanBits = 64;

}  // namespace

NrzDemodulator::NrzDemodulator(int sampleRate, int bitRate)
    : samplesPerBit_(static_cast<double>(sampleRate) / bitRate),
      meanWeight_(1 / (samplesPerBit_ * kMeanBits)) {}

void NrzDemodulator::demodulate(std::span<const std::int16_t> samples, std::vector<bool>& bits) {
  for (const std::int16_t sample : samples) {
    if (!started_) {
      mean_ = sample;
      started_ = true;
    }
    mean_ += (sample - mean_) * meanWeight_;
    const double value = sample - mean_;
    const bool level = value > 0;
    if (level != level_) {
      const double offset = phase_ < samplesPerBit_ / 2 ? phase_ : phase_ - samplesPerBit_;
      phase_ -= offset * kClockPull;
      level_ = level;
    }
    sum_ += value;
    phase_ += 1;
    if (phase_ >= samplesPerBit_) {
      phase_ -= samplesPerBit_;
      bits.push_back(sum_ > 0);
      sum_ = 0;
    }
  }
}

}  // namespace pager
