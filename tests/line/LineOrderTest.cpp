// The order of a round's steps, on a recorded trace: backup, identity, reservation, WRITE, record;
// what a WRITE that fails leaves of its reservation, and what a record whose log went away does.

#include <gtest/gtest.h>

#include "LineRig.h"
#include "line/ProductionLine.h"
#include "log/PendingRecords.h"
#include "support/EnvironmentVariable.h"
#include "support/HoldersOf.h"
#include "support/LineCases.h"
#include "support/ScratchMount.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using testing::HolderList;
using testing::holdersOf;

class LineOrderTest : public testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    log_ = openProgrammingLog((folder() / "log.sqlite3").string());
    ASSERT_EQ(log_->openProblem(), "");
  }

  // The steps of a run of `count` pagers of `source` on `rig`, the log's among them.
  std::vector<std::string> stepsOf(test::LineRig& rig, PagerSource source, int count,
                                   LineOptions options = {}) {
    test::TracingLog log(*log_, rig.trace);
    test::ScriptedFace face(rig.trace, false);
    ProductionLine line(&log, face, options);
    EXPECT_EQ(line.run(source, count, rig.programmers()).stop, RunEnd::Stop::done);
    for (const PagerOutcome& outcome : face.outcomes)
      EXPECT_FALSE(outcome.refusal) << outcome.port << ": " << outcome.refusal->message;
    return rig.trace.steps();
  }

  std::unique_ptr<ProgrammingLog> log_;
};

// The steps before the WRITE, exactly; after it only the WRITE's packets, then the records.
void expectOrder(const std::vector<std::string>& steps, const std::vector<std::string>& beforeWrite) {
  ASSERT_GT(steps.size(), beforeWrite.size() + 1);
  EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + static_cast<long>(beforeWrite.size())),
            beforeWrite);
  EXPECT_EQ(steps.back(), "record");
  for (std::size_t i = beforeWrite.size(); i + 1 < steps.size(); ++i)
    EXPECT_TRUE(steps[i] == "write" || steps[i] == "read") << "step " << i << ": " << steps[i];
}

TEST_F(LineOrderTest, BacksUpThenReservesThenWritesThenRecordsOnEveryProgrammer) {
  test::LineRig rig(2);
  LineOptions options;
  options.backupFolder = folder();
  PagerSettings first = test::lineSettings();
  first.address.inc = 1;
  first.function.serialNumberInc = 1;
  const std::vector<std::string> steps = stepsOf(rig, PagerSource::series(first, 1, "in.sav"), 2, options);
  expectOrder(steps, {"backup starts", "read", "reserve", "write starts", "write"});
}

TEST_F(LineOrderTest, APoolsTakeIsTheReservation) {
  ASSERT_TRUE(log_->createPool(test::linePool()).ok);
  test::LineRig rig(1);
  expectOrder(stepsOf(rig, PagerSource::pool(test::lineSettings(), test::kLinePool, "in.sav"), 1),
              {"take", "write starts", "write"});
}

// A held identity reads back the pager's serial number, then reserves again with it.
TEST_F(LineOrderTest, AHeldIdentityIsReadBackBeforeItIsReservedAgain) {
  ASSERT_EQ(log_->record(test::otherStationRecord(TransferKind::write, "Write OK!!!",
                                                  {test::kLineAddress, test::kLineSerial})),
            "");
  test::LineRig rig(1);
  rig.putPager(test::pagerHolding(test::kLineSerial));
  expectOrder(stepsOf(rig, PagerSource::series(test::lineSettings(), 1, "in.sav"), 1),
              {"reserve", "read", "reserve", "write starts", "write"});
}

