/*
 * Checks the parser for comma-separated vendor:product lists and the environment variable that
 * feeds it. A list is taken whole or refused whole, and a blank one stands for the programmer's
 * default id.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "link/usb/UsbIdList.h"

namespace pager {
namespace {

TEST(UsbIdListTest, ParsesHexadecimalPairs) {
  struct Case {
    const char* text;
    std::vector<UsbId> ids;
  };
  // Digits may be of either case and fewer than four: "1:0" gives 0x0001 and 0x0000.
  for (const Case& c : {
           Case{"", {kProgrammerUsbId}},
           Case{" \t", {kProgrammerUsbId}},
           Case{"10c4:ea61", {{0x10c4, 0xea61}}},
           Case{"1234:5678, 10C4:EA60", {{0x1234, 0x5678}, {0x10c4, 0xea60}}},
           Case{"1:0", {{0x0001, 0x0000}}},
       }) {
    SCOPED_TRACE(c.text);
    const UsbIdList list = parseUsbIds(c.text);
    EXPECT_EQ(list.ids, c.ids);
    EXPECT_FALSE(list.malformedEntry);
  }
}

TEST(UsbIdListTest, RefusesTheWholeListForOneMalformedEntry) {
  struct Case {
    const char* text;
    const char* entry;
  };
  // Spaces are allowed around an entry but not inside it. A trailing or doubled comma makes an
  // empty entry, reported as "", which differs from no malformed entry at all.
  for (const Case& c : {
           Case{"10c4", "10c4"},
           Case{"10c4:", "10c4:"},
           Case{":ea61", ":ea61"},
           Case{"10c4:ea61:1", "10c4:ea61:1"},
           Case{"10c4:ea6g", "10c4:ea6g"},
           Case{"10c45:ea61", "10c45:ea61"},
           Case{"0x10c4:ea61", "0x10c4:ea61"},
           Case{"10c4:ea61, 1234 : 5678", "1234 : 5678"},
           Case{"10c4:ea61,", ""},
           Case{"10c4:ea61,,1234:5678", ""},
       }) {
    SCOPED_TRACE(c.text);
    const UsbIdList list = parseUsbIds(c.text);
    EXPECT_EQ(list.malformedEntry, c.entry);
    EXPECT_TRUE(list.ids.empty());
    // A refused list must not fall back to the default id.
    EXPECT_FALSE(list.contains(kProgrammerUsbId));
  }
}

TEST(UsbIdListTest, TakesTheListFromTheEnvironment) {
  ::setenv(kUsbIdsVariable, "1234:5678", 1);
  EXPECT_EQ(usbIdsFromEnvironment().ids, (std::vector<UsbId>{{0x1234, 0x5678}}));
  ::unsetenv(kUsbIdsVariable);
  EXPECT_EQ(usbIdsFromEnvironment().ids, std::vector<UsbId>{kProgrammerUsbId});
}

}  // namespace
}  // namespace pager
