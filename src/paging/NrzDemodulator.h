#pragma once
// Bits from a receiver's audio at one bit rate: the audio less its slowly moving mean is summed
// over each bit period, and a clock that each level change pulls toward its bit boundary keeps
// the periods in step with the sender's, whose clock is never quite ours. Level changes are
// looked for in the audio averaged over a quarter of a bit, so that noise makes few false ones.

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace pager {

class NrzDemodulator {
 public:
  NrzDemodulator(int sampleRate, int bitRate);

  // The bits that `samples` complete, in the order sent: 1 for a level below the mean, as the audio
  // of normal polarity sends it (PageAudio.h).
  void demodulate(std::span<const std::int16_t> samples, std::vector<bool>& bits);
  // At the end of the audio: the last bit, where more than half of it was heard, as audio that
  // ends with the last bit of a page comes a fraction of a sample short of it.
  void finish(std::vector<bool>& bits);

 private:
  double samplesPerBit_;
  double meanWeight_;
  std::size_t smoothing_;      // samples in the average that level changes are looked for in
  std::deque<double> recent_;  // the last `smoothing_` samples less the mean
  double recentSum_ = 0;
  double mean_ = 0;
  double phase_ = 0;  // samples into the current bit period
  double sum_ = 0;
  bool level_ = false;
  bool started_ = false;
};

}  // namespace pager
