/*
 * Checks how address settings are packed into the header page of an image and unpacked again.
 * Encoding is compared with literal bytes at fixed offsets and decoding with values worked out by
 * hand, so that an error made alike in both directions still shows. Several cases feed values too
 * large for their field, because the exact bytes they spill into are part of what is kept.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "image/AddressBlock.h"

namespace pager {
namespace {

using test::Bytes;
using test::hexBytes;
using test::imageBytes;
using test::putBytes;

// The parameter is not const because encoding changes the settings it is given: it sets every
// alert type to 1.
ConfigImage encoded(AddressSettings& settings) {
  ConfigImage image;
  encodeAddressBlock(settings, image);
  return image;
}

AddressSettings decoded(const ConfigImage& image) {
  AddressSettings settings;
  decodeAddressBlock(image, settings);
  return settings;
}

TEST(AddressBlockEncodeTest, InitialSettingsGiveTheKnownBytes) {
  AddressSettings settings;
  const ConfigImage image = encoded(settings);
  EXPECT_EQ(imageBytes(image, 0x1C, 11), Bytes(11, 0));
  EXPECT_EQ(imageBytes(image, 0x27, 8), Bytes(8, 0x10));
  // Only the first address starts switched on, hence 61 against 60. The second byte of each record
  // carries the position in its top three bits, so it grows by 0x20.
  EXPECT_EQ(imageBytes(image, 0x49, 32), hexBytes("61 00 00 00  60 20 00 00  60 40 00 00  60 60 00 00 "
                                                  "60 80 00 00  60 A0 00 00  60 C0 00 00  60 E0 00 00"));
  EXPECT_EQ(imageBytes(image, 0xA0, 8), Bytes(8, 0));
}

// One address record: what goes in, the four bytes it becomes, and what comes back. The decoded
// values are listed apart because an address keeps 21 bits and a status one bit.
struct RecordCase {
  int n;
  std::uint8_t status;
  std::uint32_t address;
  const char* record;
  std::uint8_t decodedStatus;
  std::uint32_t decodedAddress;

  friend void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << "address " << c.n + 1 << " = " << c.address;
  }
};

class AddressRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(AddressRecordTest, EncodesAndDecodes) {
  const RecordCase& c = GetParam();
  AddressSettings settings;
  settings.status[c.n] = c.status;
  settings.address[c.n] = c.address;
  const ConfigImage image = encoded(settings);
  EXPECT_EQ(imageBytes(image, 0x49 + 4 * c.n, 4), hexBytes(c.record));
  const AddressSettings back = decoded(image);
  EXPECT_EQ(back.status[c.n], c.decodedStatus);
  EXPECT_EQ(back.address[c.n], c.decodedAddress);
}

// For 1234567 the second byte 1E is 000 111 10: position 0, the address's low three bits 7 and its
// top two bits 2. With 5A and D0 this gives 2 << 19 | 0x5A << 11 | 0xD0 << 3 | 7. Larger addresses
// wrap: 9999999 - 4 * 2097152 = 1611391.
INSTANTIATE_TEST_SUITE_P(Table, AddressRecordTest,
                         ::testing::Values(RecordCase{0, 1, 1234567, "61 1E 5A D0", 1, 1234567},
                                           RecordCase{1, 1, 2097151, "61 3F FF FF", 1, 2097151},
                                           RecordCase{0, 1, 2097152, "61 00 00 00", 1, 0},
                                           RecordCase{3, 1, 9999999, "61 7F 12 CF", 1, 1611391},
                                           RecordCase{2, 255, 8, "61 40 00 01", 1, 8},
                                           RecordCase{4, 0, 5, "60 94 00 00", 0, 5},
                                           RecordCase{7, 0, 0, "60 E0 00 00", 0, 0}));

TEST(AddressBlockDecodeTest, RecordDecodesByPositionAndStatusBit) {
  ConfigImage image;
  putBytes(image, 0x49 + 4 * 2, hexBytes("FE FF 5A D0"));  // index bits say 7, status bit clear
  const AddressSettings settings = decoded(image);
  EXPECT_EQ(settings.status[2], 0);
  EXPECT_EQ(settings.address[2], 1758855u);  // 3 << 19 | 0x5A << 11 | 0xD0 << 3 | 7
}

// Each type is shifted to the bit of its position, and the low four bits are then cleared. A 255
// in the first place therefore still fills the upper four.
TEST(AddressBlockEncodeTest, OnlyAddresses5To8CanBeGroups) {
  AddressSettings settings;
  settings.type.fill(1);
  EXPECT_EQ(encoded(settings)[0x1C], 0xF0);
  settings.type = {1, 1, 1, 1, 0, 0, 0, 0};
  EXPECT_EQ(encoded(settings)[0x1C], 0x00);
  settings.type = {255, 0, 0, 0, 0, 0, 0, 0};  // unselected spills into the group bits
  EXPECT_EQ(encoded(settings)[0x1C], 0xF0);
}

TEST(AddressBlockDecodeTest, AllEightTypeBitsAreRead) {
  ConfigImage image;
  image[0x1C] = 0xFF;
  const AddressSettings settings = decoded(image);
  for (int n = 0; n < kAddressCount; ++n) EXPECT_EQ(settings.type[n], 1) << n;
}

// Bit n belongs to address n + 1, so the motor modes give 1 << 1 | 1 << 7 = 0x82. A 255 at index 4
// becomes 0xFF0, of which the byte keeps 0xF0, and decoding then finds four bits set.
TEST(AddressBlockEncodeTest, BitRowsAreShiftedAndOredUnmasked) {
  AddressSettings settings;
  settings.motorMode = {0, 1, 0, 0, 0, 0, 0, 1};
  settings.stopAlert = {0, 0, 0, 0, 255, 0, 0, 0};
  const ConfigImage image = encoded(settings);
  EXPECT_EQ(image[0x1D], 0x82);
  EXPECT_EQ(image[0x1E], 0xF0);
  const AddressSettings back = decoded(image);
  EXPECT_EQ(back.motorMode, settings.motorMode);
  EXPECT_EQ(back.stopAlert, (std::array<std::uint8_t, 8>{0, 0, 0, 0, 1, 1, 1, 1}));
}

// Tone A takes the lowest two bits: {1, 2, 3, 0} gives 1 + (2 << 2) + (3 << 4) = 0x39. A 255 for
// tone B becomes 0x3FC, cut to 0xFC, so B, C and D all decode as 3.
TEST(AddressBlockEncodeTest, ToneTypesPackTwoBitsPerTone) {
  AddressSettings settings;
  settings.toneType[2] = {1, 2, 3, 0};
  settings.toneType[5] = {0, 255, 0, 0};  // spills into tones C and D and beyond
  settings.toneType[6] = {255, 0, 0, 0};
  const ConfigImage image = encoded(settings);
  EXPECT_EQ(image[0x1F + 2], 0x39);
  EXPECT_EQ(image[0x1F + 5], 0xFC);
  EXPECT_EQ(image[0x1F + 6], 0xFF);
  const AddressSettings back = decoded(image);
  EXPECT_EQ(back.toneType[2], settings.toneType[2]);
  EXPECT_EQ(back.toneType[5], (std::array<std::uint8_t, 4>{0, 3, 3, 3}));
}

TEST(AddressBlockEncodeTest, AlertTypeIsForcedToSystemSelect) {
  AddressSettings settings;
  settings.alertType = {0, 2, 0, 255, 1, 0, 0, 3};
  settings.alertMusic = {0, 1, 2, 3, 4, 5, 8, 255};
  const ConfigImage image = encoded(settings);
  // The type's 0x10 is added to the music and not ORed: for 255 the sum is 0x10F, which leaves
  // 0x0F in the byte, where an OR would have given 0xFF.
  EXPECT_EQ(imageBytes(image, 0x27, 8), hexBytes("10 11 12 13 14 15 18 0F"));
  for (int n = 0; n < kAddressCount; ++n) EXPECT_EQ(settings.alertType[n], 1) << n;
}

// The music is the low four bits and the type the two above them. In 0xEF the upper half is 1110,
// of which the low two bits give 2.
TEST(AddressBlockDecodeTest, AlertByteSplitsTypeAndMusic) {
  ConfigImage image;
  image[0x27 + 4] = 0xEF;
  const AddressSettings settings = decoded(image);
  EXPECT_EQ(settings.alertType[4], 2);
  EXPECT_EQ(settings.alertMusic[4], 15);
}

TEST(AddressBlockEncodeTest, UrgentIsCopiedBothWays) {
  AddressSettings settings;
  settings.urgent = {0, 1, 2, 3, 4, 5, 6, 200};
  const ConfigImage image = encoded(settings);
  EXPECT_EQ(imageBytes(image, 0xA0, 8), hexBytes("00 01 02 03 04 05 06 C8"));
  EXPECT_EQ(decoded(image).urgent, settings.urgent);
}

// The bytes around the block are filled beforehand, with 0 below 0x80 and 0xEE from there on, and
// must come back unchanged. The checks cover the gaps between the block's own ranges, such as 0x2F
// to 0x48, up to the end of the first 256 bytes.
TEST(AddressBlockEncodeTest, WritesOnlyItsOwnBytes) {
  ConfigImage image;
  image.bytes.fill(0xEE);
  std::fill_n(image.bytes.begin(), 0x80, std::uint8_t{0});
  AddressSettings settings;
  encodeAddressBlock(settings, image);
  EXPECT_EQ(imageBytes(image, 0x00, 0x1C), Bytes(0x1C, 0));
  EXPECT_EQ(imageBytes(image, 0x2F, 0x49 - 0x2F), Bytes(0x49 - 0x2F, 0));
  EXPECT_EQ(imageBytes(image, 0x69, 0x80 - 0x69), Bytes(0x80 - 0x69, 0));
  EXPECT_EQ(imageBytes(image, 0x80, 0x20), Bytes(0x20, 0xEE));
  EXPECT_EQ(imageBytes(image, 0xA8, 0x58), Bytes(0x58, 0xEE));
}

}  // namespace
}  // namespace pager
