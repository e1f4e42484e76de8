// Two stations on one log, each with a programmer of its own, writing the same series without a
// pool: the second reaches its reservation while the first one's WRITE is under way, held at its
// first pause, so that no timing decides it. Exactly one pager gets the identity.

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "LineRig.h"
#include "line/ProductionLine.h"
#include "support/GatedPauses.h"
#include "support/LineCases.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

class TwoStationsTest : public testing::TempFolder {};

TEST_F(TwoStationsTest, OneIdentityGoesIntoOnePagerOnly) {
  const std::string location = (folder() / "log.sqlite3").string();
  const std::unique_ptr<ProgrammingLog> firstLog = openProgrammingLog(location);
  const std::unique_ptr<ProgrammingLog> secondLog = openProgrammingLog(location);
  test::GatedPauses gate;
  test::LineRig firstRig(1, &gate);
  test::LineRig secondRig(1);
  test::ScriptedFace firstFace(firstRig.trace, false);
  test::ScriptedFace secondFace(secondRig.trace, false);
  // Kept also by a first station that never gets as far as its WRITE, so that the test fails, not hangs.
  std::promise<void> reserved;
  std::once_flag told;
  const auto tell = [&] { std::call_once(told, [&] { reserved.set_value(); }); };
  firstFace.writeStarts = tell;
  ProductionLine first(firstLog.get(), firstFace, {{}, false, "bench-1"});
  ProductionLine second(secondLog.get(), secondFace, {{}, false, "bench-2"});
  PagerSource firstSeries = PagerSource::series(test::lineSettings(), 1, "in.sav");
  PagerSource secondSeries = PagerSource::series(test::lineSettings(), 1, "in.sav");

  const ConfigImage untouched = secondRig.simulated().flash().toImage();
  RunEnd firstEnd;
  std::thread firstStation([&] {
    firstEnd = first.run(firstSeries, 1, firstRig.programmers());
    tell();
  });
  reserved.get_future().wait();
  const RunEnd secondEnd = second.run(secondSeries, 1, secondRig.programmers());
  gate.open();
  firstStation.join();

  EXPECT_EQ(firstEnd.written, 1);
  EXPECT_EQ(secondEnd.written, 0);
  ASSERT_EQ(secondFace.outcomes.size(), 1U);
  ASSERT_TRUE(secondFace.outcomes[0].refusal);
  EXPECT_EQ(secondFace.outcomes[0].refusal->reason, PagerRefusal::Reason::beingWritten);
  ASSERT_EQ(secondFace.outcomes[0].refusal->holders.size(), 1U);
  EXPECT_EQ(secondFace.outcomes[0].refusal->holders[0].station, "bench-1 1-1");
  EXPECT_EQ(secondRig.simulated().flash().toImage(), untouched) << "the second pager is untouched";
  // The second station's refusal, recorded while the first one's WRITE was under way, then that WRITE.
  const LogQueryResult records = queryRecords(*firstLog, {});
  ASSERT_EQ(records.records.size(), 2U);
  EXPECT_EQ(records.records[0].outcome, test::kBeingWrittenRefusal);
  EXPECT_EQ(records.records[1].outcome, "Write OK!!!");
}

}  // namespace
}  // namespace pager
