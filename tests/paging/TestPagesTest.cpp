/*
 * Checks how testPagesOf derives test pages from a pager's settings: which addresses and tones are
 * paged, with which text, and at what bit rate, polarity and frequency. Each test starts from
 * settingsWith, which leaves one address with one tone, and changes only what it is about. A text
 * given by the caller replaces the default one, which defaultTestText builds from address, serial
 * number and time. Settings that cannot be paged give a message naming the setting, and no pages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "paging/TestPages.h"

namespace pager {
namespace {

using ::testing::ElementsAre;

constexpr std::uint8_t kAlpha = 0, kNumeric = 1, kTone = 2, kDisabled = 3;
// Hour and minute have one digit each, so the expected texts also show the padding to 09:05.
const LocalTime kTime{2027, 1, 4, 9, 5};

// Address 1 with tone A alphanumeric, the others disabled, as an erased image has them not:
// every test names the tones it pages.
PagerSettings settingsWith(std::uint32_t address1) {
  // The status of the first address keeps its default, which enables it; a test that wants it off
  // has to set it to 0.
  PagerSettings settings;
  settings.function.serialNumber = "0000012345";
  settings.address.address[0] = address1;
  for (auto& tones : settings.address.toneType) tones = {kDisabled, kDisabled, kDisabled, kDisabled};
  settings.address.toneType[0][0] = kAlpha;
  return settings;
}

TEST(TestPagesTest, EveryEnabledAddressIsPagedOnEachToneItDoesNotDisableAsTheTonesTypeHasIt) {
  PagerSettings settings = settingsWith(1234567);
  settings.address.toneType[0] = {kAlpha, kDisabled, kTone, kNumeric};
  settings.address.status[2] = 1;
  settings.address.address[2] = 8;
  settings.address.toneType[2] = {kDisabled, kNumeric, kDisabled, kDisabled};
  // This address has a tone on all four functions, so only its status keeps it out of the result.
  settings.address.address[1] = 99;  // not enabled
  settings.address.toneType[1] = {kAlpha, kAlpha, kAlpha, kAlpha};
  const TestPagesResult result = testPagesOf(settings, std::nullopt, kTime);
  ASSERT_TRUE(result.ok) << result.message;
  // Pages come in the order of the address slots, then of the tones, not by address value: 8
  // follows 1234567. The numeric set has no letters and no colon, so the numeric text drops "TEST"
  // and writes the time with a hyphen.
  EXPECT_THAT(result.pages,
              ElementsAre(PocsagPage{1234567, 0, PageKind::alphanumeric, "TEST 1234567 0000012345 09:05"},
                          PocsagPage{1234567, 2, PageKind::toneOnly, ""},
                          PocsagPage{1234567, 3, PageKind::numeric, "1234567 0000012345 09-05"},
                          PocsagPage{8, 1, PageKind::numeric, "8 0000012345 09-05"}));
}

TEST(TestPagesTest, TheBitRatePolarityAndFrequencyComeFromTheFunctionSettings) {
  struct Case {
    std::uint8_t baudRate;
    std::uint8_t polarity;
    int bitRate;
    Polarity expected;
  };
  for (const Case& c : {Case{0, 0, 512, Polarity::normal}, Case{1, 1, 1200, Polarity::inverted},
                        Case{2, 0, 2400, Polarity::normal}}) {
    PagerSettings settings = settingsWith(1);
    settings.function.baudRate = c.baudRate;
    settings.function.polarity = c.polarity;
    settings.function.frequency = "152.8250";
    // The given text goes out as it is, in place of the default.
    const TestPagesResult result = testPagesOf(settings, "hi", kTime);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.bitRate, c.bitRate);
    EXPECT_EQ(result.polarity, c.expected);
    EXPECT_EQ(result.frequency, "152.8250");
    EXPECT_EQ(result.pages.at(0).text, "hi");
  }
  PagerSettings none = settingsWith(1);
  // A frequency of all zeros means that none is set. It comes back empty and does not make the
  // result a failure.
  none.function.frequency = "00000000";
  EXPECT_EQ(testPagesOf(none, std::nullopt, kTime).frequency, "");
}

TEST(TestPagesTest, SettingsNoPageCanCallAreRefusedNamingTheSetting) {
  struct Case {
    // Lambdas without captures convert to this plain function pointer.
    void (*change)(PagerSettings&);
    std::optional<std::string> text;
    std::string message;
  };
  // A disabled address and an address whose tones are all disabled give the same message. In the
  // "TEST" case tone A could carry the text, but the numeric tone B cannot, and that refuses the
  // whole result. The last text is one character of three bytes in UTF-8: the message quotes it
  // whole and counts it as position 1.
  const Case cases[] = {
      {[](PagerSettings& s) { s.function.baudRate = 3; }, std::nullopt,
       "function.baudRate: 3 has no bit rate (0: 512, 1: 1200, 2: 2400)"},
      {[](PagerSettings& s) { s.function.baudRate = 255; }, std::nullopt,
       "function.baudRate: 255 has no bit rate (0: 512, 1: 1200, 2: 2400)"},
      {[](PagerSettings& s) { s.function.polarity = 255; }, std::nullopt,
       "function.polarity: 255 is neither normal (0) nor inverted (1)"},
      {[](PagerSettings& s) { s.address.address[0] = 2097152; }, std::nullopt,
       "address.address[0]: 2097152 is past 2097151, the largest address a page calls"},
      {[](PagerSettings& s) { s.address.status[0] = 0; }, std::nullopt,
       "address.status: the image enables no receive address with a tone"},
      {[](PagerSettings& s) { s.address.toneType[0][0] = kDisabled; }, std::nullopt,
       "address.status: the image enables no receive address with a tone"},
      {[](PagerSettings& s) { s.address.toneType[0][1] = kNumeric; }, "TEST",
       "address.address[0] (1234567) tone B (numeric): the text's character 'T' at position 1 is not in the "
       "numeric set (0-9, space, U, -, ], [)"},
      {[](PagerSettings& s) { s.address.toneType[0][0] = kAlpha; }, "\xE6\xB5\x8B",
       "address.address[0] (1234567) tone A (alphanumeric): the text's character '\xE6\xB5\x8B' at position "
       "1 is "
       "not a 7-bit character"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case keep one change from reaching the next.
    PagerSettings settings = settingsWith(1234567);
    c.change(settings);
    const TestPagesResult result = testPagesOf(settings, c.text, kTime);
    EXPECT_FALSE(result.ok) << c.message;
    EXPECT_EQ(result.message, c.message);
    EXPECT_TRUE(result.pages.empty());
  }
}

TEST(TestPagesTest, TheDefaultTextLeavesOutAMissingSerialNumber) {
  // The space that would follow the serial number goes with it, so no double space remains.
  EXPECT_EQ(defaultTestText(PageKind::alphanumeric, 42, "", {2027, 12, 31, 23, 59}), "TEST 42 23:59");
  EXPECT_EQ(defaultTestText(PageKind::numeric, 42, "", {2027, 12, 31, 0, 0}), "42 00-00");
  // A tone-only page carries no text, even where a serial number is given.
  EXPECT_EQ(defaultTestText(PageKind::toneOnly, 42, "1", kTime), "");
}

}  // namespace
}  // namespace pager
