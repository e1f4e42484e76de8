// The log dialog's rows: a page of records at a time, newest first, each record once however the
// pages fall, fetched by a view as it is scrolled to its bottom.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include "AppTestSupport.h"
#include "app/LogRecordModel.h"
#include "log/SqliteLog.h"

namespace pager {
namespace {

constexpr int kRecords = 7;

class LogRecordModelTest : public testing::StartFolder {
 protected:
  void SetUp() override {
    StartFolder::SetUp();
    for (int i = 0; i < kRecords; ++i) {
      LogRecord record = stampedRecord();
      // Record i is dated January i + 1, so insertion order is oldest first: the last one, i = 6,
      // is dated 2026-01-07, has address 106 and must be shown first.
      record.time = "2026-01-0" + std::to_string(i + 1) + "T08:00:00Z";
      // Odd i fail, which makes exactly three failures: addresses 101, 103 and 105.
      record.outcome = i % 2 == 0 ? "Write OK!!!" : "Write Error!!!";
      record.address[0] = 100 + static_cast<std::uint32_t>(i);
      record.serialNumber = "000000000" + std::to_string(i);
      ASSERT_EQ(log_.record(record), "");
    }
  }

  static std::vector<std::uint32_t> addresses(const LogRecordModel& model) {
    std::vector<std::uint32_t> shown;
    for (const LogRecord& record : model.records()) shown.push_back(record.address[0]);
    return shown;
  }

  // Constructed with the fixture, before SetUp runs, so path() has to work by then.
  SqliteLog log_{path("log.sqlite3").toStdString()};
};

TEST_F(LogRecordModelTest, FetchesPageAfterPageNewestFirstEachRecordOnce) {
  const std::vector<std::uint32_t> all{106, 105, 104, 103, 102, 101, 100};
  // Sizes 2 and 3 end on a short page, 7 fits all the records exactly, and 8 exceeds them.
  for (const std::size_t page : {1U, 2U, 3U, 7U, 8U}) {
    SCOPED_TRACE(page);
    LogRecordModel model(log_, {}, page);
    ASSERT_TRUE(model.show({})) << model.problem();
    EXPECT_EQ(model.total(), 7U);
    EXPECT_EQ(model.rowCount(), static_cast<int>(std::min<std::size_t>(page, kRecords)));
    // show() has already loaded the first page, so it counts as a fetch.
    int fetches = 1;
    while (model.canFetchMore({})) {
      model.fetchMore({});
      ++fetches;
    }
    EXPECT_EQ(addresses(model), all);
    // Page 2 allows 7 / 2 + 1 = 4 fetches, for 2 + 2 + 2 + 1 rows; page 7 allows 2, so one may
    // come back empty.
    EXPECT_LE(fetches, static_cast<int>(kRecords / page + 1));
  }
}

TEST_F(LogRecordModelTest, AFilterKeepsItsRecordsAcrossPagesAndCountsThemAll) {
  LogRecordModel model(log_, {}, 2);
  LogFilter failed;
  failed.ok = false;
  ASSERT_TRUE(model.show(failed));
  // The total covers every match, although a page holds only two of the three.
  EXPECT_EQ(model.total(), 3U);
  while (model.canFetchMore({})) model.fetchMore({});
  EXPECT_EQ(addresses(model), (std::vector<std::uint32_t>{105, 103, 101}));
  model.clear();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(model.canFetchMore({}));
}

TEST_F(LogRecordModelTest, AViewScrolledToItsBottomFetchesTheNextPage) {
  LogRecordModel model(log_, {QStringLiteral("Time")}, 2);
  ASSERT_TRUE(model.show({}));
  QTableView view;
  view.resize(200, 80);
  view.setModel(&model);
  view.show();
  // Laying out the view may itself fetch rows, so the count is taken afterwards.
  QApplication::processEvents();
  const int before = model.rowCount();
  ASSERT_LT(before, kRecords) << "the view is small enough to leave rows to fetch";
  // Only the scroll bar is moved; the test never calls fetchMore() itself.
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_GT(model.rowCount(), before);
}

}  // namespace
}  // namespace pager