// A WRITE that fails before its header page gives its identity back; one that fails after it keeps
// the identity spoiled, as the pager may hold it. Neither leaves its reservation open.
TEST_F(LineOrderTest, AFailedWriteGivesItsIdentityBackOrKeepsItSpoiled) {
  std::uint32_t wholeWrite = 0;
  {
    test::LineRig rig(1);
    test::ScriptedFace face(rig.trace, false);
    PagerSource source = PagerSource::series(test::lineSettings(), 1, "in.sav");
    ProductionLine(nullptr, face, {}).run(source, 1, rig.programmers());
    wholeWrite = rig.packets();
  }
  struct Spot {
    const char* name;
    std::uint32_t packet;
    bool spoiled;
  };
  for (const Spot& spot :
       {Spot{"the first packet", 0, false}, Spot{"the last read-back", wholeWrite - 1, true}}) {
    SCOPED_TRACE(spot.name);
    std::unique_ptr<ProgrammingLog> log =
        openProgrammingLog((folder() / (std::string(spot.name) + ".sqlite3")).string());
    test::LineRig rig(1);
    rig.simulated().injectFault(LinkFault::unplug, spot.packet);
    test::ScriptedFace face(rig.trace, false);
    PagerSource source = PagerSource::series(test::lineSettings(), 1, "in.sav");
    EXPECT_EQ(ProductionLine(log.get(), face, {}).run(source, 1, rig.programmers()).stop,
              RunEnd::Stop::notWritten);
    ASSERT_EQ(face.outcomes.size(), 1U);
    EXPECT_EQ(face.outcomes[0].headerBegun, spot.spoiled);
    EXPECT_TRUE(log->openReservations().reservations.empty());
    const HolderList holders = holdersOf(*log, {test::kLineAddress, test::kLineSerial});
    ASSERT_TRUE(holders.ok) << holders.message;
    if (!spot.spoiled) {
      EXPECT_TRUE(holders.holders.empty()) << "given back";
      continue;
    }
    ASSERT_EQ(holders.holders.size(), 1U);
    EXPECT_EQ(holders.holders[0].state, IdentityHolder::State::spoiled);
  }
}

// The log goes away amid a WRITE whose identity it reserved: the record waits in the pending file,
// the run reserves no more identities, and the record joins the log at its next open, ending the
// reservation there.
TEST_F(LineOrderTest, ARecordWhoseLogWentAwayAmidItsWriteWaitsAndEndsItsReservationLater) {
  testing::ScratchMount disk(512 * 1024);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  const testing::EnvironmentVariable state("XDG_STATE_HOME", (folder() / "state").string());
  const std::string location = (disk.folder() / "log.sqlite3").string();
  test::LineRig rig(1);
  test::ScriptedFace face(rig.trace, false);
  face.writeStarts = [&disk] { ASSERT_TRUE(disk.fill()); };
  PagerSettings first = test::lineSettings();
  first.address.inc = 1;
  {
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(location);
    ASSERT_EQ(log->openProblem(), "");
    PagerSource source = PagerSource::series(first, 1, "in.sav");
    const RunEnd end = ProductionLine(log.get(), face, {}).run(source, 2, rig.programmers());
    EXPECT_EQ(end.stop, RunEnd::Stop::logLost);
    EXPECT_EQ(end.written, 1);
    ASSERT_TRUE(end.next);
    EXPECT_EQ(end.next->number, 2);
  }
  ASSERT_EQ(face.outcomes.size(), 1U) << "the second pager is not tried";
  EXPECT_NE(face.outcomes[0].logWarning, "");
  EXPECT_TRUE(std::filesystem::exists(fallbackPendingLogPath(location)));

  ASSERT_TRUE(disk.makeRoom());
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(location);
  ASSERT_EQ(log->openProblem(), "");
  EXPECT_EQ(*log->countRecords({}), 1U);
  EXPECT_TRUE(log->openReservations().reservations.empty());
  const HolderList holders = holdersOf(*log, {test::kLineAddress, test::kLineSerial});
  ASSERT_EQ(holders.holders.size(), 1U);
  EXPECT_EQ(holders.holders[0].state, IdentityHolder::State::written);
}

}  // namespace
}  // namespace pager
