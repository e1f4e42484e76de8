// The line's table of cases (support/LineCases.h), in process: one pager on a simulated
// programmer, a log of its own in the test's folder, the face answering from the table.

#include <gtest/gtest.h>

#include "LineRig.h"
#include "image/CodePage.h"
#include "line/ProductionLine.h"
#include "support/HoldersOf.h"
#include "support/LineCases.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using test::LineCase;
using test::LineSource;
using testing::HolderList;
using testing::holdersOf;

// Each row of the table runs as a test of its own: TempFolder gives it the folder its log goes in,
// WithParamInterface the row through GetParam().
class LineCasesTest : public testing::TempFolder, public ::testing::WithParamInterface<LineCase> {
 protected:
  // The source of the case's one pager.
  static PagerSource sourceOf(const LineCase& c) {
    // A manifest leaves the switch because its rows must be parsed first; the other two sources
    // need only the settings.
    switch (c.source) {
      case LineSource::series:
        return PagerSource::series(test::lineSettings(), 1, "in.sav");
      case LineSource::manifest:
        break;
      case LineSource::pool:
        return PagerSource::pool(test::lineSettings(), test::kLinePool, "in.sav");
    }
    ManifestResult manifest = readManifest(test::kLineManifest, CodePage(), test::lineSettings());
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning
    // PagerSource cannot compile.
    EXPECT_TRUE(manifest.ok) << manifest.message;
    // The start index 0 is the first row, which the log names counting from 1: "orders.csv row 1".
    return PagerSource::manifest(test::lineSettings(), std::move(manifest.rows), 0, "orders.csv");
  }
};

TEST_P(LineCasesTest, WritesOrRefusesAsTheTableSays) {
  const LineCase& c = GetParam();
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog((folder() / "log.sqlite3").string());
  ASSERT_EQ(log->openProblem(), "");
  // Whatever this puts in the log counts towards openAfter and recordsAfter, as both are read from
  // the whole log.
  ASSERT_EQ(test::prepareLineLog(c, *log), "");
  test::LineRig rig(1);
  ASSERT_TRUE(rig.opened());
  rig.putPager(test::linePagerSettings(c));
  // Decoded from the simulated flash before the run, so that the refused case compares two
  // readings made the same way, also for an erased pager.
  const PagerSettings before = rig.pager();
  test::ScriptedFace face(rig.trace, c.answer == test::Answer::yes);
  LineOptions options;
  options.allowDuplicate = c.allowDuplicate;
  ProductionLine line(log.get(), face, options);
  PagerSource source = sourceOf(c);

  const RunEnd end = line.run(source, 1, rig.programmers());

  // Fatal, as front() of an empty vector is undefined.
  ASSERT_EQ(face.outcomes.size(), 1U);
  const PagerOutcome& outcome = face.outcomes.front();
  EXPECT_EQ(outcome.written(), c.written) << (outcome.refusal ? outcome.refusal->message : "");
  EXPECT_EQ(end.stop, c.written ? RunEnd::Stop::done : RunEnd::Stop::notWritten);
  EXPECT_EQ(outcome.turn.identity(), c.identity);
  EXPECT_EQ(face.questions.size(), c.asked ? 1U : 0U);
  if (c.written) {
    EXPECT_EQ(identityOf(rig.pager()), c.identity);
  } else {
    EXPECT_EQ(rig.pager(), before) << "a pager refused is left untouched";
  }
  const ReservationList open = log->openReservations();
  ASSERT_TRUE(open.ok) << open.message;
  EXPECT_EQ(open.reservations.size(), c.openAfter) << "the pager's own reservation ends with its record";
  const LogQueryResult records = queryRecords(*log, {});
  ASSERT_TRUE(records.ok) << records.message;
  ASSERT_EQ(records.records.size(), c.recordsAfter);
  // The run's own record is the newest, so it comes after those of the prepared log.
  const LogRecord& record = records.records.back();
  if (!c.written) {
    EXPECT_EQ(record.outcome, c.refused);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((Identity{record.address[0], record.serialNumber}), test::refusedIdentity(c));
    EXPECT_EQ(record.reservation, 0) << "a refusal ends no reservation";
    return;
  }
  EXPECT_EQ(record.outcome, "Write OK!!!");
  EXPECT_EQ(record.address[0], c.identity.address1);
  EXPECT_EQ(record.serialNumber, c.identity.serialNumber);
  EXPECT_EQ(record.duplicateAllowed, c.duplicateAllowed);
  EXPECT_EQ(record.pool, c.source == LineSource::pool ? test::kLinePool : "");
  EXPECT_EQ(record.source, c.source == LineSource::manifest ? "orders.csv row 1" : "in.sav");
  const HolderList holders = holdersOf(*log, c.identity);
  ASSERT_TRUE(holders.ok) << holders.message;
  ASSERT_FALSE(holders.holders.empty());
  // The last holder is the one checked, as a duplicate written on purpose can have earlier holders
  // before it.
  EXPECT_EQ(holders.holders.back().state, IdentityHolder::State::written) << "written, no longer reserved";
}

INSTANTIATE_TEST_SUITE_P(Cases, LineCasesTest, ::testing::ValuesIn(test::lineCases()),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                           // GoogleTest refuses names with spaces or punctuation, so only letters
                           // and digits stay: "a pool's run" would become "apoolsrun". Two cases
                           // whose names differ only in what is dropped would clash.
                           std::string name;
                           for (const char ch : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

}  // namespace
}  // namespace pager
