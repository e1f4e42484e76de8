// Every page is checked against multimon-ng, a decoder nobody here wrote: what it hears in the
// WAV file must be exactly the address, the function and the text that were asked.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "paging/PageAudio.h"
#include "paging/PocsagTransmission.h"
#include "paging/WavFile.h"
#include "support/Multimon.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using testing::HeardPage;

constexpr std::string_view kAlphaSample = "Test 1234567 OK? (a-z, A-Z, 0-9) ~{|}";
constexpr std::string_view kNumericSample = "0123456789 U-][";

class DecoderTest : public testing::TempFolder {
 protected:
  // What the decoder hears of `pages`, all of one kind, sent in `format`.
  std::vector<HeardPage> heard(const std::vector<PocsagPage>& pages, const AudioFormat& format) {
    const TransmissionResult sent = encodeTransmission(pages);
    EXPECT_TRUE(sent.ok) << sent.message;
    const std::filesystem::path wav = folder() / "page.wav";
    const FileResult written = writeWav(wav, pageAudio(sent.transmission.bits(), format), format.sampleRate);
    EXPECT_TRUE(written.ok) << written.message;
    return testing::heardPages(wav, format.bitRate, format.polarity, pages.at(0).kind, folder());
  }

  void expectHeardAsSent(const std::vector<PocsagPage>& pages, const AudioFormat& format) {
    const std::vector<HeardPage> decoded = heard(pages, format);
    ASSERT_EQ(decoded.size(), pages.size());
    for (std::size_t index = 0; index < pages.size(); ++index) {
      const PocsagPage& page = pages[index];
      EXPECT_EQ(decoded[index].bitRate, format.bitRate);
      EXPECT_EQ(decoded[index].address, page.address);
      EXPECT_EQ(decoded[index].function, page.function);
      EXPECT_TRUE(testing::heardAsSent(decoded[index].text, page.text, page.kind))
          << "sent \"" << page.text << "\", heard \"" << decoded[index].text << '"';
    }
  }
};

const char* polarityName(Polarity polarity) { return polarity == Polarity::normal ? "normal" : "inverted"; }

// Every rate, both polarities, every frame, and both alphabets, each its longest text too.
TEST_F(DecoderTest, EveryRatePolarityFrameAndAlphabetIsHeardAsSent) {
  for (const int bitRate : kPocsagRates) {
    for (const Polarity polarity : {Polarity::normal, Polarity::inverted}) {
      const AudioFormat format{bitRate, 48000, 0.5, polarity};
      for (std::uint32_t frame = 0; frame < kFramesPerBatch; ++frame) {
        SCOPED_TRACE(std::to_string(bitRate) + " bit/s, " + polarityName(polarity) + ", frame " +
                     std::to_string(frame));
        const std::uint32_t address = 1234560 + frame;
        expectHeardAsSent({{address, 3, PageKind::alphanumeric, std::string(kAlphaSample)}}, format);
        expectHeardAsSent({{address, 0, PageKind::numeric, std::string(kNumericSample)}}, format);
      }
      SCOPED_TRACE(std::to_string(bitRate) + " bit/s, " + polarityName(polarity) + ", longest texts");
      expectHeardAsSent({{2097151, 2, PageKind::alphanumeric, std::string(kMaxPageText, 'W')}}, format);
      expectHeardAsSent({{0, 1, PageKind::numeric, std::string(kMaxPageText, '8')}}, format);
    }
  }
}

TEST_F(DecoderTest, SeveralPagesAndTonePagesAreHeardInTheirOrder) {
  const AudioFormat format{1200, 48000, 0.5, Polarity::normal};
  expectHeardAsSent({{1234567, 3, PageKind::alphanumeric, "TEST 1234567 0000012345 09:05"},
                     {1234568, 0, PageKind::alphanumeric, ""},
                     {1234561, 1, PageKind::alphanumeric, "next batch"}},
                    format);
  expectHeardAsSent(
      {{8, 0, PageKind::toneOnly, ""}, {9, 1, PageKind::toneOnly, ""}, {2097151, 3, PageKind::toneOnly, ""}},
      format);
}

TEST_F(DecoderTest, EverySampleRateAndLevelIsHeard) {
  for (const int sampleRate : {8000, 22050, 44100, 96000, 192000}) {
    for (const double level : {0.05, 1.0}) {
      SCOPED_TRACE(std::to_string(sampleRate) + " Hz, level " + std::to_string(level));
      expectHeardAsSent({{1234567, 3, PageKind::alphanumeric, std::string(kAlphaSample)}},
                        {2400, sampleRate, level, Polarity::inverted});
    }
  }
}

// Random addresses, functions, rates, polarities and texts of every length, from a fixed seed.
TEST_F(DecoderTest, RandomPagesAreHeardAsSent) {
  std::mt19937 random(20270104);
  const auto below = [&](std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(random);
  };
  for (int round = 0; round < 40; ++round) {
    const bool numeric = round % 3 == 2;
    const std::string_view alphabet = numeric ? kNumericSample : "";
    std::string text(below(kMaxPageText + 1), ' ');
    for (char& character : text)
      character = numeric ? alphabet[below(alphabet.size())] : static_cast<char>(0x20 + below(0x5F));
    if (numeric && !text.empty()) text.back() = '9';  // the padding is spaces: a last space would hide in it
    const PocsagPage page{below(kMaxPocsagAddress + 1), static_cast<int>(below(4)),
                          numeric ? PageKind::numeric : PageKind::alphanumeric, text};
    const AudioFormat format{kPocsagRates[below(3)], 48000, 0.5,
                             below(2) ? Polarity::inverted : Polarity::normal};
    SCOPED_TRACE("round " + std::to_string(round) + ": address " + std::to_string(page.address) + ", " +
                 std::to_string(format.bitRate) + " bit/s, " + polarityName(format.polarity) + ", \"" + text +
                 '"');
    expectHeardAsSent({page}, format);
  }
}

}  // namespace
}  // namespace pager
