#include "paging/NrzDemodulator.h"

#include <algorithm>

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
      meanWeight_(1 / (samplesPerBit_ * kMeanBits)),
      smoothing_(std::max<std::size_t>(1, static_cast<std::size_t>(samplesPerBit_ / 4))) {}

void NrzDemodulator::demodulate(std::span<const std::int16_t> samples, std::vector<bool>& bits) {
  for (const std::int16_t sample : samples) {
    if (!started_) {
      mean_ = sample;
      started_ = true;
    }
    mean_ += (sample - mean_) * meanWeight_;
    const double value = sample - mean_;
    recent_.push_back(value);
    recentSum_ += value;
    if (recent_.size() > smoothing_) {
      recentSum_ -= recent_.front();
      recent_.pop_front();
    }
    const bool level = recentSum_ > 0;
    if (level != level_) {
      // The average crosses zero half its length after the audio did.
      const double edge = phase_ - static_cast<double>(smoothing_) / 2;
      const double offset = edge < -samplesPerBit_ / 2  ? edge + samplesPerBit_
                            : edge < samplesPerBit_ / 2 ? edge
                                                        : edge - samplesPerBit_;
      phase_ -= offset * kClockPull;
      level_ = level;
    }
    sum_ += value;
    phase_ += 1;
    if (phase_ >= samplesPerBit_) {
      phase_ -= samplesPerBit_;
      bits.push_back(sum_ < 0);
      sum_ = 0;
    }
  }
}

void NrzDemodulator::finish(std::vector<bool>& bits) {
  if (phase_ > samplesPerBit_ / 2) bits.push_back(sum_ < 0);
  phase_ = 0;
  sum_ = 0;
}

}  // namespace pager
