#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "paging/PocsagCodeword.h"
#include "paging/PocsagCorrection.h"

namespace pager {
namespace {

TEST(PocsagCorrection, MendsTwoWrongBitsAndRejectsThree) {
  EXPECT_EQ(codewordOf(kFrameSyncCodeword >> 11), kFrameSyncCodeword);
  EXPECT_EQ(codewordOf(kIdleCodeword >> 11), kIdleCodeword);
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
