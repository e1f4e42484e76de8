#include "paging/PocsagCorrection.h"

#include <bit>

namespace pager {
namespace {

constexpr std::uint32_t kGenerator = 0x769;  // x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1

bool valid(std::uint32_t codeword) {
  return pocsagSyndrome(codeword) == 0 && std::popcount(codeword) % 2 == 0;
}

}  // namespace

std::uint32_t pocsagSyndrome(std::uint32_t codeword) {
  std::uint32_t remainder = codeword >> 1;  // the 31 BCH bits; the lowest bit is the parity
  for (int bit = 30; bit >= 10; --bit)
    if ((remainder >> bit) & 1u) remainder ^= kGenerator << (bit - 10);
  return remainder;
}

std::optional<std::uint32_t> correctPocsagCodeword(std::uint32_t codeword) {
  if (valid(codeword)) return codeword;
  for (int first = 0; first < 32; ++first) {
    const std::uint32_t once = codeword ^ (1u << first);
    if (valid(once)) return once;
    for (int second = first + 1; second < 32; ++second)
      if (valid(once ^ (1u << second))) return once ^ (1u << second);
  }
  return std::nullopt;
}

}  // namespace pager
