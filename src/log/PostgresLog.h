#pragma once
// The programming log in a PostgreSQL database that the stations of a line share, with the identity
// pools they take from. A station's records wait in its user's state folder while the server
// cannot be reached, and join the database at the next connection that succeeds.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "log/PendingRecords.h"
#include "log/ProgrammingLog.h"

struct pg_conn;

namespace pager {

class PostgresLog final : public ProgrammingLog {
 public:
  // Connects to the database at `uri` (a "postgresql://" or "postgres://" URI), makes or migrates
  // its tables and adds the records waiting in the pending file; a failure is kept for record() to
  // report, which then sets records aside. A URI that holds a password is refused: the password
  // belongs in ~/.pgpass, PGPASSWORD or a service file, where no command line or message shows it.
  // LogAccess::readOnly reads the database as it stands, and never writes anything.
  explicit PostgresLog(const std::string& uri, LogAccess access = LogAccess::readWrite);
  ~PostgresLog() override;
  PostgresLog(const PostgresLog&) = delete;
  PostgresLog& operator=(const PostgresLog&) = delete;

  std::string record(const LogRecord& record) override;
  const std::string& openProblem() const override { return openProblem_; }
  const std::string& name() const override { return name_; }

  PoolResult createPool(const PoolRanges& ranges) override;
  PoolReport showPool(const std::string& name) override;
  PoolNames listPools() override;
  TakeResult takeIdentity(const std::string& pool, const std::string& station) override;
  LogStatus forEachRecord(const LogFilter& filter, const RecordVisitor& visit) override;
  std::optional<std::uint64_t> countRecords(const LogFilter& filter) override;
  Reservation reserve(const ReservationRequest& request) override;
  LogStatus holdersOfEach(std::span<const Identity> identities, const HoldersVisitor& found) override;
  ReservationList openReservations() override;
  LogStatus release(std::int64_t id, bool written, const LogRecord& record) override;

 private:
  // The statements of one transaction, run on the connection: empty when done, else why not.
  using Work = std::function<std::string(pg_conn*)>;

  bool connect();
  // Runs `work` in a transaction (under the mutex, which the caller holds), connecting first when
  // there is no connection: empty when committed, else why not.
  std::string run(const Work& work);

  std::string uri_;
  LogAccess access_;
  std::string name_;
  std::string refusal_;  // why the URI itself cannot be used; no connection is tried then
  PendingRecords pending_;
  std::mutex mutex_;
  pg_conn* connection_ = nullptr;
  int version_ = 0;  // the database's schema version
  std::string openProblem_;
  std::chrono::steady_clock::time_point lastAttempt_;
};

}  // namespace pager
