// The SQLite log on its own: its schema and migration, records set aside and added later,
// and several writers at once.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#include <vector>

#include "SampleRecords.h"
#include "log/SqliteLog.h"
#include "log/SqlitePools.h"
#include "support/EnvironmentVariable.h"
#include "support/HoldersOf.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

using testing::HolderList;
using testing::holdersOf;
using testing::TempFolder;

// Runs `sql` on the database at `path` with a connection of the test's own.
void runSql(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  char* message = nullptr;
  const int status = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(status, SQLITE_OK) << (message != nullptr ? message : "");
  sqlite3_free(message);
  sqlite3_close(database);
}

class SqliteLogTest : public TempFolder {
 protected:
  std::filesystem::path database() const { return folder() / "log.sqlite3"; }
};

TEST_F(SqliteLogTest, ARecordComesBackWholeAndTheFolderIsMade) {
  const std::filesystem::path nested = folder() / "a" / "b" / "log.sqlite3";
  LogRecord record = sample("2026-03-01T10:00:00Z", "0000000001", 100);
  record.kind = TransferKind::read;
  record.outcome = "USB device error,Please reinsert the USB decive !!!";
  record.source = std::string("odd\tname\n\\\xff.sav", 15);
  record.backup = std::string(kBlankPagerBackup);
  {
    SqliteLog log(nested);
    EXPECT_EQ(log.openProblem(), "");
    EXPECT_EQ(log.record(record), "");
  }
  SqliteLog again(nested);
  const LogQueryResult result = queryRecords(again, {});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(unnumbered(result.records), std::vector{record});
}

// The records table as the first layout made it, without the columns added since.
constexpr const char* kFirstRecordsTable =
    "CREATE TABLE records (id INTEGER PRIMARY KEY, time TEXT NOT NULL, host TEXT NOT NULL, "
    "user TEXT NOT NULL, port TEXT NOT NULL, kind TEXT NOT NULL, outcome TEXT NOT NULL, "
    "address1 INTEGER NOT NULL, address2 INTEGER NOT NULL, address3 INTEGER NOT NULL, "
    "address4 INTEGER NOT NULL, address5 INTEGER NOT NULL, address6 INTEGER NOT NULL, "
    "address7 INTEGER NOT NULL, address8 INTEGER NOT NULL, serial TEXT NOT NULL, sha256 TEXT NOT NULL";

int schemaVersion(const std::filesystem::path& path) {
  sqlite3* database = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
  sqlite3_stmt* read = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(database, "SELECT version FROM schema_version", -1, &read, nullptr),
            SQLITE_OK);
  int version = -1;
  if (sqlite3_step(read) == SQLITE_ROW) version = sqlite3_column_int(read, 0);
  EXPECT_EQ(sqlite3_step(read), SQLITE_DONE) << "one version row";
  sqlite3_finalize(read);
  sqlite3_close(database);
  return version;
}

