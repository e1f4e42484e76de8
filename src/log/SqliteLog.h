#pragma once
// The programming log in one SQLite file, shared by every process and thread of a station. Its
// records wait beside the file, or else in the user's state folder, while it cannot be written.

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>

#include "log/PendingRecords.h"
#include "log/ProgrammingLog.h"

struct sqlite3;

namespace pager {

class SqliteLog final : public ProgrammingLog {
 public:
  // Opens (creating and migrating) the database at `path` and adds the records waiting in both
  // pending files; a failure is kept for record() to report, which then sets records aside.
  // LogAccess::readOnly opens an existing database as it stands, and never writes anything.
  explicit SqliteLog(std::filesystem::path path, LogAccess access = LogAccess::readWrite);
  ~SqliteLog() override;
  SqliteLog(const SqliteLog&) = delete;
  SqliteLog& operator=(const SqliteLog&) = delete;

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
  bool open();
  bool reopen();
  // The database of a log that may be written, created and migrated: empty, or why not.
  std::string openToWrite(sqlite3*& database);
  // The database as it stands, never made, migrated or written: empty, or why not.
  std::string openToRead(sqlite3*& database);
  // The database, opened again when it was not and may be: nothing, with openProblem_ saying why,
  // while it cannot be. With mutex_ held.
  sqlite3* database();

  std::filesystem::path path_;
  LogAccess access_;
  std::string name_;
  PendingRecords pending_;
  std::mutex mutex_;
  sqlite3* database_ = nullptr;
  int version_ = 0;  // the database's schema version
  std::string openProblem_;
  std::chrono::steady_clock::time_point lastAttempt_;
};

}  // namespace pager
