#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "paging/PocsagCodeword.h"

namespace pager {
namespace {

// The remainder of the polynomial `dividend` (bit n: the coefficient of x^n) divided by the
// generator, one power at a time from the highest.
std::uint32_t polynomialRemainder(std::uint64_t dividend) {
  for (int power = 63; power >= 10; --power)
    if (dividend & (std::uint64_t{1} << power)) dividend ^= std::uint64_t{kBchGenerator} << (power - 10);
  return static_cast<std::uint32_t>(dividend);
}

// Every 21-bit data value has exactly one set of 10 check bits that makes the 31-bit word a
// multiple of the generator, and it is the one bchCheckBits gives. A sample of the 2^21 values
// spread over all of them keeps the search quick.
TEST(PocsagCodewordTest, CheckBitsAreTheOnlyOnesThatMakeTheWordAMultipleOfTheGenerator) {
  for (std::uint32_t data = 0; data < (1u << 21); data += 997) {
    const std::uint32_t check = bchCheckBits(data);
    for (std::uint32_t candidate = 0; candidate < 1024; ++candidate) {
      const bool divides = polynomialRemainder((std::uint64_t{data} << 10) | candidate) == 0;
      ASSERT_EQ(divides, candidate == check) << "data " << data << ", check bits " << candidate;
    }
  }
}

TEST(PocsagCodewordTest, EveryCodewordHasAnEvenNumberOfOnes) {
  for (std::uint32_t data = 0; data < (1u << 21); data += 1231)
    EXPECT_EQ(std::popcount(codewordOf(data)) % 2, 0) << data;
}

// Worked by hand: the 21 data bits are the flag bit (0 for an address), the address's upper 18
// bits and the two function bits, or the flag 1 and the 20 message bits; they are multiplied by
// x^10 and divided by x^10+x^9+x^8+x^6+x^5+x^3+1 (0x769) by long division on paper, the
// remainder's 10 bits follow the data bits, and the last bit makes the ones even. The
// alphanumeric "A" is 1000001 (0x41 from its lowest bit), then the end of text 0010000 and the
// first six bits of another, 001000: 1000 0010 0100 0000 1000 = 0x82408. The numeric "123" is 1,
// 2, 3 and two spaces (0xC), each from its lowest bit: 1000 0100 1100 0011 0011 = 0x84C33.
TEST(PocsagCodewordTest, CodewordsMatchTheValuesWorkedByHand) {
  struct Case {
    const char* what;
    std::uint32_t codeword;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"the idle codeword from its data bits", codewordOf(kIdleCodeword >> 11), kIdleCodeword},
      {"the frame sync codeword from its data bits", codewordOf(kFrameSyncCodeword >> 11),
       kFrameSyncCodeword},
      {"address 0, function A", addressCodeword(0, 0), 0x00000000},
      {"address 7 shares frame 7's codeword bits with address 0", addressCodeword(7, 0), 0x00000000},
      {"address 8, function B", addressCodeword(8, 1), 0x0000283F},
      {"address 1234567, function D", addressCodeword(1234567, 3), 0x4B5A1A25},
      {"address 2097151, function C", addressCodeword(2097151, 2), 0x7FFFF645},
      {"alphanumeric \"A\" with its end of text", messageCodeword(0x82408), 0xC120479A},
      {"numeric \"123\" with its spaces", messageCodeword(0x84C33), 0xC2619CE1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.codeword, c.expected) << c.what;
}

}  // namespace
}  // namespace pager
