// The receive check's own decoder against the encoder's audio, and against what a receiver adds:
// noise, a sender's clock that is not quite ours, wrong bits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "paging/PageAudio.h"
#include "paging/PocsagDecoder.h"
#include "paging/PocsagTransmission.h"

namespace pager {
namespace {

constexpr int kRate = 22050;

std::vector<std::uint8_t> bitsOf(const PocsagTransmission& transmission) { return transmission.bits(); }

PocsagTransmission transmissionOf(const PocsagPage& page) {
  const TransmissionResult sent = encodeTransmission({&page, 1});
  EXPECT_TRUE(sent.ok) << sent.message;
  return sent.transmission;
}

struct Air {
  int bitRate = 1200;
  double clock = 1.0;  // the sender's bit rate over the nominal one
  bool inverted = false;
  double noise = 0;  // its standard deviation, of the level's amplitude
};

// `bits` as a receiver's discriminator gives them: two levels, 1 the negative one in normal
// polarity, sent at a clock a little off, with noise.
std::vector<std::int16_t> received(const std::vector<std::uint8_t>& bits, const Air& air) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 1);
  const double samplesPerBit = kRate / (air.bitRate * air.clock);
  std::vector<std::int16_t> samples;
  for (std::size_t n = 0; n < static_cast<std::size_t>(bits.size() * samplesPerBit); ++n) {
    const bool negative = (bits[static_cast<std::size_t>(n / samplesPerBit)] != 0) != air.inverted;
    samples.push_back(
        static_cast<std::int16_t>(std::lround(8000 * ((negative ? -1 : 1) + air.noise * noise(random)))));
  }
  return samples;
}

void expectHeard(const std::vector<HeardPage>& heard, const PocsagPage& page, int bitRate, bool inverted) {
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].address, page.address);
  EXPECT_EQ(heard[0].function, page.function);
  EXPECT_EQ(heard[0].text(page.kind), page.text);
  EXPECT_TRUE(heard[0].intact);
  EXPECT_EQ(heard[0].bitRate, bitRate);
  EXPECT_EQ(heard[0].inverted, inverted);
}

TEST(PocsagDecoder, HearsTheEncodersAudioAtEveryRatePolarityFrameAndAlphabet) {
  const PocsagPage kinds[] = {{0, 0, PageKind::alphanumeric, "TEST 1234567 0000012345 14:05"},
                              {0, 0, PageKind::numeric, "1234567 0000012345 14-05 U[]"},
                              {0, 0, PageKind::toneOnly, ""},
                              {0, 0, PageKind::alphanumeric, std::string(kMaxPageText, '~')}};
  for (const int bitRate : kPocsagRates) {
    for (const Polarity polarity : {Polarity::normal, Polarity::inverted}) {
      for (std::uint32_t frame = 0; frame < kFramesPerBatch; ++frame) {
        PocsagPage page = kinds[frame % std::size(kinds)];
        page.address = 2097144 + frame;
        page.function = static_cast<int>(frame % kFunctionCount);
        SCOPED_TRACE(std::to_string(bitRate) + " bit/s, frame " + std::to_string(frame));
        const AudioFormat format{bitRate, frame == 0 ? 48000 : kRate, 0.5, polarity};
        expectHeard(decodePocsag(pageAudio(bitsOf(transmissionOf(page)), format), format.sampleRate), page,
                    bitRate, polarity == Polarity::inverted);
      }
    }
  }
}

TEST(PocsagDecoder, HearsAPageThroughNoiseAndASendersClockTwoPerCentOff) {
  const PocsagPage page{1234567, 2, PageKind::alphanumeric, "TEST 1234567"};
  for (const int bitRate : kPocsagRates) {
    for (const Air& air : {Air{bitRate, 1.02, true, 0.3}, Air{bitRate, 0.98, false, 0.5}}) {
      SCOPED_TRACE(std::to_string(bitRate) + " bit/s, clock " + std::to_string(air.clock));
      expectHeard(decodePocsag(received(bitsOf(transmissionOf(page)), air), kRate), page, bitRate,
                  air.inverted);
    }
  }
}

TEST(PocsagDecoder, MendsTwoWrongBitsOfACodewordAndMarksAPageItCannotMend) {
  const PocsagPage page{1234567, 1, PageKind::alphanumeric, "OK"};
  PocsagTransmission transmission = transmissionOf(page);
  // The first batch's codewords: its sync codeword, then frame 7 (of 1234567) at 15 and 16.
  transmission.codewords[16] ^= 0x00000300u;
  expectHeard(decodePocsag(received(transmission.bits(), {}), kRate), page, 1200, false);
  transmission.codewords[16] ^= 0x00000400u;
  const std::vector<HeardPage> heard = decodePocsag(received(transmission.bits(), {}), kRate);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].address, page.address);
  EXPECT_NE(heard[0].alphanumericText(), page.text);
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
