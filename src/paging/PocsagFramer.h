#pragma once
// Pages from a stream of bits: the frame sync codeword, sent either way up, starts a batch of
// sixteen codewords; each batch is followed by the next sync codeword until the transmission
// ends. An address codeword's frame in its batch gives the three lowest bits of its address; the
// message codewords after it, up to the next address or idle codeword, carry its message. A batch
// of which more than two codewords cannot be mended is taken for noise that looked like a sync
// codeword: two mended bits make a fair share of random words valid, so one bad codeword alone
// does not tell noise, but three in a batch almost never come over a working link.

#include <cstdint>
#include <optional>
#include <vector>

#include "paging/HeardPage.h"
#include "paging/PocsagCodeword.h"

namespace pager {

class PocsagFramer {
 public:
  explicit PocsagFramer(int bitRate) : bitRate_(bitRate) {}

  // Takes the next bits; pages they complete are added to `heard`.
  void take(const std::vector<bool>& bits, std::vector<HeardPage>& heard);
  // Ends a page still being heard, as at the end of the audio.
  void finish(std::vector<HeardPage>& heard);

 private:
  void takeBit(bool bit, std::vector<HeardPage>& heard);
  void takeBatch(std::vector<HeardPage>& heard);
  void takeCodeword(std::optional<std::uint32_t> codeword, int index, std::vector<HeardPage>& heard);
  void endPage(std::vector<HeardPage>& heard);

  int bitRate_;
  std::uint32_t shift_ = 0;
  int bitsInShift_ = 0;
  bool locked_ = false;
  bool inverted_ = false;
  std::vector<std::uint32_t> batch_;  // the codewords of the batch being received
  std::optional<HeardPage> page_;
};

}  // namespace pager
