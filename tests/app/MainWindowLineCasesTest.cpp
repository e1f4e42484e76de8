// The production line's table of cases (support/LineCases.h) through the window: its WRITE runs the
// line on the one programmer, with the technician's answer given to the window's question, and
// writes or refuses each pager as the line and pagerctl do. The window has no manifest and no
// --allow-duplicate (its Yes is that), so those cases are pagerctl's and the line's alone.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "MainWindowFixture.h"
#include "image/ImageCodec.h"
#include "link/TransferObserver.h"
#include "log/SqliteLog.h"
#include "support/LineCases.h"

namespace pager {
namespace {

using test::LineCase;
using testing::ModalWatcher;

std::vector<LineCase> windowCases() {
  std::vector<LineCase> cases;
  for (const LineCase& c : test::lineCases())
    if (c.source != test::LineSource::manifest && !c.allowDuplicate) cases.push_back(c);
  return cases;
}

// The boxes a WRITE of `c` shows: the question, "Write OK!!!" or the refusal (none after a No,
// which is the technician's own), and the warning of an identity a pool passed over.
std::size_t boxesOf(const LineCase& c) {
  const bool passedOver =
      c.source == test::LineSource::pool && c.identity != Identity{test::kLineAddress, test::kLineSerial};
  return (c.asked ? 1U : 0U) + (c.written || !c.asked ? 1U : 0U) + (passedOver ? 1U : 0U);
}

class MainWindowLineCases : public testing::MainWindowTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MainWindowLineCases, WritesOrRefusesAsTheTableSays) {
  const LineCase& c = GetParam();
  {
    SqliteLog log(log_.location);
    ASSERT_EQ(test::prepareLineLog(c, log), "");
  }
  putPager(test::linePagerSettings(c));
  const ConfigImage before = library_.flash().toImage();
  PagerSettings settings = test::lineSettings();
  settings.function.language = 2;
  writeDefaultImage(settings);
  start();
  if (c.source == test::LineSource::pool) {
    ASSERT_NO_FATAL_FAILURE(choosePool(test::kLinePool));
  }

  const testing::WriteAnswered wrote = writeAnswering(c.answer == test::Answer::yes, boxesOf(c));
  EXPECT_EQ(wrote.questions, c.asked ? 1U : 0U);
  PagerSettings held;
  decodeSettings(library_.flash().toImage(), held);
  if (c.written) {
    EXPECT_EQ(wrote.seen[c.asked ? 1 : 0].text, QString::fromUtf8(kWriteOkMessage));
    EXPECT_EQ(identityOf(held), c.identity);
  } else {
    EXPECT_EQ(library_.flash().toImage(), before) << "a pager refused is left untouched";
  }
  // What the log holds after: the other station's reservation alone still open, and this pager's
  // record as written.
  SqliteLog log(log_.location);
  EXPECT_EQ(log.openReservations().reservations.size(), c.openAfter);
  const std::vector<LogRecord> records = queryRecords(log, {}).records;
  ASSERT_EQ(records.size(), c.recordsAfter);
  if (c.written) {
    const LogRecord& record = records.back();
    const std::string pool = c.source == test::LineSource::pool ? test::kLinePool : "";
    EXPECT_EQ(std::tie(record.outcome, record.duplicateAllowed, record.pool),
              std::tie(kWriteOkMessage, c.duplicateAllowed, pool));
    EXPECT_EQ((Identity{record.address[0], record.serialNumber}), c.identity);
  } else {
    EXPECT_EQ(records.back().outcome, c.refused) << "recorded as pagerctl's refusal is";
    EXPECT_EQ((Identity{records.back().address[0], records.back().serialNumber}), test::refusedIdentity(c));
  }
}

INSTANTIATE_TEST_SUITE_P(LineCases, MainWindowLineCases, ::testing::ValuesIn(windowCases()),
                         [](const auto& info) { return testing::testName(info.param.name); });

}  // namespace
}  // namespace pager