// Each earlier layout keeps its rows, with what it did not hold empty, and takes new records.
TEST_F(SqliteLogTest, AnOldDatabaseIsMigratedAndKeepsItsRows) {
  struct Case {
    const char* layout;
    std::string sql;
    std::string source;  // of the old row, as the new layout reads it
  };
  const Case cases[] = {
      {"the first: no schema version, no source",
       std::string(kFirstRecordsTable) +
           ");"
           "INSERT INTO records VALUES (1, '2025-01-02T03:04:05Z', 'old-host', 'old-user', '2-1', 'WRITE', "
           "'Write OK!!!', 555, 0, 0, 0, 0, 0, 0, 0, '0000000009', 'abc');",
       ""},
      {"version 1: a source, no backup",
       std::string(kFirstRecordsTable) +
           ", source TEXT NOT NULL DEFAULT '');"
           "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1);"
           "INSERT INTO records VALUES (1, '2025-01-02T03:04:05Z', 'old-host', 'old-user', '2-1', 'WRITE', "
           "'Write OK!!!', 555, 0, 0, 0, 0, 0, 0, 0, '0000000009', 'abc', 'old.sav');",
       "old.sav"},
      {"version 2: a backup, no pool",
       std::string(kFirstRecordsTable) +
           ", source TEXT NOT NULL DEFAULT '', backup TEXT NOT NULL DEFAULT '');"
           "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (2);"
           "INSERT INTO records VALUES (1, '2025-01-02T03:04:05Z', 'old-host', 'old-user', '2-1', 'WRITE', "
           "'Write OK!!!', 555, 0, 0, 0, 0, 0, 0, 0, '0000000009', 'abc', 'old.sav', '');",
       "old.sav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    std::filesystem::remove(database());
    runSql(database(), c.sql);
    SqliteLog log(database());
    ASSERT_EQ(log.openProblem(), "");
    LogRecord added = sample("2026-01-01T00:00:00Z", "0000000010", 556);
    added.backup = "backups/0000000010-20260101-000000.sav";
    EXPECT_EQ(log.record(added), "");
    const LogQueryResult result = queryRecords(log, {});
    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_EQ(result.records.size(), 2U);
    EXPECT_EQ(result.records[0].host, "old-host");
    EXPECT_EQ(result.records[0].address[0], 555U);
    EXPECT_EQ(result.records[0].serialNumber, "0000000009");
    EXPECT_EQ(result.records[0].source, c.source);
    EXPECT_EQ(result.records[0].backup, "");
    EXPECT_EQ(result.records[0].pool, "");
    EXPECT_FALSE(result.records[0].headerBegun);
    EXPECT_EQ(unnumbered({result.records[1]}), std::vector{added});
    EXPECT_EQ(schemaVersion(database()), 4);
  }
}

// The identities a log of version 3 holds come from its verified WRITEs, and as spoiled from those
// that failed after their header page began, the latest of each value winning, even where its
// records already gave one identity to two pagers.
TEST_F(SqliteLogTest, TheIdentitiesInUseComeFromTheWritesOfAnOlderLog) {
  const auto row = [](int id, const char* kind, const char* outcome, int address1, const char* serial,
                      int headerBegun = 0) {
    return "INSERT INTO records VALUES (" + std::to_string(id) + ", '2025-01-0" + std::to_string(id) +
           "T00:00:00Z', 'old-host', 'old-user', '2-1', '" + kind + "', '" + outcome + "', " +
           std::to_string(address1) + ", 0, 0, 0, 0, 0, 0, 0, '" + serial + "', 'abc', 'old.sav', '', '', " +
           std::to_string(headerBegun) + ");";
  };
  runSql(database(),
         std::string(kFirstRecordsTable) +
             ", source TEXT NOT NULL DEFAULT '', backup TEXT NOT NULL DEFAULT '', pool TEXT NOT NULL "
             "DEFAULT '', header_begun INTEGER NOT NULL DEFAULT 0);"
             "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version "
             "VALUES (3);" +
             sqlite::kCreatePoolTables + ";" + row(1, "WRITE", "Write OK!!!", 555, "0000000009") +
             row(2, "WRITE", "Write OK!!!", 555, "0000000010") +
             row(3, "WRITE", "Write Error!!!", 556, "0000000011") +
             row(4, "READ", "Read OK!!!", 557, "0000000012") +
             row(5, "WRITE", "Write OK!!!", 558, "0000000009") +
             row(6, "WRITE", "Write Error!!!", 560, "0000000020", 1) +
             row(7, "WRITE", "Write Error!!!", 561, "0000000021", 1) +
             row(8, "WRITE", "Write OK!!!", 561, "0000000021") +
             row(9, "WRITE", "Write Error!!!", 560, "0000000020"));
  {
    SqliteLog asItStands(database(), LogAccess::readOnly);
    ASSERT_EQ(asItStands.openProblem(), "");
    EXPECT_EQ(queryRecords(asItStands, {}).records.size(), 9U);
    EXPECT_TRUE(asItStands.openReservations().ok);
    EXPECT_EQ(schemaVersion(database()), 3) << "opened to read, nothing is migrated";
  }
  SqliteLog log(database());
  ASSERT_EQ(log.openProblem(), "");
  EXPECT_EQ(schemaVersion(database()), 4);
  using State = IdentityHolder::State;
  const auto holderRecords = [&log](const Identity& identity, State state = State::written) {
    std::vector<std::int64_t> ids;
    for (const IdentityHolder& holder : holdersOf(log, identity).holders) {
      EXPECT_EQ(holder.state, state) << "record " << holder.record->id;
      ids.push_back(holder.record->id);
    }
    return ids;
  };
  EXPECT_EQ(holderRecords({555, ""}), std::vector<std::int64_t>{2});
  EXPECT_EQ(holderRecords({0, "0000000009"}), std::vector<std::int64_t>{5});
  EXPECT_EQ(holderRecords({0, "0000000010"}), std::vector<std::int64_t>{2});
  EXPECT_TRUE(holderRecords({556, "0000000011"}).empty()) << "a failed WRITE holds nothing";
  EXPECT_TRUE(holderRecords({557, "0000000012"}).empty()) << "a READ holds nothing";
  EXPECT_EQ(holderRecords({560, "0000000020"}, State::spoiled), std::vector<std::int64_t>{6})
      << "spoiled once its header page began, whatever failed later";
  EXPECT_EQ(holderRecords({561, "0000000021"}), std::vector<std::int64_t>{8}) << "written later";
  EXPECT_EQ(log.reserve({{555, "0000000099"}, "bench-2 1-1", "", {}, false}).outcome,
            Reservation::Outcome::held);
}

// A WRITE whose log went away during it waits with its reservation in the pending file, and ends
// that reservation when it joins the log.
TEST_F(SqliteLogTest, ARecordThatWaitedEndsItsReservation) {
  SqliteLog log(database());
  const Reservation reservation = log.reserve({{1234000, "0000012000"}, "bench-2 1-1", "", {}, false});
  ASSERT_EQ(reservation.outcome, Reservation::Outcome::reserved) << reservation.message;
  LogRecord record = sample("2026-02-02T02:02:02Z", "0000012000", 1234000);
  record.reservation = reservation.id;
  std::ofstream(pendingLogPath(database())) << pendingLine(record) << '\n';
  SqliteLog next(database());
  ASSERT_EQ(next.openProblem(), "");
  EXPECT_TRUE(next.openReservations().reservations.empty());
  const HolderList holders = holdersOf(next, {1234000, ""});
  ASSERT_EQ(holders.holders.size(), 1U);
  EXPECT_EQ(holders.holders[0].state, IdentityHolder::State::written);
  EXPECT_EQ(holders.holders[0].record->reservation, reservation.id);
}

TEST_F(SqliteLogTest, ADatabaseOfANewerLayoutIsLeftAlone) {
  runSql(database(),
         "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version "
         "VALUES (99);");
  SqliteLog log(database());
  EXPECT_NE(log.openProblem().find("newer"), std::string::npos) << log.openProblem();
  const std::string warning = log.record(sample("2026-01-01T00:00:00Z", "1", 1));
  EXPECT_NE(warning.find("log.sqlite3.pending"), std::string::npos) << warning;
}

// A database that cannot be used sets the record aside; the next open that works adds it.
TEST_F(SqliteLogTest, ARecordSetAsideJoinsTheDatabaseAtTheNextOpen) {
  std::ofstream(database()) << "this is no database, and long enough for SQLite to look at it whole";
  const LogRecord record = sample("2026-02-02T02:02:02Z", "0000000002", 200);
  {
    SqliteLog log(database());
    EXPECT_NE(log.openProblem(), "");
    const std::string warning = log.record(record);
    EXPECT_NE(warning.find("kept in"), std::string::npos) << warning;
  }
  ASSERT_TRUE(std::filesystem::exists(pendingLogPath(database())));
  std::filesystem::remove(database());
  SqliteLog log(database());
  const LogQueryResult result = queryRecords(log, {});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(unnumbered(result.records), std::vector{record});
  EXPECT_FALSE(std::filesystem::exists(pendingLogPath(database())));
}

// A WRITE's record set aside finishes its pool's identity when it joins the log; the same record
// once more (or another of that identity) changes nothing, as the identity is no longer taken.
TEST_F(SqliteLogTest, ARecordSetAsideFinishesItsIdentityWhenItJoinsOnce) {
  const PoolRanges ranges{"order-7", 1000, 1009, 1, "0000000100", "0000000109"};
  {
    SqliteLog log(database());
    ASSERT_TRUE(log.createPool(ranges).ok);
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(log.takeIdentity("order-7", "bench-2 1-1").outcome, TakeResult::Outcome::taken);
  }
  const auto written = [](std::uint32_t address1, const char* outcome, bool headerBegun) {
    LogRecord record = sample("2026-02-02T02:02:02Z", "", address1, outcome);
    record.pool = "order-7";
    record.headerBegun = headerBegun;
    return pendingLine(record) + '\n';
  };
  std::ofstream(pendingLogPath(database()))
      << written(1000, "Write Error!!!", true) << written(1001, "Write OK!!!", false)
      << written(1000, "Write OK!!!", false);
  SqliteLog log(database());
  ASSERT_EQ(log.openProblem(), "");
  EXPECT_EQ(queryRecords(log, {}).records.size(), 3U);
  const PoolReport report = log.showPool("order-7");
  ASSERT_TRUE(report.ok) << report.message;
  EXPECT_EQ(report.written, 1U);
  EXPECT_EQ(report.spoiled, 1U);
  EXPECT_EQ(report.taken, 1U);
  ASSERT_EQ(report.spoiledEntries.size(), 1U);
  EXPECT_EQ(report.spoiledEntries[0].identity.address1, 1000U);
  EXPECT_EQ(report.spoiledEntries[0].time, "2026-02-02T02:02:02Z");
}

TEST(PendingLine, AnyBytesOfAnyKindOfRecordSurviveTheSideFile) {
  const std::vector<std::string> texts{"",
                                       "plain",
                                       "tab\there",
                                       "line\nbreak\r\n",
                                       "back\\slash\\t",
                                       std::string("nul\0byte", 8),
                                       "\xff\xfe not utf-8",
                                       "trailing\\"};
  for (const std::string& text : texts) {
    LogRecord record = sample("2026-01-01T00:00:00Z", text, 4294967295U);
    record.source = text;
    record.backup = text;
    record.host = text;
    record.pool = text;
    record.headerBegun = true;
    for (const TransferKind kind : {TransferKind::read, TransferKind::write, TransferKind::page}) {
      record.kind = kind;
      const std::string line = pendingLine(record);
      EXPECT_EQ(line.find('\n'), std::string::npos) << text;
      const std::optional<LogRecord> back = parsePendingLine(line);
      ASSERT_TRUE(back) << text;
      EXPECT_EQ(*back, record) << text;
    }
  }
  for (const char* broken : {"", "a\tb", "x\\", "x\\q"}) EXPECT_FALSE(parsePendingLine(broken)) << broken;
}

// A record set aside by an earlier pagerprog still joins the log, with none of what it did not
// hold: its line ends at the source, at the backup, or at whether its header page began.
TEST(PendingLine, LinesOfEarlierLayoutsAreRecordsWithoutWhatTheyDidNotHold) {
  LogRecord record = sample("2026-01-01T00:00:00Z", "0000000001", 1);
  record.backup = "kept.sav";
  record.pool = "order-7";
  record.headerBegun = true;
  record.reservation = 31;
  record.duplicateAllowed = true;
  const std::string line = pendingLine(record);
  const auto cut = [&line](int fields) {
    std::size_t end = line.size();
    for (int i = 0; i < fields; ++i) end = line.rfind('\t', end - 1);
    return line.substr(0, end);
  };
  LogRecord withPool = record;
  withPool.reservation = 0;
  withPool.duplicateAllowed = false;
  LogRecord withBackup = withPool;
  withBackup.pool.clear();
  withBackup.headerBegun = false;
  LogRecord toSource = withBackup;
  toSource.backup.clear();
  EXPECT_EQ(parsePendingLine(cut(2)), withPool);
  EXPECT_EQ(parsePendingLine(cut(4)), withBackup);
  EXPECT_EQ(parsePendingLine(cut(5)), toSource);
  for (const std::string& broken : {cut(1), cut(3), line + "\tone field too many", cut(0) + "x"})
    EXPECT_FALSE(parsePendingLine(broken)) << broken;
}

TEST(LogTimeBound, DatesAndTimesBecomeTheFirstOrLastSecondTheyName) {
  struct Case {
    const char* text;
    std::optional<std::string> first;
    std::optional<std::string> last;
  };
  const Case cases[] = {
      {"2026-03-04", "2026-03-04T00:00:00Z", "2026-03-04T23:59:59Z"},
      {"2026-03-04T05:06", "2026-03-04T05:06:00Z", "2026-03-04T05:06:59Z"},
      {"2026-03-04T05:06:07", "2026-03-04T05:06:07Z", "2026-03-04T05:06:07Z"},
      {"2026-13-01", std::nullopt, std::nullopt},
      // Days that do not exist, and the leap days that do.
      {"2026-02-30", std::nullopt, std::nullopt},
      {"2026-02-29T10:00", std::nullopt, std::nullopt},
      {"2026-04-31", std::nullopt, std::nullopt},
      {"2100-02-29", std::nullopt, std::nullopt},
      {"2028-02-29", "2028-02-29T00:00:00Z", "2028-02-29T23:59:59Z"},
      {"2000-02-29T23:59:59", "2000-02-29T23:59:59Z", "2000-02-29T23:59:59Z"},
      {"2026-12-31", "2026-12-31T00:00:00Z", "2026-12-31T23:59:59Z"},
      {"2026-03-04T24:00", std::nullopt, std::nullopt},
      {"2026-3-4", std::nullopt, std::nullopt},
      {"2026-03-04 05:06", std::nullopt, std::nullopt},
      {"yesterday", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(logTimeBound(c.text, false), c.first) << c.text;
    EXPECT_EQ(logTimeBound(c.text, true), c.last) << c.text;
  }
}

// Two connections, as two processes have, and threads sharing each: no record is lost.
TEST_F(SqliteLogTest, ThreadsAndConnectionsWritingAtOnceLoseNoRecord) {
  constexpr int kPerThread = 40;
  SqliteLog first(database());
  SqliteLog second(database());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    ProgrammingLog& log = t % 2 == 0 ? first : second;
    threads.emplace_back([&log, t] {
      for (int i = 0; i < kPerThread; ++i)
        EXPECT_EQ(
            log.record(sample("2026-01-01T00:00:00Z", std::to_string(t), static_cast<std::uint32_t>(i))), "");
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(queryRecords(first, {}).records.size(), 4U * kPerThread);
}

// Processes reserving one identity at once: the file's locks between processes, not only those
// between the connections of one process, let exactly one of them have it.
TEST_F(SqliteLogTest, ProcessesAtOnceReserveAnIdentityOnce) {
  { SqliteLog made(database()); }
  constexpr int kProcesses = 6;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      SqliteLog log(database());
      char ignored = 0;
      // Every child waits here until the parent closes its end of the pipe: they reserve at once.
      while (::read(start[0], &ignored, 1) > 0) {
      }
      const Reservation reservation =
          log.reserve({{1234000, "0000012000"}, "bench-" + std::to_string(p), "", {}, false});
      ::_exit(static_cast<int>(reservation.outcome));
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  int outcomes[3] = {};
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_LT(WEXITSTATUS(status), 3);
    ++outcomes[WEXITSTATUS(status)];
  }
  EXPECT_EQ(outcomes[static_cast<int>(Reservation::Outcome::reserved)], 1);
  EXPECT_EQ(outcomes[static_cast<int>(Reservation::Outcome::held)], kProcesses - 1);
}

TEST(Sha256, OfTheEmptyInputAndOfABlock) {
  EXPECT_EQ(sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const std::vector<std::uint8_t> abc{'a', 'b', 'c'};
  EXPECT_EQ(sha256Hex(abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(IsServerLog, APostgresqlUriIsAServerAnythingElseAFile) {
  for (const char* server : {"postgresql://line@db.example/orders", "postgres://db.example/orders",
                             "postgresql:///orders?host=/run/postgresql"})
    EXPECT_TRUE(isServerLog(server)) << server;
  for (const char* file : {"log.sqlite3", "/srv/log.sqlite3", "postgresql:/orders", "./postgres://x",
                           "mysql://db.example/orders", "POSTGRESQL://db.example/orders", ""})
    EXPECT_FALSE(isServerLog(file)) << file;
}

TEST(DefaultLogPath, FollowsXdgDataHomeOrTheHomeFolder) {
  {
    const testing::EnvironmentVariable data("XDG_DATA_HOME", "/data/here");
    EXPECT_EQ(defaultLogPath(), "/data/here/pagerprog/log.sqlite3");
  }
  const testing::EnvironmentVariable data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(defaultLogPath(),
            std::filesystem::path(std::getenv("HOME")) / ".local/share/pagerprog/log.sqlite3");
}

}  // namespace
}  // namespace pager
