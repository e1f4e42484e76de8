#pragma once
// The check of a received POCSAG codeword: BCH(31,21) over its first 31 bits (generator
// x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1) and even parity over all 32. A codeword with at most two
// wrong bits is mended; one with more is rejected rather than guessed at.

#include <cstdint>
#include <optional>

namespace pager {

// The codeword with up to two bits mended, or nothing when it cannot be.
std::optional<std::uint32_t> correctPocsagCodeword(std::uint32_t codeword);

}  // namespace pager
