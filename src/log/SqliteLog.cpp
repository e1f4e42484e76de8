#include "log/SqliteLog.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "log/SqlitePools.h"
#include "log/SqliteStatement.h"

namespace pager {

namespace {

using sqlite::execute;
using sqlite::inTransaction;
using sqlite::lastError;
using sqlite::Statement;

// Long enough for a gang of workers and a few pagerctl runs queued behind one another's inserts.
constexpr int kBusyMilliseconds = 5000;

constexpr const char* kCreateRecords =
    "CREATE TABLE records (id INTEGER PRIMARY KEY, time TEXT NOT NULL, host TEXT NOT NULL, "
    "user TEXT NOT NULL, port TEXT NOT NULL, kind TEXT NOT NULL, outcome TEXT NOT NULL, "
    "address1 INTEGER NOT NULL, address2 INTEGER NOT NULL, address3 INTEGER NOT NULL, "
    "address4 INTEGER NOT NULL, address5 INTEGER NOT NULL, address6 INTEGER NOT NULL, "
    "address7 INTEGER NOT NULL, address8 INTEGER NOT NULL, serial TEXT NOT NULL, sha256 TEXT NOT NULL, "
    "source TEXT NOT NULL DEFAULT '')";

constexpr const char* kColumns =
    "time, host, user, port, kind, outcome, address1, address2, address3, address4, address5, address6, "
    "address7, address8, serial, sha256, source, backup, pool, header_begun";

bool hasColumn(sqlite3* database, const char* table, const char* column) {
  Statement info(database, std::string("PRAGMA table_info(") + table + ")");
  while (info && sqlite3_step(info.get()) == SQLITE_ROW) {
    if (info.text(1) == column) return true;
  }
  return false;
}

bool hasTable(sqlite3* database, const char* table) {
  Statement found(database, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  found.bind(1, std::string(table));
  return found && sqlite3_step(found.get()) == SQLITE_ROW;
}

// The first layout kept no source; a database made by it keeps its rows, with an empty source.
bool toVersion1(sqlite3* database, std::string& problem) {
  if (!hasTable(database, "records")) return execute(database, kCreateRecords, problem);
  if (hasColumn(database, "records", "source")) return true;
  return execute(database, "ALTER TABLE records ADD COLUMN source TEXT NOT NULL DEFAULT ''", problem);
}

// Records made before backups were logged had none asked for.
bool toVersion2(sqlite3* database, std::string& problem) {
  return execute(database, "ALTER TABLE records ADD COLUMN backup TEXT NOT NULL DEFAULT ''", problem);
}

// Records made before identity pools came from none, and the pools' own tables.
bool toVersion3(sqlite3* database, std::string& problem) {
  return execute(database,
                 "ALTER TABLE records ADD COLUMN pool TEXT NOT NULL DEFAULT ''; "
                 "ALTER TABLE records ADD COLUMN header_begun INTEGER NOT NULL DEFAULT 0",
                 problem) &&
         execute(database, sqlite::kCreatePoolTables, problem);
}

// Step N takes a database of version N - 1 to version N; a new layout adds a step at the end.
using MigrationStep = bool (*)(sqlite3*, std::string&);
constexpr MigrationStep kMigrationSteps[] = {toVersion1, toVersion2, toVersion3};
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrationSteps));

// Several processes that open a new log at once race to switch it to write-ahead logging, and
// SQLite answers the losers "locked" at once rather than through the busy handler: they try again
// for as long as the busy time-out. A log switched once stays so.
std::string useWriteAheadLog(sqlite3* database) {
  {
    // Asking costs no lock; switching waits for a writer that holds one.
    Statement current(database, "PRAGMA journal_mode");
    if (current && sqlite3_step(current.get()) == SQLITE_ROW && current.text(0) == "wal") return {};
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
  for (;;) {
    Statement mode(database, "PRAGMA journal_mode = WAL");
    if (!mode) return lastError(database);
    const int status = sqlite3_step(mode.get());
    // journal_mode answers with the mode it took: "wal" or, when it cannot, the old one.
    if (status == SQLITE_ROW && mode.text(0) == "wal") return {};
    const bool busy = status == SQLITE_BUSY || status == SQLITE_LOCKED;
    if (!busy || std::chrono::steady_clock::now() > deadline)
      return "cannot use write-ahead logging: " + lastError(database);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool migrate(sqlite3* database, std::string& problem) {
  if (!execute(database, "BEGIN IMMEDIATE", problem)) return false;
  const auto rollBack = [&] {
    std::string ignored;
    execute(database, "ROLLBACK", ignored);
    return false;
  };
  if (!execute(database, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", problem))
    return rollBack();
  int version = 0;
  {
    Statement read(database, "SELECT version FROM schema_version");
    if (read && sqlite3_step(read.get()) == SQLITE_ROW) version = sqlite3_column_int(read.get(), 0);
  }
  if (version > kSchemaVersion) {
    problem = "made by a newer pagerprog (schema version " + std::to_string(version) + ")";
    return rollBack();
  }
  for (int step = version; step < kSchemaVersion; ++step) {
    if (!kMigrationSteps[step](database, problem)) return rollBack();
  }
  if (version != kSchemaVersion) {
    const std::string set = "DELETE FROM schema_version; INSERT INTO schema_version VALUES (" +
                            std::to_string(kSchemaVersion) + ")";
    if (!execute(database, set.c_str(), problem)) return rollBack();
  }
  return execute(database, "COMMIT", problem) || rollBack();
}

// Inserts `record` and finishes its pool's identity, within a transaction of the caller's: empty, or
// why not.
std::string keepRecord(sqlite3* database, const LogRecord& record) {
  Statement insert(database,
                   std::string("INSERT INTO records (") + kColumns +
                       ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                       "?16, ?17, ?18, ?19, ?20)");
  if (!insert) return lastError(database);
  insert.bind(1, record.time);
  insert.bind(2, record.host);
  insert.bind(3, record.user);
  insert.bind(4, record.port);
  insert.bind(5, std::string(kindName(record.kind)));
  insert.bind(6, record.outcome);
  for (std::size_t i = 0; i < record.address.size(); ++i)
    insert.bind(7 + static_cast<int>(i), static_cast<std::int64_t>(record.address[i]));
  insert.bind(15, record.serialNumber);
  insert.bind(16, record.imageSha256);
  insert.bind(17, record.source);
  insert.bind(18, record.backup);
  insert.bind(19, record.pool);
  insert.bind(20, std::int64_t{record.headerBegun ? 1 : 0});
  if (insert.step() != SQLITE_DONE) return lastError(database);
  return sqlite::finishIdentity(database, record);
}

// Adds the records set aside, in one transaction: empty when they are all in, else why not.
std::string addAll(sqlite3* database, const std::vector<LogRecord>& records) {
  return inTransaction(database, "BEGIN IMMEDIATE", [&]() -> std::string {
    for (const LogRecord& record : records) {
      if (std::string problem = keepRecord(database, record); !problem.empty()) return problem;
    }
    return {};
  });
}

}  // namespace

SqliteLog::SqliteLog(std::filesystem::path path)
    : path_(std::move(path)),
      name_(path_.string()),
      pending_({pendingLogPath(path_), fallbackPendingLogPath(path_)}) {
  const std::lock_guard lock(mutex_);
  open();
}

SqliteLog::~SqliteLog() { sqlite3_close(database_); }

bool SqliteLog::reopen() {
  // An open that has just failed, perhaps after waiting out the busy time-out, is not tried again
  // at once: a series would wait that long for every pager.
  if (std::chrono::steady_clock::now() - lastAttempt_ < std::chrono::milliseconds(kBusyMilliseconds))
    return false;
  return open();
}

bool SqliteLog::open() {
  std::error_code error;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
  if (error) {
    openProblem_ = path_.parent_path().string() + ": " + error.message();
    return false;
  }
  sqlite3* database = nullptr;
  int status = sqlite3_open_v2(path_.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string problem;
  if (status == SQLITE_OK) {
    sqlite3_busy_timeout(database, kBusyMilliseconds);
    problem = useWriteAheadLog(database);
  } else {
    problem = database != nullptr ? lastError(database) : sqlite3_errstr(status);
  }
  if (problem.empty() && migrate(database, problem)) {
    problem = pending_.addTo(
        [database](const std::vector<LogRecord>& records) { return addAll(database, records); });
  }
  if (!problem.empty()) {
    lastAttempt_ = std::chrono::steady_clock::now();
    sqlite3_close(database);
    openProblem_ = name_ + ": " + problem;
    return false;
  }
  database_ = database;
  openProblem_.clear();
  return true;
}

std::string SqliteLog::record(const LogRecord& record) {
  const std::lock_guard lock(mutex_);
  sqlite3* database = this->database();
  if (database == nullptr) return pending_.setAside(record, openProblem_);
  const std::string problem =
      inTransaction(database, "BEGIN IMMEDIATE", [&] { return keepRecord(database, record); });
  if (problem.empty()) return {};
  return pending_.setAside(record, name_ + ": " + problem);
}

LogQueryResult SqliteLog::query(const LogFilter& filter) {
  const std::lock_guard lock(mutex_);
  LogQueryResult result;
  if (database() == nullptr) {
    result.message = openProblem_;
    return result;
  }
  std::string sql = std::string("SELECT ") + kColumns + " FROM records WHERE 1";
  if (filter.since) sql += " AND time >= :since";
  if (filter.until) sql += " AND time <= :until";
  if (filter.serialNumber) sql += " AND serial = :serial";
  if (filter.address) {
    sql +=
        " AND :address IN (address1, address2, address3, address4, address5, address6, address7, "
        "address8)";
  }
  if (filter.ok) sql += *filter.ok ? " AND outcome LIKE '% OK!!!'" : " AND outcome NOT LIKE '% OK!!!'";
  sql += " ORDER BY time, id";
  Statement select(database_, sql);
  if (!select) {
    result.message = name_ + ": " + lastError(database_);
    return result;
  }
  const auto bind = [&select](const char* name, const auto& value) {
    if (const int index = sqlite3_bind_parameter_index(select.get(), name); index > 0)
      select.bind(index, value);
  };
  if (filter.since) bind(":since", *filter.since);
  if (filter.until) bind(":until", *filter.until);
  if (filter.serialNumber) bind(":serial", *filter.serialNumber);
  if (filter.address) bind(":address", static_cast<std::int64_t>(*filter.address));
  int status = SQLITE_ROW;
  while ((status = select.step()) == SQLITE_ROW) {
    LogRecord record;
    record.time = select.text(0);
    record.host = select.text(1);
    record.user = select.text(2);
    record.port = select.text(3);
    record.kind = select.text(4) == "READ" ? TransferKind::read : TransferKind::write;
    record.outcome = select.text(5);
    for (std::size_t i = 0; i < record.address.size(); ++i)
      record.address[i] = static_cast<std::uint32_t>(select.number(6 + static_cast<int>(i)));
    record.serialNumber = select.text(14);
    record.imageSha256 = select.text(15);
    record.source = select.text(16);
    record.backup = select.text(17);
    record.pool = select.text(18);
    record.headerBegun = select.number(19) != 0;
    result.records.push_back(std::move(record));
  }
  if (status != SQLITE_DONE) {
    result.message = name_ + ": " + lastError(database_);
    result.records.clear();
    return result;
  }
  result.ok = true;
  return result;
}

sqlite3* SqliteLog::database() {
  if (database_ == nullptr) reopen();
  return database_;
}

PoolResult SqliteLog::createPool(const PoolRanges& ranges) {
  const std::lock_guard lock(mutex_);
  if (database() == nullptr) return {false, openProblem_};
  return sqlite::createPool(database_, name_, ranges);
}

PoolReport SqliteLog::showPool(const std::string& name) {
  const std::lock_guard lock(mutex_);
  if (database() != nullptr) return sqlite::showPool(database_, name_, name);
  PoolReport report;
  report.message = openProblem_;
  return report;
}

PoolNames SqliteLog::listPools() {
  const std::lock_guard lock(mutex_);
  if (database() == nullptr) return {false, openProblem_, {}};
  return sqlite::listPools(database_, name_);
}

TakeResult SqliteLog::takeIdentity(const std::string& pool, const std::string& station) {
  const std::lock_guard lock(mutex_);
  if (database() == nullptr) return {TakeResult::Outcome::failed, {}, 0, {}, openProblem_};
  return sqlite::takeIdentity(database_, name_, pool, station);
}

}  // namespace pager
