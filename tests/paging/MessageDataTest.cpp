#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "paging/MessageData.h"

namespace pager {
namespace {

using ::testing::ElementsAre;

PocsagPage pageOf(PageKind kind, std::string text) { return {1234567, 3, kind, std::move(text)}; }

// Seven 7-bit characters and the end of text fill 56 bits, three fields (60 bits) with the four
// first bits of another end of text; the last character runs from the second field into the third.
TEST(MessageDataTest, CharactersRunOnAcrossFieldsFromTheirLowestBit) {
  const MessageDataResult data = messageData(pageOf(PageKind::alphanumeric, "ABCDEFG"));
  ASSERT_TRUE(data.ok) << data.message;
  // A 1000001 B 0100001 C 1100001 D 0010001 E 1010001 F 0110001 G 1110001 EOT 0010000 + 0010
  EXPECT_THAT(data.fields,
              ElementsAre(0b10000010100001110000u, 0b10010001101000101100u, 0b01111000100100000010u));
}

TEST(MessageDataTest, DigitsGoFourBitsEachFromTheirLowestBitAndSpacesFillTheLastField) {
  const MessageDataResult data = messageData(pageOf(PageKind::numeric, "U-][ 9"));
  ASSERT_TRUE(data.ok) << data.message;
  // U 0xB: 1101, - 0xD: 1011, ] 0xE: 0111, [ 0xF: 1111, space 0xC: 0011; 9: 1001, then spaces.
  EXPECT_THAT(data.fields, ElementsAre(0b11011011011111110011u, 0b10010011001100110011u));
}

TEST(MessageDataTest, ATextThePagesAlphabetCannotSendIsRefusedNamingTheCharacterAndItsPlace) {
  struct Case {
    PageKind kind;
    std::string text;
    std::string message;
  };
  const std::string longest(kMaxPageText, '7');
  const Case cases[] = {
      {PageKind::alphanumeric, "caf\xC3\xA9 ok",
       "the text's character '\xC3\xA9' at position 4 is not a 7-bit character"},
      {PageKind::alphanumeric, "\xE6\xB5\x8B\xE8\xAF\x95",
       "the text's character '\xE6\xB5\x8B' at position 1 is not a 7-bit character"},
      {PageKind::alphanumeric, std::string("a\0b", 3),
       "the text's character 0x00 at position 2 is not a 7-bit character"},
      {PageKind::alphanumeric, "a\xFF", "the text's character 0xFF at position 2 is not a 7-bit character"},
      {PageKind::numeric, "12:30",
       "the text's character ':' at position 3 is not in the numeric set (0-9, space, U, -, ], [)"},
      {PageKind::numeric, "TEST",
       "the text's character 'T' at position 1 is not in the numeric set (0-9, space, U, -, ], [)"},
      {PageKind::numeric, std::string("1\0", 2),
       "the text's character 0x00 at position 2 is not in the numeric set (0-9, space, U, -, ], [)"},
      {PageKind::numeric, longest + "7", "the text has 241 characters, more than the 240 a page carries"},
      {PageKind::alphanumeric, std::string(kMaxPageText, '\x01') + "\xC3\xA9",
       "the text has 241 characters, more than the 240 a page carries"},
      {PageKind::toneOnly, "x", "a tone-only page carries no text"},
  };
  for (const Case& c : cases) {
    const MessageDataResult data = messageData(pageOf(c.kind, c.text));
    EXPECT_FALSE(data.ok) << c.text;
    EXPECT_EQ(data.message, c.message);
    EXPECT_TRUE(data.fields.empty());
  }
  EXPECT_TRUE(messageData(pageOf(PageKind::numeric, longest)).ok);
}

TEST(MessageDataTest, ATonePageAndAnEmptyNumericTextHaveNoFieldsAnEmptyAlphanumericOneItsEndOfText) {
  EXPECT_TRUE(messageData(pageOf(PageKind::toneOnly, "")).fields.empty());
  EXPECT_TRUE(messageData(pageOf(PageKind::numeric, "")).fields.empty());
  EXPECT_THAT(messageData(pageOf(PageKind::alphanumeric, "")).fields, ElementsAre(0b00100000010000001000u));
}

}  // namespace
}  // namespace pager
