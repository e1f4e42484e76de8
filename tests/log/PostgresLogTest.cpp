// What only the log on a PostgreSQL server has to stand, besides what every log does: a password
// kept out of its URI, a server that goes away and comes back, several stations opening one new
// database at once, and bytes that no text column would take.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fstream>
#include <iterator>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "SampleRecords.h"
#include "log/PendingRecords.h"
#include "log/ProgrammingLog.h"
#include "support/HoldersOf.h"
#include "support/PostgresCluster.h"
#include "support/StateFolder.h"

namespace pager {
namespace {

using testing::HolderList;
using testing::holdersOf;
using testing::PostgresCluster;
using testing::StateFolder;

class PostgresLogTest : public StateFolder {
 protected:
  void SetUp() override {
    StateFolder::SetUp();
    PAGERPROG_POSTGRES_DATABASE(uri_);
  }

  // Opens the log in `stations` threads at once, as stations starting together do.
  std::vector<std::unique_ptr<ProgrammingLog>> openAtOnce(int stations) const {
    std::vector<std::unique_ptr<ProgrammingLog>> logs(static_cast<std::size_t>(stations));
    std::latch ready(stations);
    std::vector<std::thread> threads;
    for (auto& log : logs) {
      threads.emplace_back([&] {
        ready.arrive_and_wait();
        log = openProgrammingLog(uri_);
      });
    }
    for (std::thread& thread : threads) thread.join();
    return logs;
  }

