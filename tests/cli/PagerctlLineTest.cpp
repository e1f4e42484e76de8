// pagerctl write as a face of the production line: the line's table of cases (support/LineCases.h)
// run through pagerctl, and two pagerctl processes on one log writing the same series at once,
// each on a programmer of its own: the first is held amid its WRITE by its terminal, after its
// reservation, while the second runs, so that no timing decides which one gets the identity.

#include <gtest/gtest.h>

#include "PagerctlOnline.h"
#include "support/LineCases.h"

namespace pager {
namespace {

using test::LineCase;
using test::LineSource;

class PagerctlLine : public PagerctlOnline {
 protected:
  void SetUp() override {
    PagerctlOnline::SetUp();
    PagerSettings settings = test::lineSettings();
    ConfigImage image;
    encodeImage(settings, image, test::kTestLocalTime);
    ASSERT_TRUE(saveImageFile(image, folder() / "in.sav").ok);
    std::ofstream(folder() / "orders.csv") << test::kLineManifest;
  }
};

// "--manifest orders.csv", "--pool line", or the image's own identity.
std::string sourceOptions(const LineCase& c) {
  switch (c.source) {
    case LineSource::series:
      return "";
    case LineSource::manifest:
      return " --manifest orders.csv";
    case LineSource::pool:
      break;
  }
  return std::string(" --pool ") + test::kLinePool;
}

// Off a terminal pagerctl asks nobody: it refuses where the window would ask and hear No, and
// where it would hear Yes.
TEST_F(PagerctlLine, WritesOrRefusesAsTheLinesTableSays) {
  const std::vector<LineCase> cases = test::lineCases();
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const LineCase& c = cases[index];
    SCOPED_TRACE(c.name);
    const std::filesystem::path location = folder() / ("log-" + std::to_string(index) + ".sqlite3");
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(location.string());
    ASSERT_EQ(test::prepareLineLog(c, *log), "");
    const std::filesystem::path flash = folder() / ("pager-" + std::to_string(index) + ".flash");
    putPager(flash, test::linePagerSettings(c));
    const ConfigImage before = pagerImage(flash);

    const Outcome run =
        pagerctl("write in.sav -q" + sourceOptions(c) + (c.allowDuplicate ? " --allow-duplicate" : "") +
                 " --simulator=" + flash.string() + " --log-db " + location.string());

    const bool written = c.written && c.answer != test::Answer::yes;
    EXPECT_EQ(run.status, written ? 0 : 2) << run.err;
    PagerSettings pager;
    decodeSettings(pagerImage(flash), pager);
    if (written) {
      EXPECT_EQ(identityOf(pager), c.identity);
    } else {
      EXPECT_EQ(pagerImage(flash), before) << "a pager refused is left untouched";
      EXPECT_NE(run.err.find("not written: "), std::string::npos) << run.err;
    }
    EXPECT_EQ(log->openReservations().reservations.size(), c.openAfter);
    // A pager pagerctl refuses where the window hears Yes is recorded as refused in place of written.
    const std::vector<LogRecord> records = queryRecords(*log, {}).records;
    ASSERT_EQ(records.size(), c.recordsAfter);
    if (!written) {
      EXPECT_EQ(records.back().outcome, c.refused != nullptr ? c.refused : test::kHeldRefusal);
      EXPECT_EQ((Identity{records.back().address[0], records.back().serialNumber}), test::refusedIdentity(c));
    }
  }
}

TEST_F(PagerctlLine, TwoStationsWritingOneSeriesAtOnceGiveItToOnePager) {
  const std::string series =
      "write in.sav --inc-address --inc-serial --address 1234000 --serial 0000012000 --count 1 --log-db "
      "log.sqlite3";
  Launch held;
  held.arguments = shellWords(series + " --simulator=first.flash");
  held.folder = folder();
  held.errorTerminal = testing::ErrorTerminal{60, true, false};
  testing::PagerctlProcess first(held);
  first.waitForHeldOutput();  // amid its WRITE, its identity reserved

  const Outcome second = pagerctl(series + " -q --simulator=second.flash");
  first.releaseOutput();
  const Outcome firstRun = first.finish();

  EXPECT_EQ(firstRun.status, 0) << firstRun.err;
  EXPECT_EQ(firstRun.out, "Write OK!!!\nnext: address=1234001 serial=0000012001\n");
  EXPECT_EQ(second.status, 2);
  EXPECT_EQ(second.out, "");
  EXPECT_NE(
      second.err.find("pager 1 of 1 (address 1 1234000, serial number 0000012000) not written: address 1 "
                      "1234000 and serial number 0000012000 are being written into a pager at "),
      std::string::npos)
      << second.err;
  PagerSettings secondPager;
  decodeSettings(pagerImage(folder() / "second.flash"), secondPager);
  EXPECT_NE(secondPager.address.address[0], 1234000U) << "the second pager is untouched";
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog((folder() / "log.sqlite3").string());
  const std::vector<LogRecord> records = queryRecords(*log, {}).records;
  ASSERT_EQ(records.size(), 2U) << "the second pager's refusal, then the first one's WRITE";
  EXPECT_EQ(records[0].outcome, test::kBeingWrittenRefusal);
  EXPECT_EQ(records[1].outcome, "Write OK!!!");
  EXPECT_TRUE(log->openReservations().reservations.empty());
}

// --dry-run prints each pager's identity and texts as the pager would hold them, and touches no
// pager: no programmer is opened, no identity reserved, no log made.
TEST_F(PagerctlLine, ADryRunShowsWhatEachPagerWouldGetAndTouchesNone) {
  std::ofstream(folder() / "texts.csv")
      << "address1,serialNumber,logoText\n300,0000000300,小谢\n301,0000000301,Сл\n";
  const Outcome rows = pagerctl("write in.sav --manifest texts.csv --dry-run --simulator=pager.flash");
  EXPECT_EQ(rows.status, 0) << rows.err;
  EXPECT_EQ(rows.out,
            "pager 1 of 2 (row 1, address 1 300, serial number 0000000300): logoText \"小谢\"\n"
            "pager 2 of 2 (row 2, address 1 301, serial number 0000000301): logoText \"Сл\"\n");
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash"));
  EXPECT_FALSE(std::filesystem::exists(testing::defaultDataHome(folder()) / "pagerprog" / "log.sqlite3"))
      << "a dry run makes no log";

  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog((folder() / "log.sqlite3").string());
  ASSERT_TRUE(log->createPool(test::linePool()).ok);
  const Outcome pool = pagerctl(std::string("write in.sav --pool ") + test::kLinePool +
                                " --count 2 --dry-run --log-db log.sqlite3");
  EXPECT_EQ(pool.status, 0) << pool.err;
  EXPECT_EQ(pool.out.substr(0, pool.out.find(':')),
            "pager 1 of 2 (pool line, address 1 100, serial number 0000000001)");
  EXPECT_EQ(log->showPool(test::kLinePool).taken, 0U);

  // A run the log would refuse says so after what it would write.
  ASSERT_EQ(log->record(test::otherStationRecord(TransferKind::write, "Write OK!!!", {300, "0000000300"})),
            "");
  const Outcome held = pagerctl("write in.sav --manifest texts.csv --dry-run --log-db log.sqlite3");
  EXPECT_EQ(held.status, 2);
  EXPECT_EQ(held.out, rows.out);
  EXPECT_TRUE(
      held.err.starts_with("pagerctl: pager 1 of 2 (row 1, address 1 300, serial number 0000000300): "))
      << held.err;
}

// A pool the log does not have is refused before any pager, with no command to go on.
TEST_F(PagerctlLine, APoolTheLogDoesNotHaveIsRefusedBeforeAnyPager) {
  const Outcome run = pagerctl("write in.sav --pool NOSUCH --count 3 --simulator=pager.flash");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pagerctl: no pool named NOSUCH\n");
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash"));
}

}  // namespace
}  // namespace pager
