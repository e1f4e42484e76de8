#include <gtest/gtest.h>

#include <cstdio>

#include "link/SerialNumber.h"

namespace pager {
namespace {

TEST(IncrementSerialNumber, CountsUpTheLastTenCharactersInDecimal) {
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"0000000009", "0000000010"},
      {"0000000099", "0000000100"},
      {"9999999998", "9999999999"},
      {"123", "0000000124"},
      {"", "0000000001"},
      {"1234567", "0001234568"},
      {"8", "0000000009"},
      {"89", "0000000090"},
      {"0999999999", "1000000000"},    // a carry reaches the first digit
      {"X12345678901", "2345678902"},  // only the last ten count
      {"00000000A9", "0000000100"},    // a letter becomes '0' and carries
      {"000000000/", "0000000000"},    // below '0': raised by one, the carry ends
      {"00000000 9", "00000000!0"},
  };
  for (const auto& c : cases) {
    std::string serial = c.before;
    incrementSerialNumber(serial);
    EXPECT_EQ(serial, c.after) << "from \"" << c.before << '"';
  }
}

// After the last serial number comes one of eleven digits, which no pager holds, rather than
// 0000000000 again.
TEST(IncrementSerialNumber, RunsPastTheLastNumberInsteadOfRoundToZero) {
  std::string serial = "9999999999";
  incrementSerialNumber(serial);
  EXPECT_EQ(serial, "10000000000");
}

std::string tenDigits(unsigned number) {
  char text[16];
  std::snprintf(text, sizeof text, "%010u", number);
  return text;
}

TEST(IncrementSerialNumber, GivesTheNextNumberForEveryNumberUpTo9999) {
  for (unsigned n = 0; n < 10000; ++n) {
    std::string serial = tenDigits(n);
    incrementSerialNumber(serial);
    ASSERT_EQ(serial, tenDigits(n + 1)) << "from " << n;
  }
}

}  // namespace
}  // namespace pager
