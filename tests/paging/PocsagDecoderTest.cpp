#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "paging/PocsagCorrection.h"
#include "paging/PocsagDecoder.h"

namespace pager {
namespace {

constexpr int kRate = 22050;

// A valid codeword for 21 bits of data: its BCH check bits by the remainder the decoder computes.
std::uint32_t codewordOf(std::uint32_t data) {
  const std::uint32_t bare = data << 11;
  const std::uint32_t codeword = bare | (pocsagSyndrome(bare) << 1);
  return codeword | static_cast<std::uint32_t>(std::popcount(codeword) % 2);
}

// One batch by hand: the address codeword of 1234567 (frame 7) with function C, then "OK" as
// 7-bit characters in one message codeword; every other codeword idle.
std::vector<std::uint32_t> batchFor1234567() {
  std::vector<std::uint32_t> batch(16, kPocsagIdle);
  batch[14] = codewordOf(((1234567u >> 3) << 2) | 2u);
  const std::uint32_t o = 'O', k = 'K';
  std::uint32_t text = 0;
  for (int bit = 0; bit < 7; ++bit) text |= ((o >> bit) & 1u) << (19 - bit);
  for (int bit = 0; bit < 7; ++bit) text |= ((k >> bit) & 1u) << (12 - bit);
  batch[15] = codewordOf((1u << 20) | text);
  return batch;
}

struct Air {
  int bitRate = 1200;
  double clock = 1.0;  // the sender's bit rate over the nominal one
  bool inverted = false;
  double noise = 0;  // of the level's amplitude
};

// The audio of a preamble, the sync codeword, `batch`, one more sync and idle batch, as a
// receiver's discriminator gives it: two levels, and the noise asked for.
std::vector<std::int16_t> audioOf(const std::vector<std::uint32_t>& batch, const Air& air) {
  std::vector<bool> bits;
  for (int i = 0; i < 576; ++i) bits.push_back(i % 2 == 0);
  auto add = [&](std::uint32_t word) {
    for (int bit = 31; bit >= 0; --bit) bits.push_back(((word >> bit) & 1u) != 0);
  };
  add(kPocsagSync);
  for (const std::uint32_t word : batch) add(word);
  add(kPocsagSync);
  for (int i = 0; i < 16; ++i) add(kPocsagIdle);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, air.noise * 8000);
  const double samplesPerBit = kRate / (air.bitRate * air.clock);
  std::vector<std::int16_t> samples;
  for (std::size_t n = 0; n < static_cast<std::size_t>(bits.size() * samplesPerBit); ++n) {
    const bool one = bits[static_cast<std::size_t>(n / samplesPerBit)] != air.inverted;
    samples.push_back(static_cast<std::int16_t>(std::lround((one ? 8000 : -8000) + noise(random))));
  }
  return samples;
}

TEST(PocsagDecoder, HearsAPageThroughClockErrorAndNoiseAtEveryRate) {
  for (const int bitRate : kPocsagBitRates) {
    for (const Air& air :
         {Air{bitRate, 1.0, false, 0}, Air{bitRate, 1.02, true, 0.3}, Air{bitRate, 0.98, false, 0.5}}) {
      const std::vector<HeardPage> heard = decodePocsag(audioOf(batchFor1234567(), air), kRate);
      ASSERT_EQ(heard.size(), 1u) << bitRate << " clock " << air.clock;
      EXPECT_EQ(heard[0].address, 1234567u);
      EXPECT_EQ(functionLetter(heard[0].function), 'C');
      EXPECT_EQ(heard[0].alphanumericText(), "OK");
      EXPECT_TRUE(heard[0].intact);
      EXPECT_EQ(heard[0].bitRate, bitRate);
      EXPECT_EQ(heard[0].inverted, air.inverted);
    }
  }
}

TEST(PocsagDecoder, MendsTwoWrongBitsOfAMessageAndMarksAPageItCannotMend) {
  std::vector<std::uint32_t> batch = batchFor1234567();
  batch[15] ^= 0x00000300u;
  std::vector<HeardPage> heard = decodePocsag(audioOf(batch, {}), kRate);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].alphanumericText(), "OK");
  EXPECT_TRUE(heard[0].intact);
  batch[15] ^= 0x00000400u;
  heard = decodePocsag(audioOf(batch, {}), kRate);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].alphanumericText(), "");
  EXPECT_FALSE(heard[0].intact);
}

TEST(PocsagDecoder, HearsNothingInNoise) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  std::vector<std::int16_t> noise(kRate * 20);
  for (std::int16_t& s : noise) s = static_cast<std::int16_t>(sample(random));
  EXPECT_TRUE(decodePocsag(noise, kRate).empty());
}

}  // namespace
}  // namespace pager
