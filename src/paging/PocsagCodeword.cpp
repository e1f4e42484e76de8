#include "paging/PocsagCodeword.h"

#include <bit>

namespace pager {

namespace {

constexpr int kCheckBits = 10;
constexpr int kDataBits = 21;

}  // namespace

std::uint32_t bchCheckBits(std::uint32_t data21) {
  std::uint32_t remainder = (data21 & ((1u << kDataBits) - 1)) << kCheckBits;
  for (int bit = kDataBits + kCheckBits - 1; bit >= kCheckBits; --bit) {
    if (remainder & (1u << bit)) remainder ^= kBchGenerator << (bit - kCheckBits);
  }
  return remainder;
}

std::uint32_t codewordOf(std::uint32_t data21) {
  const std::uint32_t word = ((data21 << kCheckBits) | bchCheckBits(data21)) << 1;
  return word | (std::popcount(word) & 1u);
}

std::uint32_t addressCodeword(std::uint32_t address, int function) {
  return codewordOf(((address >> 3) << 2) | (static_cast<std::uint32_t>(function) & 3u));
}

std::uint32_t messageCodeword(std::uint32_t data20) { return codewordOf((1u << 20) | (data20 & 0xFFFFFu)); }

}  // namespace pager
