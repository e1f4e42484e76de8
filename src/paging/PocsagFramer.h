#pragma once
// Pages from a stream of bits: the frame sync codeword, sent either way up, starts a batch of
// sixteen codewords; each batch is followed by the next sync codeword until the transmission
// ends. An address codeword's frame in its batch gives the three lowest bits of its address; the
// message codewords after it, up to the next address or idle codeword, carry its message.

#include <cstdint>
#include <optional>
#include <vector>

#include "paging/HeardPage.h"

namespace pager {

inline constexpr std::uint32_t kPocsagSync = 0x7CD215D8;
inline constexpr std::uint32_t kPocsagIdle = 0x7A89C197;

class PocsagFramer {
 public:
  explicit PocsagFramer(int bitRate) : bitRate_(bitRate) {}

  // Takes the next bits; pages they complete are added to `heard`.
  void take(const std::vector<bool>& bits, std::vector<HeardPage>& heard);
  // Ends a page still being heard, as at the end of the audio.
  void finish(std::vector<HeardPage>& heard);

 private:
  void takeBit(bool bit, std::vector<HeardPage>& heard);
  void takeCodeword(std::uint32_t codeword, std::vector<HeardPage>& heard);
  void endPage(std::vector<HeardPage>& heard);

  int bitRate_;
  std::uint32_t shift_ = 0;
  int bitsInShift_ = 0;
  bool locked_ = false;
  bool inverted_ = false;
  int codewordInBatch_ = 0;  // 0 to 15 in a batch; 16 while its following sync codeword comes
  std::optional<HeardPage> page_;
};

}  // namespace pager
