// Where an interrupted run goes on, from what a log on SQLite shows: a manifest after its last row
// written, a station's series after its newest verified WRITE.

#include <gtest/gtest.h>

#include "line/RunResume.h"
#include "support/LineCases.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

constexpr const char* kManifest =
    "address1,serialNumber\n"
    "300,0000000300\n301,0000000301\n302,0000000302\n303,0000000303\n304,0000000304\n";

class RunResumeTest : public testing::TempFolder {
 protected:
  void SetUp() override {
    testing::TempFolder::SetUp();
    log_ = openProgrammingLog((folder() / "log.sqlite3").string());
    ASSERT_EQ(log_->openProblem(), "");
  }

  // A WRITE of `identity` from `source` on `host`, ended by `outcome`, `minute` minutes into the day.
  void record(const char* host, const char* outcome, const Identity& identity, const std::string& source,
              int minute) {
    LogRecord record = test::otherStationRecord(TransferKind::write, outcome, identity);
    record.host = host;
    record.source = source;
    record.time = "2026-05-01T09:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + ":00Z";
    ASSERT_EQ(log_->record(record), "");
  }

  std::unique_ptr<ProgrammingLog> log_;
};

// Rows 1 to 3 written before the crash (named by the file as pagerctl was given it), row 4 failed,
// row 5's identity written from another source: the run goes on at row 4.
TEST_F(RunResumeTest, AManifestGoesOnAfterItsLastRowWritten) {
  ManifestResult manifest = readManifest(kManifest, CodePage(), test::lineSettings());
  ASSERT_TRUE(manifest.ok) << manifest.message;
  for (int row = 1; row <= 3; ++row)
    record("bench-1", "Write OK!!!", manifest.rows[static_cast<std::size_t>(row - 1)].identity,
           "orders/order-17.csv row " + std::to_string(row), row);
  record("bench-1", "Write Error!!!", manifest.rows[3].identity, "/srv/order-17.csv row 4", 4);
  record("bench-1", "Write OK!!!", manifest.rows[4].identity, "old.sav", 5);

  const ManifestProgress progress = manifestProgress(*log_, manifest.rows, "/srv/order-17.csv");

  ASSERT_TRUE(progress.ok) << progress.message;
  EXPECT_EQ(progress.written, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(progress.next, 3U) << "row 4";
  EXPECT_EQ(progress.writtenCount(), 3U);
  EXPECT_EQ(manifestProgress(*log_, manifest.rows, "order-18.csv").next, 0U) << "another order's file";
}

struct SeriesCase {
  const char* name;
  const char* newestSource;  // of this station's newest verified WRITE
  Identity newest;
  std::optional<Identity> expected;
};

TEST_F(RunResumeTest, AStationsSeriesGoesOnAfterItsNewestWriteFromTheSameImage) {
  const Identity pages{test::kLineAddress, test::kLineSerial};
  const SeriesCase cases[] = {
      {"later",
       "in.sav",
       {test::kLineAddress + 4, "0000000005"},
       Identity{test::kLineAddress + 4, "0000000005"}},
      {"the pages' own", "in.sav", pages, pages},
      {"another image", "other.sav", {test::kLineAddress + 4, "0000000005"}, std::nullopt},
      {"below the pages", "in.sav", {test::kLineAddress - 1, "0000000005"}, std::nullopt},
  };
  int minute = 0;
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An older WRITE of this station from the image, and a newer one of another station.
    record("bench-1", "Write OK!!!", {test::kLineAddress + 9, "0000000010"}, "in.sav", ++minute);
    record("bench-1", "Write OK!!!", c.newest, c.newestSource, ++minute);
    record("bench-1", "Write Error!!!", {test::kLineAddress + 7, "0000000008"}, "in.sav", ++minute);
    record("bench-2", "Write OK!!!", {test::kLineAddress + 8, "0000000009"}, "in.sav", ++minute);
    EXPECT_EQ(seriesResumePoint(*log_, "bench-1", "in.sav", pages), c.expected);
  }
  EXPECT_EQ(seriesResumePoint(*log_, "bench-3", "in.sav", pages), std::nullopt)
      << "a station that wrote none";
}

}  // namespace
}  // namespace pager
