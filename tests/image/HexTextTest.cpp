/*
 * Checks the conversions between bytes or numbers and hex text in both directions. Text that does
 * not have the expected form must give an empty optional, not a partly read value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "image/HexText.h"

namespace pager {
namespace {

TEST(HexTextTest, BytesBecomeUpperCaseDigitPairsAndComeBack) {
  // Holds each of the 256 byte values once, zero included, so the 512 digits cover the whole range
  // of a pair.
  const std::string every = [] {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  const std::string digits = toHex(every);
  EXPECT_EQ(digits.substr(0, 8), "00010203");
  EXPECT_EQ(digits.substr(digits.size() - 8), "FCFDFEFF");
  EXPECT_EQ(fromHex(digits), every);
  EXPECT_EQ(fromHex("a5Fe"), std::string("\xA5\xFE"));
  EXPECT_EQ(fromHex(""), std::string());
}

TEST(HexTextTest, RefusesWhatIsNotDigitPairs) {
  for (const char* digits : {"123", "3G", "0x12", " 12", "12 "}) {
    SCOPED_TRACE(digits);
    EXPECT_EQ(fromHex(digits), std::nullopt);
  }
}

TEST(HexTextTest, NumbersHaveAtLeastTheirDigits) {
  struct Case {
    std::uint32_t value;
    int digits;
    const char* text;
  };
  // The digit count is a minimum: 0xB1 with 4 is padded to 00B1, while 0x12345 with 2 keeps its
  // five digits.
  for (const Case& c : {Case{0, 2, "00"}, Case{0xB1, 4, "00B1"}, Case{0x81200, 6, "081200"},
                        Case{0x12345, 2, "12345"}, Case{0xFFFFFFFF, 0, "FFFFFFFF"}}) {
    EXPECT_EQ(hexDigits(c.value, c.digits), c.text);
  }
}

TEST(HexTextTest, ReadsNumbersOfUpToTheirDigits) {
  struct Case {
    const char* digits;
    std::optional<std::uint32_t> value;
  };
  // The limit of 4 counts digits, so 10c45 is refused although its value would fit in 32 bits.
  for (const Case& c : {Case{"10c4", 0x10C4}, Case{"EA61", 0xEA61}, Case{"1", 1}, Case{"", std::nullopt},
                        Case{"10c45", std::nullopt}, Case{"ea6g", std::nullopt}, Case{"-1", std::nullopt}}) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(parseHexNumber(c.digits, 4), c.value);
  }
}

}  // namespace
}  // namespace pager
