// What a pool is, without a database: the ranges refused and why, how many identities a pool holds,
// which identity an index is and back.

#include <gtest/gtest.h>

#include "log/IdentityPool.h"

namespace pager {
namespace {

// Takes the name last, unlike `PoolRanges`, so that cases not concerned with it can leave it out.
PoolRanges ranges(std::uint32_t first, std::uint32_t last, std::uint32_t step, std::string serialFirst,
                  std::string serialLast, std::string name = "order-7") {
  return {std::move(name), first, last, step, std::move(serialFirst), std::move(serialLast)};
}

// An empty list means the ranges are good. Otherwise the lines come in a fixed order, name,
// addresses, step, serial numbers, and one problem does not hide the next, as the last row shows
// with all four.
TEST(PoolRangeProblems, EachProblemIsALineOfItsOwn) {
  struct Case {
    const char* what;
    PoolRanges ranges;
    std::vector<std::string> problems;
  };
  const auto badName = [](const std::string& name) {
    return "pool name \"" + name + "\": expected 1 to 64 letters, digits, '-', '_' or '.'";
  };
  // The rows sit on both sides of each limit: names of 64 and 65 characters, addresses up to
  // 2097151 and 2097152, serial numbers of ten and eleven digits. The row 0200..100 needs a
  // comparison as numbers, since as text "0200" sorts before "100" and would pass.
  const Case cases[] = {
      {"good", ranges(1000, 1999, 1, "0000000100", "0000001099"), {}},
      {"the widest", ranges(1, 2097151, 7, "0", "9999999999", std::string(64, 'A')), {}},
      {"one identity", ranges(5, 5, 1, "7", "7", "a.b_c-9"), {}},
      {"no name", ranges(1, 2, 1, "1", "2", ""), {badName("")}},
      {"a long name", ranges(1, 2, 1, "1", "2", std::string(65, 'a')), {badName(std::string(65, 'a'))}},
      {"a space", ranges(1, 2, 1, "1", "2", "order 7"), {badName("order 7")}},
      {"address 0", ranges(0, 100, 1, "1", "2"), {"--address: 0..100 is outside 1..2097151"}},
      {"past 21 bits",
       ranges(2097100, 2097152, 1, "1", "2"),
       {"--address: 2097100..2097152 is outside 1..2097151"}},
      {"addresses backwards", ranges(1000, 900, 1, "1", "2"), {"--address: 1000..900 runs backwards"}},
      {"step 0", ranges(1, 2, 0, "1", "2"), {"--address-step: 0 is below 1"}},
      {"a letter in a serial",
       ranges(1, 2, 1, "12a", "200"),
       {"--serial: 12a..200: expected up to ten digits"}},
      {"eleven digits",
       ranges(1, 2, 1, "1", "10000000000"),
       {"--serial: 1..10000000000: expected up to ten digits"}},
      {"no serial", ranges(1, 2, 1, "", "5"), {"--serial: ..5: expected up to ten digits"}},
      {"serials backwards", ranges(1, 2, 1, "0200", "100"), {"--serial: 0200..100 runs backwards"}},
      {"everything wrong",
       ranges(0, 0, 0, "x", "y", "/"),
       {badName("/"), "--address: 0..0 is outside 1..2097151", "--address-step: 0 is below 1",
        "--serial: x..y: expected up to ten digits"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(poolRangeProblems(c.ranges), c.problems) << c.what;
    if (!c.problems.empty()) {
      // Bad ranges hold no identities, so the size can be asked for without checking them first.
      // That includes a step of 0, by which the size must not be divided.
      EXPECT_EQ(poolSize(c.ranges), 0U) << c.what;
    }
  }
}

TEST(PoolSize, IsTheSmallerOfTheAddressesAndTheSerialNumbers) {
  EXPECT_EQ(poolSize(ranges(1000, 1999, 1, "0000000100", "0000001099")), 1000U);
  EXPECT_EQ(poolSize(ranges(1000, 1999, 1, "1", "10")), 10U) << "fewer serial numbers";
  EXPECT_EQ(poolSize(ranges(1000, 1009, 1, "1", "100")), 10U) << "fewer addresses";
  EXPECT_EQ(poolSize(ranges(1000, 1010, 5, "1", "100")), 3U) << "1000, 1005, 1010";
  EXPECT_EQ(poolSize(ranges(1000, 1014, 5, "1", "100")), 3U) << "1015 is past the last";
  // The ten billion serial numbers here do not fit in 32 bits, so they must be counted in a wider
  // type before the smaller count is taken.
  EXPECT_EQ(poolSize(ranges(1, 2097151, 1, "0", "9999999999")), 2097151U);
}

TEST(PoolIdentity, AnIndexIsAnAddressAndASerialOfTheFirstsWidth) {
  struct Case {
    PoolRanges ranges;
    std::uint64_t index;
    std::uint32_t address1;
    const char* serialNumber;
  };
  const Case cases[] = {
      {ranges(1000, 1999, 1, "0000000100", "0000001099"), 0, 1000, "0000000100"},
      {ranges(1000, 1999, 1, "0000000100", "0000001099"), 999, 1999, "0000001099"},
      {ranges(1000, 2000, 8, "0098", "0200"), 3, 1024, "0101"},
      {ranges(1000, 2000, 1, "98", "200"), 4, 1004, "102"},  // the width grows past the first's
      {ranges(1, 10, 1, "9999999990", "9999999999"), 9, 10, "9999999999"},
  };
  for (const Case& c : cases) {
    const PoolIdentity identity = poolIdentity(c.ranges, c.index);
    EXPECT_EQ(identity, (PoolIdentity{{c.address1, c.serialNumber}, c.index})) << c.address1;
    EXPECT_EQ(poolIndex(c.ranges, c.address1), c.index) << c.address1;
  }
}

TEST(PoolIndex, AnAddressOutsideThePoolHasNone) {
  const PoolRanges stepped = ranges(1000, 1100, 10, "1", "5");  // 1000 to 1040: five serial numbers
  // 1001 and 1009 fall between steps. 1050 and 1100 are on a step and inside the address range,
  // but the five serial numbers end at 1040. 999 and 0 lie below the first address, where an
  // unsigned subtraction would wrap round to a huge offset.
  for (const std::uint32_t address : {999U, 1001U, 1009U, 1050U, 1100U, 0U, 4294967295U})
    EXPECT_EQ(poolIndex(stepped, address), std::nullopt) << address;
  EXPECT_EQ(poolIndex(stepped, 1040), 4U);
}

TEST(SplitRange, FromDotDotTo) {
  EXPECT_EQ(splitRange("1000..1999"), std::pair(std::string("1000"), std::string("1999")));
  EXPECT_EQ(splitRange("0000000100..0000001099"),
            std::pair(std::string("0000000100"), std::string("0000001099")));
  // Both ends must be there, with two dots between them. The ends come back as text, which keeps
  // the leading zeros that set a serial number's width.
  for (const char* wrong : {"1000", "1000..", "..1999", "..", "", "1000-1999", "1000.1999"})
    EXPECT_EQ(splitRange(wrong), std::nullopt) << wrong;
}

// The outcome is looked at first: a verified WRITE is "written" whatever the flag says. For the
// others the flag decides, "spoiled" if the header page had begun and "returned" if not.
TEST(FinishedStateName, AVerifiedWriteIsWrittenAFailureAfterTheHeaderBeganSpoiled) {
  EXPECT_EQ(finishedStateName("Write OK!!!", false), "written");
  EXPECT_EQ(finishedStateName("Write OK!!!", true), "written");
  EXPECT_EQ(finishedStateName("Write Error!!!", true), "spoiled");
  EXPECT_EQ(finishedStateName("interrupted: the pager is half-written", true), "spoiled");
  EXPECT_EQ(finishedStateName("Write Error!!!", false), "returned");
}

}  // namespace
}  // namespace pager
