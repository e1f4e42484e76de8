/*
 * Checks how the rows of the key set tables are placed in the image and read back. A row is spread
 * over two areas: a 16-byte record from 0x1100 with four id bytes, one byte of key bits and the
 * first 11 name bytes, and a 32-byte slot from 0x2A00 with the next 31 name bytes. Encoding tests
 * fill settings and inspect the bytes; decoding tests put raw bytes into an image and inspect the
 * rows.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "image/KeySetBlock.h"

namespace pager {
namespace {

using test::asBytes;
using test::Bytes;
using test::hexBytes;
using test::imageBytes;
using test::putBytes;
using test::repeated;

// Here n counts rows from 0 through all tables, 40 to a table: the first row of the second key set
// is n = 40, at 0x1380.
std::size_t idRecord(int n) { return 0x1100 + 16 * static_cast<std::size_t>(n); }
std::size_t nameSlot(int n) { return 0x2A00 + 32 * static_cast<std::size_t>(n); }

// Key set and row count from 1 here, unlike the array indices: 2, 3 means tables[1].rows[2], which
// is record 42.
KeySetRow& rowOf(KeySetSettings& keySets, int keySet, int row) {
  return keySets.tables[keySet - 1].rows[row - 1];
}
const KeySetRow& rowOf(const KeySetSettings& keySets, int keySet, int row) {
  return keySets.tables[keySet - 1].rows[row - 1];
}

ConfigImage encoded(const KeySetSettings& keySets) {
  ConfigImage image;
  encodeKeySets(keySets, image);
  return image;
}

KeySetSettings decoded(const ConfigImage& image) {
  KeySetSettings keySets;
  decodeKeySets(image, keySets);
  return keySets;
}

TEST(KeySetBlockEncodeTest, WorkedRecord42) {
  KeySetSettings keySets;
  rowOf(keySets, 2, 3) = KeySetRow{"12AB", "ABC", {1, 0, 1, 0}};
  const ConfigImage image = encoded(keySets);
  // Record 42 starts at 0x1100 + 42 * 16 = 0x13A0. The keys 1, 0, 1, 0 become 05 because the first
  // key is bit 0: 1 + 4.
  EXPECT_EQ(imageBytes(image, 0x13A0, 16), hexBytes("31 32 41 42 05 41 42 43 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(imageBytes(image, 0x2F40, 31), Bytes(31, 0));
  EXPECT_EQ(rowOf(keySets, 2, 3), rowOf(decoded(image), 2, 3));
}

TEST(KeySetBlockEncodeTest, RecordsArePlacedByKeySetAndRow) {
  KeySetSettings keySets;
  rowOf(keySets, 2, 1).id = "0201";
  rowOf(keySets, 10, 40).id = "1040";
  rowOf(keySets, 10, 40).tableName = std::string(42, 'N');
  const ConfigImage image = encoded(keySets);
  EXPECT_EQ(imageBytes(image, 0x1380, 4), asBytes("0201"));
  // The explicit length is needed because the key byte after the id is zero and would otherwise
  // end the text. Of the 42 letters, 11 stand here and 31 in the name slot.
  EXPECT_EQ(imageBytes(image, 0x29F0, 16), asBytes(std::string_view("1040\0NNNNNNNNNNN", 16)));
  EXPECT_EQ(imageBytes(image, 0x5BE0, 31), Bytes(31, 'N'));
  EXPECT_EQ(idRecord(40), 0x1380u);
  EXPECT_EQ(nameSlot(40), 0x2F00u);
}

struct IdCase {
  std::string id;
  const char* stored;

  friend void PrintTo(const IdCase& c, std::ostream* os) { *os << '"' << c.id << '"'; }
};

class KeySetIdEncodeTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(KeySetIdEncodeTest, KeepsTheLastFourOf0000AndTheId) {
  KeySetSettings keySets;
  rowOf(keySets, 1, 1).id = GetParam().id;
  EXPECT_EQ(imageBytes(encoded(keySets), idRecord(0), 4), hexBytes(GetParam().stored));
}

// The id is put behind 0000 and its last four characters are kept: 7 gives 0007, 12345 gives 2345.
// If the result is 0000, four FF bytes are stored, which is why 10000 also counts as empty. A zero
// byte ends the id, so the 9 behind it has no effect.
INSTANTIATE_TEST_SUITE_P(Table, KeySetIdEncodeTest,
                         ::testing::Values(IdCase{"", "FF FF FF FF"}, IdCase{"0", "FF FF FF FF"},
                                           IdCase{"00", "FF FF FF FF"}, IdCase{"000", "FF FF FF FF"},
                                           IdCase{"0000", "FF FF FF FF"}, IdCase{"10000", "FF FF FF FF"},
                                           IdCase{"7", "30 30 30 37"}, IdCase{"12AB", "31 32 41 42"},
                                           IdCase{"12345", "32 33 34 35"},
                                           IdCase{std::string("7\0"
                                                              "9",
                                                              3),
                                                  "30 30 30 37"}));

struct IdDecodeCase {
  const char* stored;
  std::string id;

  friend void PrintTo(const IdDecodeCase& c, std::ostream* os) { *os << c.stored; }
};

class KeySetIdDecodeTest : public ::testing::TestWithParam<IdDecodeCase> {};

TEST_P(KeySetIdDecodeTest, ReadsTheStoredBytes) {
  ConfigImage image;
  putBytes(image, idRecord(17), hexBytes(GetParam().stored));
  EXPECT_EQ(decoded(image).tables[0].rows[17].id, GetParam().id);
}

// An FF makes the whole id 0000, even behind a valid 31, whereas a zero byte merely ends it: 41 00
// 42 43 is read as A. Four zeros therefore give an empty text, not 0000.
INSTANTIATE_TEST_SUITE_P(
    Table, KeySetIdDecodeTest,
    ::testing::Values(IdDecodeCase{"FF FF FF FF", "0000"}, IdDecodeCase{"31 FF 32 33", "0000"},
                      IdDecodeCase{"41 00 42 43", "A"}, IdDecodeCase{"30 30 30 37", "0007"},
                      IdDecodeCase{"00 00 00 00", ""}, IdDecodeCase{"31 32 41 42", "12AB"}));

TEST(KeySetBlockDecodeTest, ErasedRecordHasEmptyIdAllKeysAndNoName) {
  ConfigImage image;
  image.bytes.fill(0xFF);
  const KeySetSettings keySets = decoded(image);
  for (const KeySetTable& table : keySets.tables) {
    for (const KeySetRow& row : table.rows) {
      // The key bits of an erased byte are all set, so the keys read as enabled although the row
      // has no id.
      ASSERT_EQ(row, (KeySetRow{"0000", "", {1, 1, 1, 1}}));
    }
  }
}

TEST(KeySetBlockDecodeTest, ZeroRecordIsEmptyAndEncodesAsErasedId) {
  const KeySetSettings keySets = decoded(ConfigImage{});
  EXPECT_EQ(rowOf(keySets, 1, 1), KeySetRow{});
  // This round trip changes the image: the empty id read from four zeros is written back as four
  // FF bytes.
  const ConfigImage image = encoded(keySets);
  EXPECT_EQ(imageBytes(image, idRecord(0), 16), hexBytes("FF FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(imageBytes(image, nameSlot(0), 32), Bytes(32, 0));
}

TEST(KeySetBlockEncodeTest, KeyEnableBits) {
  KeySetSettings keySets;
  // Any value other than zero sets its one bit, so 255 and 2 give bits 0 and 3: 1 + 8 = 9.
  rowOf(keySets, 1, 1).keyEnable = {255, 0, 0, 2};
  ConfigImage image = encoded(keySets);
  EXPECT_EQ(image[idRecord(0) + 4], 0x09);
  // F6 has bits 1 and 2 set in its low half; the upper four bits are ignored.
  image[idRecord(1) + 4] = 0xF6;
  EXPECT_EQ(decoded(image).tables[0].rows[1].keyEnable, (std::array<std::uint8_t, 4>{0, 1, 1, 0}));
}

TEST(KeySetBlockEncodeTest, NameIsSplit11And31AndCutAt42) {
  const std::string name42 = repeated("\xD6\xD0", 21);
  KeySetSettings keySets;
  rowOf(keySets, 1, 1).tableName = name42;
  rowOf(keySets, 1, 2).tableName = name42 + "X";
  const ConfigImage image = encoded(keySets);
  // Both rows store the same bytes, as the 43rd byte X is dropped. The cut after 11 bytes falls
  // inside the sixth double-byte character, so the name is only readable once both parts are
  // joined.
  for (int n : {0, 1}) {
    EXPECT_EQ(imageBytes(image, idRecord(n) + 5, 11), asBytes(name42.substr(0, 11)));
    EXPECT_EQ(imageBytes(image, nameSlot(n), 31), asBytes(name42.substr(11)));
  }
  const KeySetSettings back = decoded(image);
  EXPECT_EQ(back.tables[0].rows[0].tableName, name42);
  EXPECT_EQ(back.tables[0].rows[1].tableName, name42);
}

TEST(KeySetBlockDecodeTest, ErasedNameByteEndsTheName) {
  ConfigImage image;
  putBytes(image, idRecord(3) + 5, asBytes("ABCDEFGHIJK"));
  // The FF at the start of the slot ends the name after the 11 record bytes, and 4C 4D behind it
  // are not read. In the next record the FF comes earlier and hides the 43.
  putBytes(image, nameSlot(3), hexBytes("FF 4C 4D"));
  putBytes(image, idRecord(4) + 5, hexBytes("41 42 FF 43"));
  const KeySetSettings keySets = decoded(image);
  EXPECT_EQ(keySets.tables[0].rows[3].tableName, "ABCDEFGHIJK");
  EXPECT_EQ(keySets.tables[0].rows[4].tableName, "AB");
}

TEST(KeySetBlockEncodeTest, KeepsByte31OfEveryNameSlotAndEverythingOutsideTheRecords) {
  ConfigImage image;
  // A pattern that changes from byte to byte, so a byte that was cleared or overwritten differs
  // from the copy taken before the encode.
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const ConfigImage before = image;
  KeySetSettings keySets;
  // Longer than the 42 bytes a name can hold, to show that the excess does not run into byte 31 of
  // the slot.
  rowOf(keySets, 4, 9).tableName = std::string(50, 'T');
  encodeKeySets(keySets, image);
  for (int n = 0; n < kKeySetCount * kKeySetRows; ++n) {
    ASSERT_EQ(image[nameSlot(n) + 31], before[nameSlot(n) + 31]) << n;
  }
  EXPECT_TRUE(std::equal(image.bytes.begin(), image.bytes.begin() + 0x1100, before.bytes.begin()));
}

}  // namespace
}  // namespace pager
