#include "paging/PocsagCorrection.h"

#include <bit>

#include "paging/PocsagCodeword.h"

namespace pager {
namespace {

// Whether the check bits are those of the data bits and the number of ones is even.
bool valid(std::uint32_t codeword) {
  return bchCheckBits(codeword >> 11) == ((codeword >> 1) & 0x3FFu) && std::popcount(codeword) % 2 == 0;
}

}  // namespace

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
