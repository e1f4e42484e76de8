#pragma once
// A whole transmission: the preamble, then batches of a frame sync codeword and eight frames of
// two codewords. Each page's address codeword goes into the frame its address's lowest 3 bits
// name, in the first batch where that frame is still free; its message codewords follow it,
// across batches, and an idle codeword or the next page's address ends them. Every codeword left
// free is idle.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "paging/PocsagPage.h"

namespace pager {

inline constexpr int kPreambleBits = 576;  // 1, 0, 1, 0, ...
inline constexpr int kFramesPerBatch = 8;
inline constexpr int kCodewordsPerBatch = 1 + 2 * kFramesPerBatch;  // the sync codeword first

struct PocsagTransmission {
  // The batches, each kCodewordsPerBatch long and beginning with its sync codeword.
  std::vector<std::uint32_t> codewords;
  // The preamble and the codewords, one bit a byte (0 or 1), in the order they are sent.
  std::vector<std::uint8_t> bits() const;
};

struct TransmissionResult {
  bool ok = true;
  // On a fault, the page (from 1, when there are several) and why: "page 2: address 2097152 is
  // past the largest, 2097151".
  std::string message;
  PocsagTransmission transmission;
};

// The transmission that sends `pages` in their order; at least one page.
TransmissionResult encodeTransmission(std::span<const PocsagPage> pages);

}  // namespace pager
