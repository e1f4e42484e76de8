// The duplicate guard's verdicts over one small log: what counts as the same pager, another pager
// or one that cannot be told apart, and which earlier record it names.

#include <gtest/gtest.h>

#include "log/DuplicateGuard.h"
#include "log/SqliteLog.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using Verdict = DuplicateFinding::Verdict;

// Makes a record of a verified WRITE unless a case passes another outcome or kind. The host, user
// and source are fixed because the description tests below expect them word for word.
LogRecord written(const std::string& time, std::uint32_t address1, const std::string& serial,
                  const std::string& outcome = "Write OK!!!", TransferKind kind = TransferKind::write) {
  LogRecord record;
  record.time = time;
  record.host = "bench-2";
  record.user = "tech";
  record.kind = kind;
  record.outcome = outcome;
  // Only address 1 is set; the other seven slots stay 0. A search for address 0 in every slot
  // would therefore match nearly the whole log, which the case with address 0 and no serial would
  // show.
  record.address = {address1, 0, 0, 0, 0, 0, 0, 0};
  record.serialNumber = serial;
  record.source = "orders.csv row 3";
  return record;
}

// `address1` and `serial` are the identity about to be written. `pagerSerial` is the serial number
// the pager holds now, nullopt for a blank pager.
struct GuardCase {
  const char* name;
  std::uint32_t address1;
  std::string serial;
  std::optional<std::string> pagerSerial;
  Verdict verdict;
  std::string earlierTime;  // of the record the finding names; empty: none
};

class DuplicateGuardTest : public testing::TempFolder, public ::testing::WithParamInterface<GuardCase> {};

// Each case asks one question of the same six records. For example, serial number 0000000002
// stands in the records of 2 and 3 January, and the finding must name the one of 3 January.
TEST_P(DuplicateGuardTest, FindsTheEarlierPagerOfAnIdentity) {
  SqliteLog log(folder() / "log.sqlite3");
  for (const LogRecord& record : {
           written("2026-01-01T08:00:00Z", 1000, "0000000001"),
           written("2026-01-02T08:00:00Z", 2000, "0000000002"),
           // A pager later given a new identity keeps its serial number.
           written("2026-01-03T08:00:00Z", 3000, "0000000002"),
           // Neither a failed WRITE nor a READ gives a pager an identity.
           written("2026-01-04T08:00:00Z", 4000, "0000000004", "Write Error!!!"),
           written("2026-01-05T08:00:00Z", 5000, "0000000005", "Read OK!!!", TransferKind::read),
           // Address 1000 as address 2 of a pager is no address 1.
           [] {
             LogRecord second = written("2026-01-06T08:00:00Z", 6000, "0000000006");
             // Index 1 is address 2. No record has 7000 as its address 1, so the case asking for
             // 7000 gets `none` only while the guard compares address 1 alone.
             second.address[1] = 7000;
             return second;
           }(),
       })
    ASSERT_EQ(log.record(record), "");
  const GuardCase& c = GetParam();
  const DuplicateFinding finding = findDuplicate(log, c.address1, c.serial, c.pagerSerial);
  EXPECT_EQ(finding.verdict, c.verdict);
  // Writing the same pager again is no duplicate, even though an earlier record matches. Only a
  // match with another pager, or with one that cannot be told apart, counts.
  EXPECT_EQ(finding.duplicate(), c.verdict == Verdict::anotherPager || c.verdict == Verdict::unknownPager);
  // A `samePager` finding names no earlier record, so its cases expect an empty time just as the
  // `none` cases do.
  EXPECT_EQ(finding.earlier ? finding.earlier->time : "", c.earlierTime);
}

// The serial number the pager holds decides between the verdicts. Address 1000 belongs to the
// record of 0000000001: a pager holding 0000000001 is the same one even if it is to become
// 0000000077, one holding 0000000123 is another, and a blank one leaves the question open. The
// first field becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateGuardTest,
    ::testing::Values(
        GuardCase{"NewIdentity", 9000, "0000000009", "0000000123", Verdict::none, ""},
        GuardCase{"NewIdentityOnABlankPager", 9000, "0000000009", std::nullopt, Verdict::none, ""},
        GuardCase{"SamePagerAgain", 1000, "0000000001", "0000000001", Verdict::samePager, ""},
        GuardCase{"SamePagerGivenANewSerial", 1000, "0000000077", "0000000001", Verdict::samePager, ""},
        GuardCase{"AddressOfAnotherPager", 1000, "0000000009", "0000000123", Verdict::anotherPager,
                  "2026-01-01T08:00:00Z"},
        GuardCase{"SerialOfAnotherPager", 9000, "0000000001", "0000000123", Verdict::anotherPager,
                  "2026-01-01T08:00:00Z"},
        GuardCase{"TheLatestRecordIsNamed", 9000, "0000000002", "0000000123", Verdict::anotherPager,
                  "2026-01-03T08:00:00Z"},
        GuardCase{"ABlankPagerCannotBeToldApart", 1000, "0000000009", std::nullopt, Verdict::unknownPager,
                  "2026-01-01T08:00:00Z"},
        GuardCase{"AFailedWriteGaveNothing", 4000, "0000000004", std::nullopt, Verdict::none, ""},
        GuardCase{"AReadGaveNothing", 5000, "0000000005", std::nullopt, Verdict::none, ""},
        GuardCase{"AnotherAddressSlotIsNoAddress1", 7000, "", std::nullopt, Verdict::none, ""},
        GuardCase{"AddressZeroAndNoSerialAreNoIdentity", 0, "", std::nullopt, Verdict::none, ""}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

// The finding is filled in by hand, so the wording is tested without a log. The text depends on
// which parts of the identity being written equal those of the earlier record.
TEST(DuplicateDescription, NamesWhatIsTakenWhenWhereAndFromWhat) {
  DuplicateFinding finding;
  finding.verdict = Verdict::anotherPager;
  finding.earlier = written("2026-01-01T08:00:00Z", 1000, "0000000001");
  EXPECT_EQ(duplicateDescription(finding, 1000, "0000000001"),
            "address 1 1000 and serial number 0000000001 were written into another pager on "
            "2026-01-01T08:00:00Z by tech on bench-2, from orders.csv row 3");
  // The other pager's serial number is named only when it is not the one being written.
  EXPECT_EQ(duplicateDescription(finding, 1000, "0000000002"),
            "address 1 1000 was written into another pager (serial number 0000000001) on "
            "2026-01-01T08:00:00Z by tech on bench-2, from orders.csv row 3");
  finding.verdict = Verdict::unknownPager;
  // With `unknownPager` the text says "a pager", not "another pager", and leaves out the earlier
  // serial number although 0000000001 differs from the one being written.
  EXPECT_EQ(duplicateDescription(finding, 1000, "0000000009"),
            "address 1 1000 was written into a pager on 2026-01-01T08:00:00Z by tech on bench-2, from "
            "orders.csv row 3");
}

TEST(DuplicateGuard, AnUnreadableLogSaysSo) {
  // No folder can be made under /proc, not even by root, so this log fails to open whoever runs
  // the test.
  SqliteLog log("/proc/no-such-folder/log.sqlite3");
  const DuplicateFinding finding = findDuplicate(log, 1000, "0000000001", std::nullopt);
  EXPECT_EQ(finding.verdict, Verdict::logUnreadable);
  EXPECT_FALSE(finding.problem.empty());
  // `duplicate()` is false here too, so false alone does not mean the identity is new: a caller
  // has to look at the verdict as well.
  EXPECT_FALSE(finding.duplicate());
}

}  // namespace
}  // namespace pager
