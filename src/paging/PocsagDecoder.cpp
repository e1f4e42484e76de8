#include "paging/PocsagDecoder.h"

namespace pager {

PocsagDecoder::PocsagDecoder(int sampleRate) {
  for (const int bitRate : kPocsagRates)
    receivers_.push_back({NrzDemodulator(sampleRate, bitRate), PocsagFramer(bitRate)});
}

void PocsagDecoder::decode(std::span<const std::int16_t> samples) {
  for (Receiver& receiver : receivers_) {
    bits_.clear();
    receiver.demodulator.demodulate(samples, bits_);
    receiver.framer.take(bits_, heard_);
  }
}

void PocsagDecoder::finish() {
  for (Receiver& receiver : receivers_) {
    bits_.clear();
    receiver.demodulator.finish(bits_);
    receiver.framer.take(bits_, heard_);
    receiver.framer.finish(heard_);
  }
}

std::vector<HeardPage> decodePocsag(std::span<const std::int16_t> samples, int sampleRate) {
  PocsagDecoder decoder(sampleRate);
  decoder.decode(samples);
  decoder.finish();
  return decoder.heard();
}

}  // namespace pager
