// The check of a whole run before its first pager: identities the log shows held, found by its
// index, and two pagers of one round with one identity, each named with its place in the run.

#include <gtest/gtest.h>

#include "line/RunCheck.h"
#include "support/LineCases.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

class RunCheckTest : public testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    log_ = openProgrammingLog((folder() / "log.sqlite3").string());
    ASSERT_EQ(log_->record(test::otherStationRecord(TransferKind::write, "Write OK!!!", {301, "0000000301"})),
              "");
  }

  // A manifest of rows 300/0000000300, 301/0000000301, ..., from row `from` (counted from 0) on.
  static PagerSource manifestOf(int rows, std::size_t from = 0) {
    std::string csv = "address1,serialNumber\n";
    for (int i = 0; i < rows; ++i)
      csv += std::to_string(300 + i) + ",0000000" + std::to_string(300 + i) + "\n";
    ManifestResult manifest = readManifest(csv, CodePage(), test::lineSettings());
    EXPECT_TRUE(manifest.ok) << manifest.message;
    return PagerSource::manifest(test::lineSettings(), std::move(manifest.rows), from, "orders.csv");
  }

  std::unique_ptr<ProgrammingLog> log_;
};

TEST_F(RunCheckTest, NamesEachPagerWhoseIdentityTheLogShowsHeld) {
  const RunCheck check = checkRun(log_.get(), manifestOf(3), 3, 1, false);
  ASSERT_TRUE(check.ok) << check.logProblem;
  EXPECT_EQ(check.pagers, 3U);
  ASSERT_EQ(check.problems.size(), 1U);
  EXPECT_EQ(check.problems[0].turn.number, 2);
  EXPECT_EQ(check.problems[0].turn.row, 2U);
  EXPECT_EQ(check.problems[0].turn.identity(), (Identity{301, "0000000301"}));
  ASSERT_EQ(check.problems[0].holders.size(), 1U);
  EXPECT_EQ(check.problems[0].holders[0].state, IdentityHolder::State::written);
}

// What is left to the pager itself, on its programmer: a run of one, whose pager can be told from a
// holder; a pool's, which passes over what others hold; one written over holders on purpose.
TEST_F(RunCheckTest, LeavesToEachPagerWhatOnlyItCanTell) {
  const struct {
    const char* name;
    PagerSource source;
    std::size_t count;
    bool allowDuplicate;
  } cases[] = {
      {"a run of one", manifestOf(2, 1), 1, false},
      {"a pool's run", PagerSource::pool(test::lineSettings(), test::kLinePool, "in.sav"), 3, false},
      {"--allow-duplicate", manifestOf(3), 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunCheck check = checkRun(log_.get(), c.source, c.count, 1, c.allowDuplicate);
    EXPECT_TRUE(check.mayStart());
  }
}

// A series that advances only its serial number gives every pager of a round one address 1: refused
// with a log and without, unless asked for; a series on one programmer meets the log pager by pager.
TEST_F(RunCheckTest, TwoPagersOfOneRoundWithOneIdentityRefuseTheRun) {
  PagerSettings first = test::lineSettings();
  first.function.serialNumberInc = 1;
  const PagerSource series = PagerSource::series(first, 1, "in.sav");
  for (ProgrammingLog* log : {log_.get(), static_cast<ProgrammingLog*>(nullptr)}) {
    SCOPED_TRACE(log != nullptr ? "with a log" : "without a log");
    const RunCheck gang = checkRun(log, series, 4, 2, false);
    ASSERT_EQ(gang.problems.size(), 2U) << "the second pager of each round";
    EXPECT_EQ(gang.problems[0].turn.number, 2);
    EXPECT_EQ(gang.problems[0].earlierInRound, 1);
    EXPECT_EQ(gang.problems[1].turn.number, 4);
    EXPECT_EQ(gang.problems[1].earlierInRound, 3);
    EXPECT_TRUE(checkRun(log, series, 4, 1, false).mayStart());
    EXPECT_TRUE(checkRun(log, series, 4, 2, true).mayStart());
  }
}

}  // namespace
}  // namespace pager