  // Runs `sql` on the test's database with a connection of the test's own.
  void runSql(const std::string& sql) const {
    PGconn* connection = PQconnectdb(uri_.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
  }

  // Takes the test's database back to the first layout, its records and pools kept.
  void toFirstLayout() const {
    runSql(
        "DROP TABLE identities; DROP TABLE reservations; DROP INDEX records_address1; "
        "ALTER TABLE records DROP COLUMN reservation, DROP COLUMN duplicate_allowed; "
        "ALTER TABLE pool_identities DROP CONSTRAINT pool_identities_state_check, ADD CONSTRAINT "
        "pool_identities_state_check CHECK (state IN ('taken', 'written', 'spoiled', 'returned')); "
        "UPDATE schema_version SET version = 1");
  }

  std::string uri_;
};

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PoolRanges linePool(std::uint32_t size) {
  PoolRanges ranges;
  ranges.name = "line-1";
  ranges.addressFirst = 1000;
  ranges.addressLast = 1000 + size - 1;
  ranges.serialFirst = "0000000100";
  ranges.serialLast = "0000009999";
  return ranges;
}

// No password of a URI reaches a message, a pending file's name or its records, and none is
// tried: the log says where the password belongs instead.
TEST_F(StateFolder, AUriWithAPasswordIsRefusedAndNeverShown) {
  struct Case {
    const char* uri;
    const char* shown;
  };
  const Case cases[] = {
      {"postgresql://tech:s3cret@db.line.example/orders", "postgresql://tech@db.line.example/orders"},
      {"postgres://db.line.example/orders?sslmode=require&password=s3cret&connect_timeout=2",
       "postgres://db.line.example/orders?sslmode=require&connect_timeout=2"},
      {"postgresql:///orders?password=s3cret", "postgresql:///orders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(c.uri);
    EXPECT_EQ(log->name(), c.shown);
    EXPECT_NE(log->openProblem().find("~/.pgpass"), std::string::npos) << log->openProblem();
    EXPECT_NE(log->openProblem().find("PGPASSWORD"), std::string::npos) << log->openProblem();
    const std::string warning = log->record(sample("2026-05-01T10:00:00Z", "0000000001", 100));
    const std::filesystem::path pending = fallbackPendingLogPath(c.shown);
    EXPECT_NE(warning.find("kept in " + pending.string()), std::string::npos) << warning;
    EXPECT_FALSE(queryRecords(*log, {}).ok);
    EXPECT_EQ(log->takeIdentity("line-1", "bench-2 1-1").outcome, TakeResult::Outcome::failed);
    for (const std::string& text : {log->openProblem(), warning, pending.string(), fileText(pending)})
      EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
  }
}

// A record made while the server is down waits in the state folder; the first of several stations
// that connect once it is back sends it, once, and its WRITE finishes the identity it took.
TEST_F(PostgresLogTest, ARecordMadeWhileTheServerIsDownJoinsItOnceWhenItIsBack) {
  PostgresCluster& cluster = PostgresCluster::shared();
  LogRecord written = sample("2026-05-01T10:00:00Z", "", 0);
  {
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
    ASSERT_EQ(log->openProblem(), "");
    ASSERT_TRUE(log->createPool(linePool(10)).ok);
    const TakeResult take = log->takeIdentity("line-1", "bench-2 1-1");
    ASSERT_EQ(take.outcome, TakeResult::Outcome::taken) << take.message;
    written.address[0] = take.identity.address1;
    written.serialNumber = take.identity.serialNumber;
    written.pool = "line-1";
    written.reservation = take.reservation;
  }
  cluster.stop();
  const std::filesystem::path pending = fallbackPendingLogPath(uri_);
  {
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
    ASSERT_NE(log->openProblem(), "");
    EXPECT_EQ(log->record(written), "not recorded (" + log->openProblem() + "); kept in " + pending.string() +
                                        " until the log can be written");
  }
  ASSERT_TRUE(cluster.start()) << cluster.problem();

  for (const auto& log : openAtOnce(3)) EXPECT_EQ(log->openProblem(), "");
  EXPECT_FALSE(std::filesystem::exists(pending));
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
  EXPECT_TRUE(log->openReservations().reservations.empty()) << "the record that waited ended its reservation";
  const LogQueryResult result = queryRecords(*log, {});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(unnumbered(result.records), std::vector{written});
  const PoolReport pool = log->showPool("line-1");
  ASSERT_TRUE(pool.ok) << pool.message;
  EXPECT_EQ(pool.written, 1U);
  EXPECT_EQ(pool.taken, 0U);
}

// No identity is reserved while the server is out of reach: the face must not touch the pager.
TEST_F(PostgresLogTest, AReservationWhileTheServerIsDownFails) {
  PostgresCluster& cluster = PostgresCluster::shared();
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
  ASSERT_EQ(log->openProblem(), "");
  cluster.stop();
  const Reservation reservation = log->reserve({{1234000, "0000012000"}, "bench-2 1-1", "", {}, false});
  ASSERT_TRUE(cluster.start()) << cluster.problem();
  EXPECT_EQ(reservation.outcome, Reservation::Outcome::failed);
  EXPECT_TRUE(reservation.message.starts_with(log->name() + ": ")) << reservation.message;
}

// A database of the first layout gets the identities in use from its verified WRITEs, and as
// spoiled from those that failed after their header page began, the latest of each value winning
// where its records already gave one to two pagers.
TEST_F(PostgresLogTest, TheIdentitiesInUseComeFromTheWritesOfTheFirstLayout) {
  const auto begun = [](LogRecord record) {
    record.headerBegun = true;
    return record;
  };
  {
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
    for (const LogRecord& record :
         {sample("2025-01-01T00:00:00Z", "0000000009", 555),
          sample("2025-01-02T00:00:00Z", "0000000010", 555),
          sample("2025-01-03T00:00:00Z", "0000000011", 556, "Write Error!!!"),
          sample("2025-01-04T00:00:00Z", "0000000009", 558),
          begun(sample("2025-01-05T00:00:00Z", "0000000020", 560, "Write Error!!!")),
          begun(sample("2025-01-06T00:00:00Z", "0000000021", 561, "Write Error!!!")),
          sample("2025-01-07T00:00:00Z", "0000000021", 561),
          sample("2025-01-08T00:00:00Z", "0000000020", 560, "Write Error!!!")})
      ASSERT_EQ(log->record(record), "");
  }
  toFirstLayout();
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
  ASSERT_EQ(log->openProblem(), "");
  using State = IdentityHolder::State;
  const auto holderSerials = [&log](const Identity& identity, State state = State::written) {
    std::vector<std::string> found;
    for (const IdentityHolder& holder : holdersOf(*log, identity).holders) {
      EXPECT_EQ(holder.state, state) << holder.identity.serialNumber;
      found.push_back(holder.identity.serialNumber);
    }
    return found;
  };
  EXPECT_EQ(holderSerials({555, ""}), std::vector<std::string>{"0000000010"});
  EXPECT_EQ(holderSerials({0, "0000000009"}), std::vector<std::string>{"0000000009"});
  EXPECT_EQ(holdersOf(*log, {0, "0000000009"}).holders[0].identity.address1, 558U);
  EXPECT_TRUE(holderSerials({556, "0000000011"}).empty()) << "a failed WRITE holds nothing";
  EXPECT_EQ(holderSerials({560, "0000000020"}, State::spoiled), std::vector<std::string>{"0000000020"})
      << "spoiled once its header page began, whatever failed later";
  const HolderList written = holdersOf(*log, {561, "0000000021"});
  ASSERT_EQ(written.holders.size(), 1U);
  EXPECT_EQ(written.holders[0].state, State::written) << "written later";
  EXPECT_EQ(written.holders[0].record->time, "2025-01-07T00:00:00Z");
}

// Opened to read only, the log is read as it stands, and the server refuses it any write.
TEST_F(PostgresLogTest, ALogOpenedToReadIsReadAndNeverWritten) {
  ASSERT_EQ(openProgrammingLog(uri_)->record(sample("2026-05-01T10:00:00Z", "0000000001", 101)), "");
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_, LogAccess::readOnly);
  ASSERT_EQ(log->openProblem(), "");
  EXPECT_EQ(serials(queryRecords(*log, {})), std::vector<std::string>{"0000000001"});
  EXPECT_TRUE(log->openReservations().ok);
  EXPECT_NE(log->record(sample("2026-05-01T10:01:00Z", "0000000002", 102)), "");
  EXPECT_EQ(log->reserve({{5, "5"}, "bench-2 1-1", "", {}, false}).outcome, Reservation::Outcome::failed);
  EXPECT_FALSE(log->createPool(linePool(10)).ok);
  EXPECT_EQ(queryRecords(*openProgrammingLog(uri_), {}).records.size(), 1U);
  EXPECT_FALSE(std::filesystem::exists(fallbackPendingLogPath(uri_))) << "nothing set aside";
}

// A database of the first layout, opened to read only before any station has migrated it, is read
// as it stands: its records, and its pools with the identities taken and not finished.
TEST_F(PostgresLogTest, ALogOfTheFirstLayoutIsReadAsItStands) {
  {
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
    ASSERT_EQ(log->record(sample("2026-05-01T10:00:00Z", "0000000001", 101)), "");
    ASSERT_TRUE(log->createPool(linePool(10)).ok);
    ASSERT_EQ(log->takeIdentity("line-1", "bench-2 1-1").outcome, TakeResult::Outcome::taken);
  }
  toFirstLayout();
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_, LogAccess::readOnly);
  ASSERT_EQ(log->openProblem(), "");
  const LogQueryResult records = queryRecords(*log, {});
  ASSERT_TRUE(records.ok) << records.message;
  EXPECT_EQ(serials(records), std::vector<std::string>{"0000000001"});
  const PoolReport pool = log->showPool("line-1");
  ASSERT_TRUE(pool.ok) << pool.message;
  ASSERT_EQ(pool.unfinished.size(), 1U);
  EXPECT_EQ(pool.unfinished[0].station, "bench-2 1-1");
  const ReservationList open = log->openReservations();
  EXPECT_TRUE(open.ok) << open.message;
  EXPECT_TRUE(open.reservations.empty());
}

// A connection that the server dropped (a restart, or a firewall after a quiet night) is made
// anew for the next record, which therefore reaches the log rather than the pending file.
TEST_F(PostgresLogTest, ARecordAfterTheServerRestartedReachesIt) {
  PostgresCluster& cluster = PostgresCluster::shared();
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
  ASSERT_EQ(log->record(sample("2026-05-01T10:00:00Z", "0000000001", 101)), "");
  cluster.stop();
  ASSERT_TRUE(cluster.start()) << cluster.problem();
  EXPECT_EQ(log->record(sample("2026-05-01T10:01:00Z", "0000000002", 102)), "");
  EXPECT_EQ(serials(queryRecords(*log, {})), (std::vector<std::string>{"0000000001", "0000000002"}));
}

// Every byte of a record comes back, those a text column would refuse among them: a file name
// in another encoding, a NUL read from a pager.
TEST_F(PostgresLogTest, BytesThatAreNoTextComeBackAsTheyWent) {
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
  LogRecord record = sample("2026-05-01T10:00:00Z", std::string("00\0\xff", 4), 100);
  record.source = "\xb6\xa9\xb5\xa5.sav";
  record.backup = std::string(kBlankPagerBackup);
  record.host = "bench-\xe9";
  ASSERT_EQ(log->record(record), "");
  LogFilter filter;
  filter.serialNumber = record.serialNumber;
  const LogQueryResult result = queryRecords(*log, filter);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(unnumbered(result.records), std::vector{record});
}

TEST_F(PostgresLogTest, StationsOpeningANewDatabaseAtOnceAllUseIt) {
  const std::vector<std::unique_ptr<ProgrammingLog>> logs = openAtOnce(4);
  for (std::size_t i = 0; i < logs.size(); ++i) {
    EXPECT_EQ(logs[i]->openProblem(), "");
    EXPECT_EQ(logs[i]->record(sample("2026-05-01T10:00:00Z", std::to_string(i), 100)), "");
  }
  EXPECT_EQ(queryRecords(*logs[0], {}).records.size(), logs.size());
}

TEST_F(PostgresLogTest, ADatabaseOfANewerLayoutIsLeftAlone) {
  ASSERT_EQ(openProgrammingLog(uri_)->openProblem(), "");
  runSql("UPDATE schema_version SET version = 99");
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(uri_);
  EXPECT_NE(log->openProblem().find("newer pagerprog (schema version 99)"), std::string::npos)
      << log->openProblem();
}

}  // namespace
}  // namespace pager
