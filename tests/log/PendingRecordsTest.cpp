// Where a record waits when the log cannot take it: beside the database, else in the user's state
// folder, in a file of that database's own; and how every waiting record joins the log once, however
// many open it at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include "SampleRecords.h"
#include "log/SqliteLog.h"
#include "support/EnvironmentVariable.h"
#include "support/ScratchMount.h"
#include "support/StateFolder.h"

namespace pager {
namespace {

using testing::EnvironmentVariable;
using testing::ScratchMount;

class PendingRecordsTest : public testing::StateFolder {
 protected:
  std::filesystem::path database() const { return folder() / "log.sqlite3"; }
};

// Room for a log with a record or two, its write-ahead log and its shared memory index.
constexpr std::size_t kDiskBytes = 512 * 1024;

std::string keptIn(const std::string& why, const std::filesystem::path& pending) {
  return "not recorded (" + why + "); kept in " + pending.string() + " until the log can be written";
}

TEST_F(PendingRecordsTest, EachDatabaseHasAFileOfItsOwnInTheStateFolder) {
  const std::filesystem::path real = folder() / "line-1" / "log.sqlite3";
  std::filesystem::create_directories(real.parent_path());
  std::filesystem::create_directory_symlink(real.parent_path(), folder() / "link");
  const std::filesystem::path pending = fallbackPendingLogPath(real);
  EXPECT_EQ(pending.parent_path(), folder() / "state" / "pagerprog");
  EXPECT_TRUE(pending.filename().string().starts_with("log.sqlite3-")) << pending;
  EXPECT_TRUE(pending.filename().string().ends_with(".pending")) << pending;

  const std::filesystem::path sameDatabase[] = {folder() / "link" / "log.sqlite3",
                                                folder() / "line-2" / ".." / "line-1" / "log.sqlite3"};
  for (const std::filesystem::path& spelling : sameDatabase)
    EXPECT_EQ(fallbackPendingLogPath(spelling), pending);
  const std::filesystem::path working = std::filesystem::current_path();
  std::filesystem::current_path(real.parent_path());
  EXPECT_EQ(fallbackPendingLogPath("log.sqlite3"), pending) << "a name relative to the working folder";
  std::filesystem::current_path(working);

  EXPECT_NE(fallbackPendingLogPath(folder() / "line-2" / "log.sqlite3"), pending) << "same name, other log";
  const std::filesystem::path longName = fallbackPendingLogPath(folder() / std::string(255, 'n'));
  EXPECT_LE(longName.filename().string().size(), 255U) << "still a name a file can have";

  const EnvironmentVariable noState("XDG_STATE_HOME", std::nullopt);
  EXPECT_EQ(fallbackPendingLogPath(real).parent_path(),
            std::filesystem::path(std::getenv("HOME")) / ".local/state/pagerprog");
}

// A server log has no folder of its own: its records wait in the state folder, in a file of its
// URI, whatever the working folder.
TEST_F(PendingRecordsTest, AServerLogHasAFileOfItsOwnInTheStateFolder) {
  const std::string uri = "postgresql://line@db.example/orders";
  const std::filesystem::path pending = fallbackPendingLogPath(uri);
  EXPECT_EQ(pending.parent_path(), folder() / "state" / "pagerprog");
  EXPECT_TRUE(pending.filename().string().starts_with("orders-")) << pending;
  EXPECT_TRUE(pending.filename().string().ends_with(".pending")) << pending;
  const std::filesystem::path working = std::filesystem::current_path();
  std::filesystem::current_path(folder());
  EXPECT_EQ(fallbackPendingLogPath(uri), pending);
  std::filesystem::current_path(working);
  for (const char* other : {"postgresql://line@db.example/orders-2", "postgresql://line@db2.example/orders"})
    EXPECT_NE(fallbackPendingLogPath(other), pending) << other;
}

// A log folder that cannot be written: the record waits in the state folder, whole, and joins the
// log at the first open once the folder takes writes again.
TEST_F(PendingRecordsTest, ARecordTheLogsFolderCannotKeepWaitsInTheStateFolder) {
  enum class Fault { readOnly, full, fullAfterAnEarlierRecord };
  const std::pair<Fault, const char*> cases[] = {{Fault::readOnly, "read-only"},
                                                 {Fault::full, "full"},
                                                 {Fault::fullAfterAnEarlierRecord, "full, a record waiting"}};
  for (const auto& [fault, name] : cases) {
    SCOPED_TRACE(name);
    ScratchMount disk(kDiskBytes);
    if (!disk) GTEST_SKIP() << disk.whyNot();
    const std::filesystem::path log = disk.folder() / "log.sqlite3";
    std::vector<LogRecord> expected;
    std::string waitingBeside;  // the pending file beside the log, as an earlier run left it
    if (fault == Fault::fullAfterAnEarlierRecord) {
      // A record waiting beside the log whose line fills its page of memory all but 40 bytes: the
      // next line fits there in part only, and that part must not stay to run into the line after.
      LogRecord earlier = sample("2026-04-01T00:00:00Z", "earlier", 1);
      const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
      earlier.source =
          std::string(page - 40 - (pendingLine(earlier).size() + 1) + earlier.source.size(), 's');
      waitingBeside = pendingLine(earlier) + '\n';
      std::ofstream(pendingLogPath(log)) << waitingBeside;
      expected.push_back(earlier);
    }
    ASSERT_TRUE(fault == Fault::readOnly ? disk.makeReadOnly() : disk.fill());
    const LogRecord record = sample("2026-04-02T00:00:00Z", "new", 2);
    {
      SqliteLog unwritable(log);
      EXPECT_EQ(unwritable.record(record), keptIn(unwritable.openProblem(), fallbackPendingLogPath(log)));
    }
    expected.push_back(record);
    EXPECT_EQ(std::filesystem::exists(pendingLogPath(log)), !waitingBeside.empty());
    EXPECT_EQ(readBytes(pendingLogPath(log)).size(), waitingBeside.size()) << "a part of a line stays beside";

    ASSERT_TRUE(fault == Fault::readOnly ? disk.makeWritable() : disk.makeRoom());
    SqliteLog writable(log);
    const LogQueryResult result = queryRecords(writable, {});
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(unnumbered(result.records), expected);
    EXPECT_FALSE(std::filesystem::exists(pendingLogPath(log)));
    EXPECT_FALSE(std::filesystem::exists(fallbackPendingLogPath(log)));
  }
}

TEST_F(PendingRecordsTest, WhenNeitherPlaceCanBeWrittenTheWarningSaysTheRecordIsLost) {
  ScratchMount disk(kDiskBytes);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  const EnvironmentVariable state("XDG_STATE_HOME", (disk.folder() / "state").string());
  ASSERT_TRUE(disk.makeReadOnly());
  const std::filesystem::path log = disk.folder() / "log.sqlite3";
  SqliteLog unwritable(log);
  const std::string warning = unwritable.record(sample("2026-04-02T00:00:00Z", "lost", 3));
  EXPECT_EQ(warning, "not recorded (" + unwritable.openProblem() +
                         "), and lost: " + pendingLogPath(log).string() + ": Read-only file system; " +
                         fallbackPendingLogPath(log).parent_path().string() + ": Read-only file system");
}

// Records waiting in both places, and several connections (as several processes have) opening the
// log at once: each record joins it exactly once.
TEST_F(PendingRecordsTest, SeveralOpeningAtOnceAddEachWaitingRecordOnce) {
  constexpr int kWaiting = 25;
  constexpr std::ptrdiff_t kOpening = 4;
  std::filesystem::create_directories(fallbackPendingLogPath(database()).parent_path());
  std::vector<std::string> expected;
  {
    std::ofstream beside(pendingLogPath(database()));
    std::ofstream state(fallbackPendingLogPath(database()));
    for (int i = 0; i < kWaiting; ++i) {
      for (auto [file, place] : {std::pair{&beside, "beside-"}, std::pair{&state, "state-"}}) {
        expected.push_back(place + std::to_string(i));
        *file << pendingLine(sample("2026-04-03T00:00:00Z", expected.back(), 4)) << '\n';
      }
    }
  }
  std::latch start(kOpening);
  std::vector<std::thread> threads;
  for (std::ptrdiff_t i = 0; i < kOpening; ++i) {
    threads.emplace_back([this, &start] {
      start.arrive_and_wait();
      const SqliteLog log(database());
      EXPECT_EQ(log.openProblem(), "");
    });
  }
  for (std::thread& thread : threads) thread.join();

  SqliteLog log(database());
  std::vector<std::string> found = serials(queryRecords(log, {}));
  std::ranges::sort(found);
  std::ranges::sort(expected);
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(std::filesystem::exists(pendingLogPath(database())));
  EXPECT_FALSE(std::filesystem::exists(fallbackPendingLogPath(database())));
}

}  // namespace
}  // namespace pager
