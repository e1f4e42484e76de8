#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "paging/PocsagCorrection.h"
#include "paging/PocsagFramer.h"

namespace pager {
namespace {

// A valid codeword for 21 bits of data, made by long division written out bit by bit.
std::uint32_t codewordOf(std::uint32_t data) {
  std::uint32_t word = data << 10;
  for (int bit = 30; bit >= 10; --bit)
    if ((word >> bit) & 1u) word ^= 0x769u << (bit - 10);
  std::uint32_t codeword = ((data << 10) | word) << 1;
  return codeword | static_cast<std::uint32_t>(std::popcount(codeword) % 2);
}

TEST(PocsagCorrection, MendsTwoWrongBitsAndRejectsThree) {
  EXPECT_EQ(codewordOf(kPocsagSync >> 11), kPocsagSync);
  EXPECT_EQ(codewordOf(kPocsagIdle >> 11), kPocsagIdle);
  std::mt19937 random(32);
  for (int round = 0; round < 300; ++round) {
    const std::uint32_t codeword = codewordOf(random() & 0x1FFFFFu);
    const std::uint32_t a = 1u << (random() % 32);
    std::uint32_t b = a;
    while (b == a) b = 1u << (random() % 32);
    std::uint32_t c = a;
    while (c == a || c == b) c = 1u << (random() % 32);
    EXPECT_EQ(correctPocsagCodeword(codeword), codeword);
    EXPECT_EQ(correctPocsagCodeword(codeword ^ a), codeword);
    EXPECT_EQ(correctPocsagCodeword(codeword ^ a ^ b), codeword);
    EXPECT_EQ(correctPocsagCodeword(codeword ^ a ^ b ^ c), std::nullopt);
  }
}

}  // namespace
}  // namespace pager
