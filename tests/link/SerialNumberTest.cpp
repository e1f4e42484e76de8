#include <gtest/gtest.h>

#include "link/SerialNumber.h"

namespace pager {
namespace {

TEST(IncrementSerialNumber, CountsUpTheLastTenCharactersInDecimal) {
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"0000000009", "0000000010"},   {"0000000099", "0000000100"}, {"9999999999", "0000000000"},
      {"123", "0000000124"},          {"", "0000000001"},           {"1234567", "0001234568"},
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

}  // namespace
}  // namespace pager
