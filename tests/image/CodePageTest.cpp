/*
 * Checks conversion between UTF-8 and a code page's bytes in both directions, and the faults
 * reported when the input cannot be converted. Many cases share one const CP936 object, while
 * others get their page from CodePage::find. A conversion returns its text, a fault kind, a
 * message and an offset into the input it was given, be that UTF-8 or encoded bytes. When a fault
 * stops fromUtf8 or fitToBytes, the part converted before it is kept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "image/CodePage.h"

namespace pager {

// GoogleTest finds this through argument-dependent lookup, which ignores using-directives, so it
// must stand in pager and not in the unnamed namespace. The enum value indexes the array, so the
// names must follow the enumerators' order.
void PrintTo(TextFault fault, std::ostream* out) {
  static constexpr const char* kNames[] = {
      "none", "unavailableCodePage", "invalidUtf8", "unmappableCharacter", "tooLong", "invalidBytes"};
  *out << kNames[static_cast<int>(fault)];
}

namespace {

using ::testing::HasSubstr;

const CodePage cp936;

struct RoundTrip {
  const char* name;
  std::string utf8;
  std::string bytes;
};

void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

class CodePageRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodePageRoundTripTest, ConvertsBothWays) {
  const TextConversion encoded = cp936.fromUtf8(GetParam().utf8);
  ASSERT_TRUE(encoded.ok()) << encoded.message;
  EXPECT_EQ(encoded.text, GetParam().bytes);

  // Decodes the expected bytes, not encoded.text, so that an encoding error cannot be undone by a
  // matching decoding error.
  const TextConversion decoded = cp936.toUtf8(GetParam().bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.message;
  EXPECT_EQ(decoded.text, GetParam().utf8);
}

// The literal of mixed is split because a hex escape takes every hex digit that follows: \xD0b
// would be read as one escape.
INSTANTIATE_TEST_SUITE_P(Cp936, CodePageRoundTripTest,
                         ::testing::Values(RoundTrip{"empty", "", ""},
                                           RoundTrip{"ascii", "Pager 01", "Pager 01"},
                                           RoundTrip{"chinese", "中文", "\xD6\xD0\xCE\xC4"},
                                           RoundTrip{"mixed", "A中b文",
                                                     "A\xD6\xD0"
                                                     "b\xCE\xC4"},
                                           RoundTrip{"fullWidthComma", "，", "\xA3\xAC"},
                                           RoundTrip{"euro", "€", "\x80"}),
                         [](const auto& info) { return info.param.name; });

TEST(CodePageTest, DefaultIsCp936AndNamesAreChecked) {
  EXPECT_EQ(CodePage().name(), "CP936");
  const CodePageLookup known = CodePage::find("cp936");
  ASSERT_TRUE(known.codePage.has_value()) << known.message;
  EXPECT_EQ(known.codePage->fromUtf8("中").text, "\xD6\xD0");

  // The suffix //TRANSLIT, known from iconv, asks for similar characters in place of unmappable
  // ones. The message quotes the name, so an empty one shows as a bare pair of quotes.
  for (const char* name : {"NO-SUCH-PAGE", "CP936//TRANSLIT", ""}) {
    SCOPED_TRACE(name);
    const CodePageLookup unknown = CodePage::find(name);
    EXPECT_FALSE(unknown.codePage.has_value());
    EXPECT_THAT(unknown.message, HasSubstr(std::string("\"") + name + "\""));
  }
}

// A code page must write ASCII as single bytes, as the image's fixed texts are.
TEST(CodePageTest, RefusesCodePagesOfWiderUnits) {
  for (const char* name : {"UCS-4", "UCS-4LE", "UCS-4BE", "WCHAR_T", "UTF-16", "UCS-2"}) {
    SCOPED_TRACE(name);
    const CodePageLookup wide = CodePage::find(name);
    EXPECT_FALSE(wide.codePage.has_value());
    EXPECT_THAT(wide.message, HasSubstr("does not keep ASCII as single bytes"));
  }
  EXPECT_TRUE(CodePage::find("UTF-8").codePage.has_value());
}

// What a converter passes on that is no UTF-8 (here a value past U+10FFFF) is no text.
TEST(CodePageTest, BytesThatDecodeToNoUtf8AreNoText) {
  const CodePage utf8 = *CodePage::find("UTF-8").codePage;
  // F4 90 80 80 works out to U+110000, while F4 8F BF BF below is U+10FFFF. The good "ab" before
  // the fault is dropped too, unlike in fromUtf8.
  const TextConversion result = utf8.toUtf8("ab\xF4\x90\x80\x80");
  EXPECT_EQ(result.fault, TextFault::invalidBytes);
  EXPECT_EQ(result.text, "");
  EXPECT_TRUE(utf8.toUtf8("ab\xF4\x8F\xBF\xBF").ok());
}

TEST(CodePageTest, RefusesCharactersTheCodePageCannotHold) {
  const TextConversion result = cp936.fromUtf8("ab😀c");

  EXPECT_EQ(result.fault, TextFault::unmappableCharacter);
  EXPECT_EQ(result.faultOffset, 2u);
  EXPECT_EQ(result.text, "ab");
  EXPECT_THAT(result.message, HasSubstr("\"😀\" (U+1F600)"));
  EXPECT_THAT(result.message, HasSubstr("CP936"));
}

// A text's converter and a file's check of its UTF-8 find the same first fault.
TEST(CodePageTest, RefusesMalformedUtf8) {
  struct Case {
    const char* name;
    std::string utf8;
    std::size_t offset;
  };
  // The offset is that of the sequence's first byte: truncated lacks the third byte of a character
  // that starts at 2. C0 AF is a two-byte form of "/", and ED A0 80 is the surrogate U+D800.
  for (const Case& c : {Case{"strayContinuation", "a\x80", 1}, Case{"truncated", "ab\xE4\xB8", 2},
                        Case{"overlong", "\xC0\xAF", 0}, Case{"surrogate", "x\xED\xA0\x80", 1},
                        Case{"pastUnicode", "\xF4\x90\x80\x80", 0}}) {
    SCOPED_TRACE(c.name);
    const TextConversion result = cp936.fromUtf8(c.utf8);
    EXPECT_EQ(result.fault, TextFault::invalidUtf8);
    EXPECT_EQ(result.faultOffset, c.offset);
    EXPECT_THAT(result.message, HasSubstr("UTF-8"));
    EXPECT_EQ(wellFormedUtf8Length(c.utf8), c.offset);
  }
  EXPECT_EQ(wellFormedUtf8Length("a\xE4\xB8\xAD\xF0\x9F\x98\x80"), 8u);
}

TEST(CodePageTest, ByteLimitCountsDoubleByteCharacters) {
  EXPECT_TRUE(cp936.fromUtf8("中文", 4).ok());

  // Two bytes per character make 6, over the limit of 5. The offset 6 is something else: the UTF-8
  // length of the two characters kept, at 3 bytes each.
  const TextConversion result = cp936.fromUtf8("中文字", 5);
  EXPECT_EQ(result.fault, TextFault::tooLong);
  EXPECT_EQ(result.text, "\xD6\xD0\xCE\xC4");  // whole characters only
  EXPECT_EQ(result.faultOffset, 6u);
  EXPECT_THAT(result.message, HasSubstr("6 bytes"));
  EXPECT_THAT(result.message, HasSubstr("at most 5"));
}

TEST(CodePageTest, FitKeepsWholeCharactersWithinTheLimit) {
  struct Case {
    const char* name;
    std::string utf8;
    std::size_t maxBytes;
    std::string fitted;
    TextFault fault;
  };
  // The limit counts CP936 bytes although the result is UTF-8, and reaching it is no fault, unlike
  // in fromUtf8. In faultPastTheLimitIgnored "ab" already fills the 2 bytes; in
  // faultWithinTheLimit 4 bytes are still free, so the emoji is reported.
  for (const Case& c : {
           Case{"fits", "中文", 4, "中文", TextFault::none},
           Case{"noHalfCharacter", "中文字", 5, "中文", TextFault::none},
           Case{"asciiBeforeDoubleByte", "a中", 2, "a", TextFault::none},
           Case{"zero", "中", 0, "", TextFault::none},
           Case{"faultPastTheLimitIgnored", "ab😀", 2, "ab", TextFault::none},
           Case{"faultWithinTheLimit", "a😀b", 5, "a", TextFault::unmappableCharacter},
       }) {
    SCOPED_TRACE(c.name);
    const TextConversion result = cp936.fitToBytes(c.utf8, c.maxBytes);
    EXPECT_EQ(result.text, c.fitted);
    EXPECT_EQ(result.fault, c.fault);
  }
}

TEST(CodePageTest, ReportsBytesThatAreNotText) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t offset;
    const char* byte;
  };
  // Offsets count encoded bytes and point at the lead byte: D6 20 is reported at D6, though the 20
  // is what cannot follow it.
  for (const Case& c :
       {Case{"invalidByte", "AB\xFF", 2, "0xFF"}, Case{"halfCharacterAtEnd", "A\xD6", 1, "0xD6"},
        Case{"badTrailByte", "\xD6\x20", 0, "0xD6"}}) {
    SCOPED_TRACE(c.name);
    const TextConversion result = cp936.toUtf8(c.bytes);
    EXPECT_EQ(result.fault, TextFault::invalidBytes);
    EXPECT_EQ(result.faultOffset, c.offset);
    EXPECT_THAT(result.message, HasSubstr(c.byte));
  }
}

// Two byte sequences of CP932 stand for the same character; only one of them can come back.
TEST(CodePageTest, BytesThatWouldNotComeBackAreNotText) {
  const CodePageLookup cp932 = CodePage::find("CP932");
  ASSERT_TRUE(cp932.codePage.has_value()) << cp932.message;

  // The encoder gives 81 E0 for the shared character, so 87 90 would come back changed and is
  // refused at offset 1, after the "A".
  EXPECT_TRUE(cp932.codePage->toUtf8("\x81\xE0").ok());
  const TextConversion result = cp932.codePage->toUtf8("A\x87\x90");
  EXPECT_EQ(result.fault, TextFault::invalidBytes);
  EXPECT_EQ(result.faultOffset, 1u);
}

}  // namespace
}  // namespace pager
