#pragma once
// Bits from a receiver's audio at one bit rate: the audio less its slowly moving mean is summed
// over each bit period, and a clock that each level change pulls toward its bit boundary keeps
// the periods in step with the sender's, whose clock is never quite ours.

#include <cstdint>
#include <span>
#include <vector>

namespace pager {

class NrzDemodulator {
 public:
  NrzDemodulator(int sampleRate, int bitRate);

  // The bits that `samples` complete, true for a level above the mean, in the order sent.
  void demodulate(std::span<const std::int16_t> samples, std::vector<bool>& bits);

 private:
  double samplesPerBit_;
  double meanWeight_;
  double mean_ = 0;
  double phase_ = 0;  // samples into the current bit period
  double sum_ = 0;
  bool level_ = false;
  bool started_ = false;
};

}  // namespace pager
