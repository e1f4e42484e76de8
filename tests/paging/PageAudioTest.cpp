#include <gtest/gtest.h>

#include <vector>

#include "paging/PageAudio.h"

namespace pager {
namespace {

// At 48000 Hz a 512 bit/s bit lasts 93.75 samples: bits start at samples 0, 93, 187, 281, 375,
// and four bits take exactly 375 samples, so no rate drifts.
TEST(PageAudioTest, EachBitStartsAtItsOwnTimeAndHoldsItsLevelUntilTheNext) {
  const std::vector<std::uint8_t> bits{0, 1, 1, 0};
  const std::vector<std::int16_t> samples = pageAudio(bits, {512, 48000, 1.0, Polarity::normal});
  ASSERT_EQ(samples.size(), 375u);
  const std::size_t starts[] = {0, 93, 187, 281, 375};
  for (std::size_t bit = 0; bit < bits.size(); ++bit)
    for (std::size_t sample = starts[bit]; sample < starts[bit + 1]; ++sample)
      ASSERT_EQ(samples[sample], bits[bit] == 0 ? 32767 : -32767) << "bit " << bit << ", sample " << sample;
}

TEST(PageAudioTest, InvertedPolarityAndTheLevelScaleEverySample) {
  const std::vector<std::uint8_t> bits{0, 1};
  EXPECT_EQ(pageAudio(bits, {2400, 9600, 0.25, Polarity::inverted}),
            (std::vector<std::int16_t>{-8192, -8192, -8192, -8192, 8192, 8192, 8192, 8192}));
}

TEST(PageAudioTest, AFormatNoTransmitterTakesIsNamed) {
  struct Case {
    AudioFormat format;
    std::string problem;
  };
  const Case cases[] = {
      {{1200, 48000, 0.5, Polarity::normal}, ""},
      {{512, 8000, 1.0, Polarity::inverted}, ""},
      {{2400, 192000, 0.01, Polarity::normal}, ""},
      {{9600, 48000, 0.5, Polarity::normal}, "bit rate 9600 is not 512, 1200 or 2400 bit/s"},
      {{1200, 7999, 0.5, Polarity::normal}, "sample rate 7999 is not 8000 to 192000"},
      {{1200, 192001, 0.5, Polarity::normal}, "sample rate 192001 is not 8000 to 192000"},
      {{1200, 48000, 0.0, Polarity::normal}, "level 0 is not above 0 and at most 1"},
      {{1200, 48000, 1.5, Polarity::normal}, "level 1.5 is not above 0 and at most 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(audioFormatProblem(c.format), c.problem);
}

}  // namespace
}  // namespace pager
