/*
 * Checks the message heads in the image: 32 control bytes from 0x80 and 32 text slots of 128 bytes
 * from 0x100. For languages 0 and 1 a text is packed: the high bits are removed and a shift byte
 * tells how to restore them, 0F for single bytes, 0E for pairs with both bytes high, 10 for pairs
 * with only the first high. For the other languages tested it is copied. Decoding gets no language
 * and unpacks each slot, starting with single bytes until a shift byte appears.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "image/MessageHeadBlock.h"

namespace pager {
namespace {

using test::asBytes;
using test::Bytes;
using test::hexBytes;
using test::imageBytes;
using test::putBytes;
using test::repeated;

// The bytes padded with zeros to a whole entry (cut at 128).
HeadText entry(const Bytes& bytes) {
  HeadText text{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), text.size()), text.begin());
  return text;
}

HeadText entry(std::string_view text) { return entry(asBytes(text)); }

struct PackCase {
  const char* name;
  Bytes text;
  Bytes packed;

  friend void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }
};

class PackHeadTextTest : public ::testing::TestWithParam<PackCase> {};

// Each row is checked in both directions, so it may hold only texts that survive packing; the
// lossy ones have tests of their own.
TEST_P(PackHeadTextTest, PacksAndUnpacksBack) {
  EXPECT_EQ(packHeadText(entry(GetParam().text)), entry(GetParam().packed));
  EXPECT_EQ(unpackHeadText(entry(GetParam().packed)), entry(GetParam().text));
}

// In the last case one 0E serves both D6 D0 and CE C4. B0 41 then needs 10, because 41 has no high
// bit to restore, and 42 43 need 0F again.
INSTANTIATE_TEST_SUITE_P(
    Table, PackHeadTextTest,
    ::testing::Values(PackCase{"Empty", {}, {}}, PackCase{"Letters", hexBytes("41 42"), hexBytes("0F 41 42")},
                      PackCase{"BothBytesHigh", hexBytes("D6 D0"), hexBytes("0E 56 50")},
                      PackCase{"SecondByteLow", hexBytes("B0 41"), hexBytes("10 30 41")},
                      PackCase{"DoubleByteThenLetter", hexBytes("D6 D0 41"), hexBytes("0E 56 50 0F 41")},
                      PackCase{"ShiftOnlyOnChange", hexBytes("41 D6 D0 CE C4 B0 41 42 43"),
                               hexBytes("0F 41 0E 56 50 4E 44 10 30 41 0F 42 43")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackHeadTextTest, BytesUpTo4EndTheText) {
  EXPECT_EQ(packHeadText(entry(hexBytes("41 03 42"))), entry(hexBytes("0F 41")));
  // Ending at the first byte leaves the slot empty, without even a shift byte.
  EXPECT_EQ(packHeadText(entry(hexBytes("01 42"))), entry(Bytes{}));
}

TEST(PackHeadTextTest, LeadByteThatLosesItsHighBitIntoAControlCodeIsLost) {
  const HeadText text = entry(hexBytes("41 83 A1 42"));
  const HeadText packed = packHeadText(text);
  // 83 loses its high bit and becomes 03, which the unpacker takes for the end of the text; so the
  // 42 is lost as well, although it was packed.
  EXPECT_EQ(packed, entry(hexBytes("0F 41 0E 03 21 0F 42")));
  EXPECT_EQ(unpackHeadText(packed), entry("A"));
  // 8F becomes 0F, which reads as a shift to single bytes, so the 21 left from A1 comes back as a
  // character of its own.
  EXPECT_EQ(unpackHeadText(packHeadText(entry(hexBytes("8F A1")))), entry(hexBytes("21")));
}

TEST(PackHeadTextTest, LongSingleByteTextIsCutAfter126Characters) {
  const HeadText packed = packHeadText(entry(std::string(128, 'A')));
  // The shift byte and 126 letters fill 127 bytes; the last byte of the slot stays zero.
  EXPECT_EQ(packed, entry("\x0F" + std::string(126, 'A')));
  EXPECT_EQ(unpackHeadText(packed), entry(std::string(126, 'A')));
}

TEST(PackHeadTextTest, LongDoubleByteTextIsCutAfter63Characters) {
  const HeadText packed = packHeadText(entry(repeated("\xD6\xD0", 64)));
  // One shift byte and 63 pairs take 127 bytes, which leaves no room for another pair.
  EXPECT_EQ(packed, entry("\x0E" + repeated("\x56\x50", 63)));
  EXPECT_EQ(unpackHeadText(packed), entry(repeated("\xD6\xD0", 63)));
}

TEST(PackHeadTextTest, ShiftChangeAtTheLastPairDropsItsSecondByte) {
  const std::string letters(125, 'A');
  const HeadText packed = packHeadText(entry(letters + "\xD6\xD0"
                                                       "B"));
  // The first shift byte and 125 letters take 126 bytes, so 0E and 56 fill the slot and 50 has no
  // place. The unpacker drops a pair without its second byte, and the letters alone come back.
  EXPECT_EQ(packed, entry("\x0F" + letters + "\x0E\x56"));
  EXPECT_EQ(unpackHeadText(packed), entry(letters));
}

struct UnpackCase {
  const char* name;
  Bytes slot;
  Bytes text;

  friend void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.name; }
};

class UnpackHeadTextTest : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackHeadTextTest, Unpacks) {
  EXPECT_EQ(unpackHeadText(entry(GetParam().slot)), entry(GetParam().text));
}

// End marks and shift bytes are looked for only where a character starts. The second byte of a
// pair is taken as it is: after 0E the 0F becomes 8F, and after 10 an FF is kept and does not end
// the text.
INSTANTIATE_TEST_SUITE_P(
    Table, UnpackHeadTextTest,
    ::testing::Values(UnpackCase{"NoShiftIsSingleBytes", hexBytes("41 42"), hexBytes("41 42")},
                      UnpackCase{"ErasedByteEnds", hexBytes("0F 41 FF 42"), hexBytes("41")},
                      UnpackCase{"LowByteEnds", hexBytes("0F 41 04 42"), hexBytes("41")},
                      UnpackCase{"SecondByteOfPairIsNotTested", hexBytes("0E 56 0F"), hexBytes("D6 8F")},
                      UnpackCase{"SecondByteOfPairKeptAsIs", hexBytes("10 30 FF 0F 41"),
                                 hexBytes("B0 FF 41")},
                      UnpackCase{"ShiftBytesProduceNothing", hexBytes("0F 0F 0E 0F 41"), hexBytes("41")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnpackHeadTextTest, FullSlotOfTextGivesAFullEntry) {
  // With neither a shift byte nor an end mark in the slot, reading must stop at its 128th byte.
  const HeadText slot = entry(std::string(128, 'Z'));
  EXPECT_EQ(unpackHeadText(slot), slot);
}

class MessageHeadLanguageTest : public ::testing::TestWithParam<int> {};

TEST_P(MessageHeadLanguageTest, InitialSettingsGiveControlBytes0x40AndEmptySlots) {
  MessageHeadSettings settings;
  ConfigImage image;
  // A fill that no expected output contains, so the three checks at the end show that the bytes
  // next to both areas were not touched.
  image.bytes.fill(0xEE);
  encodeMessageHeads(settings, static_cast<std::uint8_t>(GetParam()), image);
  EXPECT_EQ(imageBytes(image, 0x80, 32), Bytes(32, 0x40));
  EXPECT_EQ(imageBytes(image, 0x100, 0x1000), Bytes(0x1000, 0));
  EXPECT_EQ(image[0x7F], 0xEE);
  EXPECT_EQ(image[0xA0], 0xEE);
  EXPECT_EQ(image[0x1100], 0xEE);
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageHeadLanguageTest, ::testing::Values(0, 1, 2, 13));

TEST(MessageHeadBlockEncodeTest, ControlBytesForceRxMesg) {
  MessageHeadSettings settings;
  settings.enable[0] = 1;
  settings.music[0] = 5;
  settings.music[1] = 12;
  settings.enable[2] = 1;
  settings.music[2] = 255;  // unselected: added, not masked, so it carries into the top bits
  ConfigImage image;
  encodeMessageHeads(settings, 0, image);
  // The byte is the sum of enable * 0x80, 0x40 for rxMesg, and music. C5 is 80 + 40 + 05; for the
  // third, 80 + 40 + FF is 1BF, of which BF is stored.
  EXPECT_EQ(imageBytes(image, 0x80, 4), hexBytes("C5 4C BF 40"));
  // The encoder writes the forced 1 back into the settings passed to it, so the caller sees the
  // change too.
  for (int k = 0; k < kHeadCount; ++k) EXPECT_EQ(settings.rxMesg[k], 1) << k;
}

TEST(MessageHeadBlockEncodeTest, TextsArePackedForChineseAndKoreanOnly) {
  MessageHeadSettings settings;
  settings.headText[5] = entry("AB");
  settings.headText[31] = entry("\xD6\xD0");
  for (std::uint8_t language : {0, 1}) {
    ConfigImage image;
    encodeMessageHeads(settings, language, image);
    EXPECT_EQ(imageBytes(image, 0x100 + 5 * 128, 4), hexBytes("0F 41 42 00"));
    // 0x1080 is the slot of text 31: 0x100 + 31 * 128.
    EXPECT_EQ(imageBytes(image, 0x1080, 4), hexBytes("0E 56 50 00"));
  }
  ConfigImage image;
  encodeMessageHeads(settings, 2, image);
  EXPECT_EQ(imageBytes(image, 0x100 + 5 * 128, 3), hexBytes("41 42 00"));
  EXPECT_EQ(imageBytes(image, 0x1080, 3), hexBytes("D6 D0 00"));
}

TEST(MessageHeadBlockEncodeTest, CopiedTextWithShiftBytesDoesNotSurvive) {
  MessageHeadSettings settings;
  settings.headText[0] = entry(hexBytes("41 42 0E 43 44"));
  ConfigImage image;
  encodeMessageHeads(settings, 2, image);
  EXPECT_EQ(imageBytes(image, 0x100, 6), hexBytes("41 42 0E 43 44 00"));
  decodeMessageHeads(image, settings);
  // The copied 0E is taken for a shift byte, so 43 44 behind it get their high bits and become C3
  // C4.
  EXPECT_EQ(settings.headText[0], entry(hexBytes("41 42 C3 C4")));
}

TEST(MessageHeadBlockDecodeTest, ControlBytes) {
  ConfigImage image;
  putBytes(image, 0x80, hexBytes("FF CD 00 3F 8C"));
  MessageHeadSettings settings;
  // Nonzero presets tell fields that are set to 0 from fields that are left alone.
  settings.enable.fill(1);
  settings.rxMesg.fill(1);
  settings.music.fill(7);
  decodeMessageHeads(image, settings);
  // FF clears both flags but leaves music at its preset 7. The byte 00 further down does write
  // music 0.
  EXPECT_EQ((Bytes{settings.enable[0], settings.rxMesg[0], settings.music[0]}), hexBytes("00 00 07"));
  EXPECT_EQ((Bytes{settings.enable[1], settings.rxMesg[1], settings.music[1]}), hexBytes("01 01 0D"));
  EXPECT_EQ((Bytes{settings.enable[2], settings.rxMesg[2], settings.music[2]}), hexBytes("00 00 00"));
  // 3F gives music 0F: the low four bits are used, and bits 4 and 5 are ignored.
  EXPECT_EQ((Bytes{settings.enable[3], settings.rxMesg[3], settings.music[3]}), hexBytes("00 00 0F"));
  EXPECT_EQ((Bytes{settings.enable[4], settings.rxMesg[4], settings.music[4]}), hexBytes("01 00 0C"));
}

TEST(MessageHeadBlockDecodeTest, OldTextsAreCleared) {
  ConfigImage image;
  putBytes(image, 0x100 + 3 * 128, hexBytes("0F 41"));
  MessageHeadSettings settings;
  // Without clearing, the X bytes would remain behind the one-letter text in entry 3 and in the
  // empty entries.
  for (HeadText& text : settings.headText) text.fill('X');
  decodeMessageHeads(image, settings);
  for (int k = 0; k < kHeadCount; ++k) EXPECT_EQ(settings.headText[k], entry(k == 3 ? "A" : "")) << k;
}

}  // namespace
}  // namespace pager
