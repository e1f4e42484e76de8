/*
 * Checks the conversion between FunctionSettings and the header bytes of a ConfigImage, in each
 * direction and, for texts and read-only bits, as a round trip. The helper encoded turns settings
 * into an image, and decoded reads an image over given settings. Encode tables change a few
 * initial settings and look at the listed bytes, while decode tables lay bytes over an encoded
 * initial image and look at fields. The two directions are not exact inverses: padding, cutting,
 * rounding down and constant bits make some settings come back different, and the cases pin those
 * differences.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ImageTestSupport.h"
#include "image/FunctionBlock.h"
#include "support/TestTime.h"

namespace pager {
namespace {

using test::asBytes;
using test::Bytes;
using test::hexBytes;
using test::imageBytes;
using test::kTestStamp;
using test::putBytes;

// What encodeImage hands the step: bytes 0x00-0x7F cleared.
ConfigImage encoded(const FunctionSettings& settings) {
  ConfigImage image;
  encodeFunctionSettings(settings, image, kTestStamp);
  return image;
}

// Takes the settings by value and decodes over them, so a field that the image does not determine
// comes back as the caller passed it.
FunctionSettings decoded(const ConfigImage& image, FunctionSettings settings = {}) {
  decodeFunctionSettings(image, settings);
  return settings;
}

TEST(FunctionBlockEncodeTest, InitialSettingsGiveTheKnownHeaderBytes) {
  const ConfigImage image = encoded(FunctionSettings{});
  EXPECT_EQ(imageBytes(image, 0x04, 24),
            hexBytes("40 B0 00 00 0E 0C 00 00 00 3D 4F 33 05 00 0F 00 00 00 00 00 28 0A 10 00"));
  EXPECT_EQ(image[0x2F], 0x18);
  EXPECT_EQ(image[0x30], 0x00);
  // The logo is filled up with spaces, while the unset serial number below is ten zero bytes, not
  // the digit "0".
  EXPECT_EQ(imageBytes(image, 0x31, 20), asBytes("                    "));
  EXPECT_EQ(imageBytes(image, 0x45, 4), hexBytes("41 28 02 80"));
  EXPECT_EQ(imageBytes(image, 0x69, 8), asBytes("00000000"));
  EXPECT_EQ(imageBytes(image, 0x71, 10), Bytes(10, 0));
  EXPECT_EQ(imageBytes(image, 0x7B, 4), asBytes(kDefaultPassword));
  EXPECT_EQ(image[0x7F], 0x00);
  EXPECT_EQ(imageBytes(image, 0xA8, 8), Bytes(8, 0));
  EXPECT_EQ(imageBytes(image, 0xB0, 7), hexBytes("A5 1A 03 07 0E 05 52"));
}

TEST(FunctionBlockEncodeTest, WritesOnlyItsOwnBytes) {
  ConfigImage image;
  // The filler is not zero, so that a stray write of zero shows up too.
  image.bytes.fill(0xEE);
  encodeFunctionSettings(FunctionSettings{}, image, kTestStamp);
  // Half-open ranges; the gaps between them are the step's own bytes: 0x04-0x1B, 0x2F-0x48,
  // 0x69-0x7F and 0xA8-0xB6. A byte that the encoder newly writes must be taken out of these
  // ranges.
  const std::pair<std::size_t, std::size_t> others[] = {
      {0x00, 0x04}, {0x1C, 0x2F}, {0x49, 0x69}, {0x80, 0xA8}, {0xB7, kImageSize}};
  for (const auto& [begin, end] : others) {
    for (std::size_t offset = begin; offset < end; ++offset)
      ASSERT_EQ(image[offset], 0xEE) << std::hex << offset;
  }
}

struct FrequencyCase {
  const char* frequency;
  const char* written;         // header bytes 0x69-0x70
  const char* channelAndBand;  // header bytes 0x0D-0x11

  friend void PrintTo(const FrequencyCase& c, std::ostream* os) { *os << '"' << c.frequency << '"'; }
};

class FrequencyTest : public ::testing::TestWithParam<FrequencyCase> {};

// The expected channel follows from the frequency in units of 0.0001 MHz: subtract 214000, divide
// by 25, drop the remainder and store three bytes, high byte first. 152.8250 gives (1528250 -
// 214000) / 25 = 52570 = 0x00CD5A. From 800.0000 on the divisor is 125: (8000000 - 214000) / 125 =
// 62288 = 0x00F350. The last two bytes depend on the band: 05 00 below 200 MHz, 07 80 below 800
// MHz and 02 80 from there on.
TEST_P(FrequencyTest, GivesChannelAndBandWords) {
  FunctionSettings settings;
  settings.frequency = GetParam().frequency;
  const ConfigImage image = encoded(settings);
  EXPECT_EQ(imageBytes(image, 0x69, 8), asBytes(GetParam().written));
  EXPECT_EQ(imageBytes(image, 0x0D, 5), hexBytes(GetParam().channelAndBand));
  // Decoding returns the stored eight characters, so a padded or empty entry does not come back as
  // typed.
  EXPECT_EQ(decoded(image).frequency, GetParam().written);
}

// An empty entry counts as 0, and 0 - 214000 wraps in 32 bits to 4294753296; divided by 25 that is
// 0x0A3D4F33, of which the low three bytes are stored. In 21.40000 the fourth character is skipped
// as the point and the third, the real point, counts as 254: 2000000 + 100000 + 254 * 10000 =
// 4640000, so (4640000 - 214000) / 25 = 0x02B390, with the band of 464 MHz.
INSTANTIATE_TEST_SUITE_P(Table, FrequencyTest,
                         ::testing::Values(FrequencyCase{"152.8250", "152.8250", "00 CD 5A 05 00"},
                                           FrequencyCase{"199.9999", "199.9999", "01 17 0F 05 00"},
                                           FrequencyCase{"200.0000", "200.0000", "01 17 10 07 80"},
                                           FrequencyCase{"450.1250", "450.1250", "02 9D E2 07 80"},
                                           FrequencyCase{"799.9999", "799.9999", "04 C0 8F 07 80"},
                                           FrequencyCase{"800.0000", "800.0000", "00 F3 50 02 80"},
                                           FrequencyCase{"851.0125", "851.0125", "01 03 41 02 80"},
                                           FrequencyCase{"021.4000", "021.4000", "00 00 00 05 00"},
                                           FrequencyCase{"", "00000000", "3D 4F 33 05 00"},
                                           // Seven characters are padded with "0".
                                           FrequencyCase{"152.825", "152.8250", "00 CD 5A 05 00"},
                                           // The point in the wrong place is taken as a digit 0xFE.
                                           FrequencyCase{"21.4000", "21.40000", "02 B3 90 07 80"}));

// One change to the initial settings and the header bytes it must give.
struct EncodeCase {
  const char* name;
  std::function<void(FunctionSettings&)> change;
  std::vector<std::pair<std::size_t, std::uint8_t>> expected;

  friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
};

// Looks only at the listed bytes, so a case must name the ones its change should affect. Scaled
// numbers are cut to their low byte: sqlTimeSet 255 * 4 = 0x3FC is stored as 0xFC, and
// outOfRangeAlert 255 * 60 = 0x3BC4 as 0xC4.
class FunctionEncodeRuleTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(FunctionEncodeRuleTest, WritesTheBytes) {
  FunctionSettings settings;
  GetParam().change(settings);
  const ConfigImage image = encoded(settings);
  for (const auto& [offset, value] : GetParam().expected) {
    EXPECT_EQ(image[offset], value) << "byte 0x" << std::hex << offset;
  }
}

// An unselected 255 often goes through the same arithmetic as a real choice. The lcdTime bytes fit
// (index + 1) * 16: 11 gives 192, and 255 gives 4096, whose low byte is 0. The
// autoDeleteMessageSet bytes fit index + 1 up to 4 and (index - 3) * 5 from 5 on: 51 gives 240,
// and 255 gives 1260 = 0x4EC, stored as 0xEC. A repeatMessageOperate of 255, shifted left by four,
// also fills its neighbour's bit in 0x08: 0xF0 | 0x0E = 0xFE.
INSTANTIATE_TEST_SUITE_P(
    Rules, FunctionEncodeRuleTest,
    ::testing::Values(
        EncodeCase{"DateFormat1", [](auto& s) { s.dateFormat = 1; }, {{0x04, 0x44}, {0x06, 0x00}}},
        EncodeCase{"DateFormat2", [](auto& s) { s.dateFormat = 2; }, {{0x04, 0x40}, {0x06, 0x01}}},
        EncodeCase{"DateFormat3", [](auto& s) { s.dateFormat = 3; }, {{0x04, 0x44}, {0x06, 0x01}}},
        EncodeCase{"ChecksOf0x04",
                   [](auto& s) {
                     s.otaDeleteMessage = 1;
                     s.keyTone = 1;
                     s.errorMessageReceive = 1;
                   },
                   {{0x04, 0xE8}}},
        EncodeCase{"ReadOnlyBitsStayConstant",
                   [](auto& s) {
                     // Both values are ignored by the encoder: bit 0x01 of byte 0x04 stays clear
                     // and bit 0x10 of byte 0x05 stays set, as in the initial header.
                     s.less10Messages = 1;
                     s.ota = 0;
                   },
                   {{0x04, 0x40}, {0x05, 0xB0}}},
        EncodeCase{"AnyNonZeroSetsABit", [](auto& s) { s.enableSetTime = 255; }, {{0x07, 0x08}}},
        EncodeCase{"AllMenusOf0x07",
                   [](auto& s) {
                     s.enableMessageToNotebook = s.enableSelectMessageAlarm = s.enableLockMessage = 1;
                     s.enableSetTime = s.enableSelectZoom = s.enableSetPrivateTime = s.enableStopwatchMenu = 1;
                   },
                   {{0x07, 0x7F}}},
        EncodeCase{"WordByteModeKorean",
                   [](auto& s) {
                     // Bit 0x08 of byte 0x06 depends on the language as well: it is set under 1,
                     // but under 2, in the next case, the same wordByteMode leaves it clear.
                     s.language = 1;
                     s.wordByteMode = 1;
                   },
                   {{0x06, 0x08}, {0x0A, 0x01}}},
        EncodeCase{"WordByteModeEnglish",
                   [](auto& s) {
                     s.language = 2;
                     s.wordByteMode = 1;
                   },
                   {{0x06, 0x00}}},
        EncodeCase{"ChineseScriptChinese", [](auto& s) { s.chineseScript = 1; }, {{0x06, 0x80}}},
        EncodeCase{"ChineseScriptKorean",
                   [](auto& s) {
                     // chineseScript sets bit 0x80 under the initial language 0, but not under
                     // language 1.
                     s.language = 1;
                     s.chineseScript = 1;
                   },
                   {{0x06, 0x00}}},
        EncodeCase{"Turkish", [](auto& s) { s.language = 7; }, {{0x05, 0xB1}, {0x0A, 0x07}}},
        EncodeCase{"TimeDisplayOff", [](auto& s) { s.enableTimeDisplay = 0; }, {{0x08, 0x8E}}},
        EncodeCase{"TurnOffPagerOn", [](auto& s) { s.enableTurnOffPager = 1; }, {{0x09, 0x08}}},
        EncodeCase{"ChecksOf0x09",
                   [](auto& s) {
                     // The three set to 1 add 0xE0, and lcdType 0 takes 0x08 away from the initial
                     // 0x0C, which makes 0xE4.
                     s.pagerOffLcdOnOff = s.enableSelectAlertMenu = s.buttonType = 1;
                     s.lcdType = 0;
                   },
                   {{0x09, 0xE4}}},
        EncodeCase{"RepeatMessage", [](auto& s) { s.repeatMessageOperate = 2; }, {{0x08, 0x2E}}},
        EncodeCase{"RepeatMessageUnselectedSpills", [](auto& s) { s.repeatMessageOperate = 255; }, {{0x08, 0xFE}}},
        EncodeCase{"DeleteDeskNo", [](auto& s) { s.enableDeleteDeskNo = 3; }, {{0x15, 0x03}}},
        EncodeCase{"DeleteDeskNoUnselectedSpills", [](auto& s) { s.enableDeleteDeskNo = 255; }, {{0x15, 0xFF}}},
        EncodeCase{"Pll",
                   [](auto& s) { s.frequencyMode = 1; },
                   {{0x15, 0x20}, {0x47, 0x0C}, {0x48, 0x20}}},
        EncodeCase{"ChecksOf0x15",
                   [](auto& s) { s.buttonMessageSave = s.readMessageDisplayMode = 1; },
                   {{0x15, 0xC0}}},
        EncodeCase{"Baud512", [](auto& s) { s.baudRate = 0; }, {{0x46, 0x20}}},
        EncodeCase{"Baud2400", [](auto& s) { s.baudRate = 2; }, {{0x46, 0x30}}},
        EncodeCase{"BaudUnselected", [](auto& s) { s.baudRate = 255; }, {{0x46, 0x20}}},
        EncodeCase{"Inverted", [](auto& s) { s.polarity = 1; }, {{0x46, 0x2C}}},
        EncodeCase{"SqlTime", [](auto& s) { s.sqlTimeSet = 60; }, {{0x0B, 240}}},
        EncodeCase{"SqlTimeUnselected", [](auto& s) { s.sqlTimeSet = 255; }, {{0x0B, 0xFC}}},
        EncodeCase{"ContrastUnselected", [](auto& s) { s.lcdContrast = -1; }, {{0x0C, 0xFF}}},
        EncodeCase{"LowBattery", [](auto& s) { s.lowBatteryAlert = 4; }, {{0x16, 4}}},
        EncodeCase{"LowBatteryUnselected", [](auto& s) { s.lowBatteryAlert = -1; }, {{0x16, 0xFF}}},
        EncodeCase{"UnreadInterval240", [](auto& s) { s.messageUnreadAlertInterval = 4; }, {{0x12, 240}}},
        EncodeCase{"UnreadIntervalUnknown", [](auto& s) { s.messageUnreadAlertInterval = 5; }, {{0x12, 0}}},
        EncodeCase{"UnreadTimes", [](auto& s) { s.messageUnreadAlertTimes = 25; }, {{0x13, 250}}},
        EncodeCase{"OutOfRange", [](auto& s) { s.outOfRangeAlert = 4; }, {{0x14, 240}}},
        EncodeCase{"OutOfRangeUnselected", [](auto& s) { s.outOfRangeAlert = 255; }, {{0x14, 0xC4}}},
        EncodeCase{"ZoomAndAlertTime",
                   [](auto& s) {
                     s.selectZoom = 2;
                     s.alertTimeSet = 99;
                   },
                   {{0x17, 2}, {0x1B, 99}}},
        EncodeCase{"LcdTime", [](auto& s) { s.lcdTime = 11; }, {{0x1A, 192}}},
        EncodeCase{"LcdTimeUnselected", [](auto& s) { s.lcdTime = 255; }, {{0x1A, 0}}},
        EncodeCase{"SaveMessageTotal", [](auto& s) { s.saveMessageTotal = 40; }, {{0x30, 40}}},
        EncodeCase{"AutoDelete2Minutes", [](auto& s) { s.autoDeleteMessageSet = 1; }, {{0x7F, 2}}},
        EncodeCase{"AutoDelete5Minutes", [](auto& s) { s.autoDeleteMessageSet = 4; }, {{0x7F, 5}}},
        EncodeCase{"AutoDelete10Minutes", [](auto& s) { s.autoDeleteMessageSet = 5; }, {{0x7F, 10}}},
        EncodeCase{"AutoDelete240Minutes", [](auto& s) { s.autoDeleteMessageSet = 51; }, {{0x7F, 240}}},
        EncodeCase{"AutoDeleteUnselected", [](auto& s) { s.autoDeleteMessageSet = 255; }, {{0x7F, 0xEC}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionBlockEncodeTest, TextsAreZeroPaddedAndCut) {
  FunctionSettings settings;
  settings.serialNumber = "12345678901";
  settings.handwritePassword = "98765";
  settings.otaPassword = "ABC";
  // The ten digits kept of the serial number leave no zero before the password at 0x7B, so
  // decoding must stop at the field's width. ABC is filled up to eight bytes with zeros, and
  // decoding ends at the first of them.
  const ConfigImage image = encoded(settings);
  EXPECT_EQ(imageBytes(image, 0x71, 10), asBytes("1234567890"));
  EXPECT_EQ(imageBytes(image, 0x7B, 4), asBytes("9876"));
  EXPECT_EQ(imageBytes(image, 0xA8, 8), hexBytes("41 42 43 00 00 00 00 00"));
  const FunctionSettings back = decoded(image);
  EXPECT_EQ(back.serialNumber, "1234567890");
  EXPECT_EQ(back.handwritePassword, "9876");
  EXPECT_EQ(back.otaPassword, "ABC");
}

struct LogoCase {
  const char* name;
  std::uint8_t language;
  std::string logoText;
  Bytes stored;  // header bytes 0x31-0x44
  // Includes the padding, as decoding does not trim it: HELLO comes back with fifteen spaces after
  // it.
  std::string decodedText;

  friend void PrintTo(const LogoCase& c, std::ostream* os) { *os << c.name; }
};

class LogoTextTest : public ::testing::TestWithParam<LogoCase> {};

TEST_P(LogoTextTest, EncodesAndDecodes) {
  FunctionSettings settings;
  settings.language = GetParam().language;
  settings.logoText = GetParam().logoText;
  const ConfigImage image = encoded(settings);
  EXPECT_EQ(imageBytes(image, 0x31, 20), GetParam().stored);
  EXPECT_EQ(decoded(image).logoText, GetParam().decodedText);
}

// Split because a hex escape would take the A and B as further hex digits. The text is six bytes
// long, hence the 14 spaces that fill it up to 20.
const std::string kKoreanLogo =
    "\xC7\xD1\xB1\xB9"
    "AB";  // two double-byte characters, two letters
const std::string kNineteenLetters(19, 'A');

// Under language 1 the two bytes of a double-byte character trade places, so C7 D1 is stored as D1
// C7, while single-byte letters stay. With a lead byte in the twentieth place, the zero moves into
// the field and C7 falls behind its end, so decoding stops after 19 letters.
INSTANTIATE_TEST_SUITE_P(
    Table, LogoTextTest,
    ::testing::Values(LogoCase{"SpacePadded", 2, "HELLO", asBytes("HELLO               "),
                               "HELLO               "},
                      LogoCase{"CutAfter20", 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", asBytes("ABCDEFGHIJKLMNOPQRST"),
                               "ABCDEFGHIJKLMNOPQRST"},
                      LogoCase{"KoreanPairsSwapped", 1, kKoreanLogo,
                               hexBytes("D1 C7 B9 B1 41 42 20 20 20 20 20 20 20 20 20 20 20 20 20 20"),
                               kKoreanLogo + std::string(14, ' ')},
                      LogoCase{"ChineseNotSwapped", 0, kKoreanLogo,
                               hexBytes("C7 D1 B1 B9 41 42 20 20 20 20 20 20 20 20 20 20 20 20 20 20"),
                               kKoreanLogo + std::string(14, ' ')},
                      // A lead byte in the last place swaps with the terminating zero.
                      LogoCase{"KoreanLeadByteLast", 1, kNineteenLetters + "\xC7",
                               asBytes(kNineteenLetters + '\0'), kNineteenLetters},
                      LogoCase{"ChineseLeadByteLast", 0, kNineteenLetters + "\xC7",
                               asBytes(kNineteenLetters + "\xC7"), kNineteenLetters + "\xC7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionBlockDecodeTest, KoreanLeadByteInLastPlaceCutsTheLogo) {
  ConfigImage image = encoded(FunctionSettings{});
  // The decoder takes the language from this byte, not from the settings it runs on. The logo is
  // laid in directly, because encoding it under language 1 would already have put a zero in place
  // of the lead byte.
  image[0x0A] = 1;
  putBytes(image, 0x31, asBytes(kNineteenLetters + "\xC7"));
  EXPECT_EQ(decoded(image).logoText, kNineteenLetters);
}

// Image bytes laid over the encoded initial settings, and what the decoder must make of them.
struct DecodeCase {
  const char* name;
  std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
  std::function<void(FunctionSettings&)> before;  // settings the decode runs on
  std::function<void(const FunctionSettings&)> check;

  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class FunctionDecodeRuleTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FunctionDecodeRuleTest, ReadsTheBytes) {
  // Starts from a whole encoded image, so that bytes a case does not name hold their initial
  // values. The before step then gives fields a known value, which shows whether decoding
  // overwrites or keeps them.
  ConfigImage image = encoded(FunctionSettings{});
  for (const auto& [offset, value] : GetParam().bytes) image[offset] = value;
  FunctionSettings settings;
  GetParam().before(settings);
  decodeFunctionSettings(image, settings);
  GetParam().check(settings);
}

// Fills the before member where a case needs no preparation, since calling an empty std::function
// throws.
void nothing(FunctionSettings&) {}

// Unknown values are treated differently by field: an unread interval of 45 leaves the field as it
// was, whereas 55 in byte 0x30 is capped at 40. Auto-delete bytes from 5 up fit minutes / 5 + 3,
// so 5 and 9 both give 4, and 240 gives 51. An lcdTime byte of 0 fits 0 / 16 - 1, which wraps to
// 255. wordByteMode is read under language 2, although the encoder does not write it there.
INSTANTIATE_TEST_SUITE_P(
    Rules, FunctionDecodeRuleTest,
    ::testing::Values(
        DecodeCase{"SaveMessageTotalCapped",
                   {{0x30, 55}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.saveMessageTotal, 40); }},
        DecodeCase{"SaveMessageTotalZero",
                   {{0x30, 0}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.saveMessageTotal, 0); }},
        DecodeCase{"UnreadIntervalKnown",
                   {{0x12, 120}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.messageUnreadAlertInterval, 3); }},
        DecodeCase{"UnreadIntervalUnknownKeepsField",
                   {{0x12, 45}},
                   [](auto& s) { s.messageUnreadAlertInterval = 3; },
                   [](const auto& s) { EXPECT_EQ(s.messageUnreadAlertInterval, 3); }},
        DecodeCase{"Baud512", {{0x46, 0x20}}, nothing, [](const auto& s) { EXPECT_EQ(s.baudRate, 0); }},
        DecodeCase{"Baud2400", {{0x46, 0x30}}, nothing, [](const auto& s) { EXPECT_EQ(s.baudRate, 2); }},
        DecodeCase{"BaudBothBitsKeepsField",
                   {{0x46, 0x3C}},
                   [](auto& s) { s.baudRate = 2; },
                   [](const auto& s) {
                     // 0x3C sets both rate bits, 0x08 and 0x10, which match no rate, so the field
                     // keeps its earlier 2. The polarity bit 0x04 is still read.
                     EXPECT_EQ(s.baudRate, 2);
                     EXPECT_EQ(s.polarity, 1);
                   }},
        DecodeCase{"LcdTimeZeroIsUnselected",
                   {{0x1A, 0}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.lcdTime, 255); }},
        DecodeCase{"LcdTime", {{0x1A, 192}}, nothing, [](const auto& s) { EXPECT_EQ(s.lcdTime, 11); }},
        DecodeCase{"AutoDeleteOneMinute",
                   {{0x7F, 1}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.autoDeleteMessageSet, 0); }},
        DecodeCase{
            "AutoDelete5", {{0x7F, 5}}, nothing, [](const auto& s) { EXPECT_EQ(s.autoDeleteMessageSet, 4); }},
        DecodeCase{
            "AutoDelete9", {{0x7F, 9}}, nothing, [](const auto& s) { EXPECT_EQ(s.autoDeleteMessageSet, 4); }},
        DecodeCase{"AutoDelete240",
                   {{0x7F, 240}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.autoDeleteMessageSet, 51); }},
        DecodeCase{"WordByteModeUnderAnyLanguage",
                   {{0x06, 0x08}, {0x0A, 2}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.wordByteMode, 1); }},
        DecodeCase{"DateFormatFromTwoBytes",
                   {{0x04, 0x44}, {0x06, 0x01}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.dateFormat, 3); }},
        DecodeCase{"InvertedBits",
                   {{0x08, 0x8E}, {0x09, 0x00}},
                   nothing,
                   [](const auto& s) {
                     // The first two bits store the opposite of their setting: 0x80 set in byte
                     // 0x08 means no time display, and 0x04 clear in byte 0x09 means that turning
                     // off is enabled. lcdType is stored straight, in bit 0x08.
                     EXPECT_EQ(s.enableTimeDisplay, 0);
                     EXPECT_EQ(s.enableTurnOffPager, 1);
                     EXPECT_EQ(s.lcdType, 0);
                   }},
        DecodeCase{"ReadOnlyBits",
                   {{0x04, 0x41}, {0x05, 0xA0}},
                   nothing,
                   [](const auto& s) {
                     EXPECT_EQ(s.less10Messages, 1);
                     EXPECT_EQ(s.ota, 0);
                   }},
        DecodeCase{"MultiBitFields",
                   {{0x08, 0x3E}, {0x15, 0xFF}},
                   nothing,
                   [](const auto& s) {
                     // In 0x3E the field is (0x3E >> 4) & 3 = 3. From 0xFF enableDeleteDeskNo
                     // takes just the low two bits, so its neighbours' bits do not leak in.
                     EXPECT_EQ(s.repeatMessageOperate, 3);
                     EXPECT_EQ(s.enableDeleteDeskNo, 3);
                     EXPECT_EQ(s.frequencyMode, 1);
                     EXPECT_EQ(s.buttonMessageSave, 1);
                     EXPECT_EQ(s.readMessageDisplayMode, 1);
                   }},
        DecodeCase{"ScaledBytesDivide",
                   {{0x0B, 243}, {0x13, 255}, {0x14, 255}},
                   nothing,
                   [](const auto& s) {
                     // Whole-number division drops the rest: 243 / 4 = 60, 255 / 10 = 25 and 255 /
                     // 60 = 4.
                     EXPECT_EQ(s.sqlTimeSet, 60);
                     EXPECT_EQ(s.messageUnreadAlertTimes, 25);
                     EXPECT_EQ(s.outOfRangeAlert, 4);
                   }},
        DecodeCase{"WideListsReadTheByte",
                   {{0x0C, 0xFF}, {0x16, 0x04}},
                   nothing,
                   [](const auto& s) {
                     // An unselected contrast of -1 is encoded as 0xFF but comes back as 255, not
                     // as -1.
                     EXPECT_EQ(s.lcdContrast, 255);
                     EXPECT_EQ(s.lowBatteryAlert, 4);
                   }},
        DecodeCase{"FrequencyEndsAtZero",
                   {{0x6C, 0}},
                   nothing,
                   [](const auto& s) { EXPECT_EQ(s.frequency, "000"); }},
        DecodeCase{"SettingsOutsideTheImageKept",
                   {},
                   [](auto& s) {
                     // Decoding finds no byte for these settings, so it must leave the values
                     // given beforehand.
                     s.serialNumberInc = 1;
                     s.privatePassword = "5555";
                     s.operatePager = s.beepMode = s.onOffTimeEnable = 1;
                   },
                   [](const auto& s) {
                     EXPECT_EQ(s.serialNumberInc, 1);
                     EXPECT_EQ(s.privatePassword, "5555");
                     EXPECT_EQ(s.operatePager + s.beepMode + s.onOffTimeEnable, 3);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FunctionBlockDecodeTest, ReadOnlyBitsComeBackAsTheirConstants) {
  // Both settings are the opposite of the constants, so a value that was passed through rather
  // than ignored would fail here.
  FunctionSettings settings;
  settings.less10Messages = 1;
  settings.ota = 0;
  const FunctionSettings back = decoded(encoded(settings));
  EXPECT_EQ(back.less10Messages, 0);
  EXPECT_EQ(back.ota, 1);
}

}  // namespace
}  // namespace pager
