#pragma once
// A POCSAG receiver of our own for the receive check: audio in, at any of the three bit rates
// and either polarity at once, pages out.

#include <cstdint>
#include <span>
#include <vector>

#include "paging/HeardPage.h"
#include "paging/NrzDemodulator.h"
#include "paging/PageAudio.h"
#include "paging/PocsagFramer.h"

namespace pager {

class PocsagDecoder {
 public:
  explicit PocsagDecoder(int sampleRate);

  // Takes the next samples of the audio; pages they complete are added to heard().
  void decode(std::span<const std::int16_t> samples);
  // Ends the pages still being heard.
  void finish();
  const std::vector<HeardPage>& heard() const { return heard_; }

 private:
  struct Receiver {
    NrzDemodulator demodulator;
    PocsagFramer framer;
  };
  std::vector<Receiver> receivers_;
  std::vector<bool> bits_;
  std::vector<HeardPage> heard_;
};

// Every page in `samples`, audio at `sampleRate`.
std::vector<HeardPage> decodePocsag(std::span<const std::int16_t> samples, int sampleRate);

}  // namespace pager
