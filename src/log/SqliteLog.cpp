#include "log/SqliteLog.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "log/SqliteIdentities.h"
#include "log/SqlitePools.h"
#include "log/SqliteRecords.h"
#include "log/SqliteSchema.h"
#include "log/SqliteStatement.h"

namespace pager {

namespace {

using sqlite::eachRecord;
using sqlite::findHoldersOfEach;
using sqlite::findOpenReservations;
using sqlite::inTransaction;
using sqlite::keepRecord;
using sqlite::kSchemaVersion;
using sqlite::lastError;
using sqlite::migrate;
using sqlite::newerSchemaMessage;
using sqlite::releaseReservation;
using sqlite::reserveIdentity;
using sqlite::schemaVersion;
using sqlite::Statement;

// Long enough for a gang of workers and a few pagerctl runs queued behind one another's inserts.
constexpr int kBusyMilliseconds = 5000;

// Several processes that open a new log at once race to switch it to write-ahead logging, and
// SQLite answers the losers "locked" at once rather than through the busy handler: they try again
// for as long as the busy time-out. A log switched once stays so.
std::string useWriteAheadLog(sqlite3* database) {
  {
    // Asking costs no lock; switching waits for a writer that holds one.
    Statement current(database, "PRAGMA journal_mode");
    if (current && sqlite3_step(current.get()) == SQLITE_ROW && current.text(0) == "wal") return {};
  }
  // The steady clock keeps the wait at its intended length even if the system time is changed
  // meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
  for (;;) {
    Statement mode(database, "PRAGMA journal_mode = WAL");
    if (!mode) return lastError(database);
    const int status = sqlite3_step(mode.get());
    // journal_mode answers with the mode it took: "wal" or, when it cannot, the old one.
    if (status == SQLITE_ROW && mode.text(0) == "wal") return {};
    // Only a lock is worth waiting for. A row naming another mode means that SQLite declined the
    // switch, and it ends the loop at once like any other error.
    const bool busy = status == SQLITE_BUSY || status == SQLITE_LOCKED;
    if (!busy || std::chrono::steady_clock::now() > deadline)
      return "cannot use write-ahead logging: " + lastError(database);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A record's identity ends as the WRITE left it.
std::string_view stateAfter(const LogRecord& record) {
  return finishedStateName(record.outcome, record.headerBegun);
}

// Adds the records set aside, in one transaction: empty when they are all in, else why not.
std::string addAll(sqlite3* database, const std::vector<LogRecord>& records) {
  return inTransaction(database, "BEGIN IMMEDIATE", [&]() -> std::string {
    for (const LogRecord& record : records) {
      if (std::string problem = keepRecord(database, record, stateAfter(record)); !problem.empty())
        return problem;
    }
    return {};
  });
}

// Why `path` can hold no log: a folder, a device or a pipe (which opening would wait on). Empty for
// a file, or for nothing there yet.
std::string notAFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return {};
  if (std::filesystem::is_directory(status)) return "a folder, not a log file";
  if (std::filesystem::is_fifo(status)) return "a pipe, not a log file";
  if (std::filesystem::is_block_file(status) || std::filesystem::is_character_file(status))
    return "a device, not a log file";
  return "not a regular file";
}

// Why the log at `path` cannot be written, as far as the system tells before SQLite tries: the file
// itself, or its folder, where SQLite keeps the log's journal beside it. Empty when both can be.
std::string notWritable(const std::filesystem::path& path) {
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code error;
  if (std::filesystem::exists(path, error) && ::access(path.c_str(), W_OK) != 0)
    return std::string("cannot be written: ") + std::strerror(errno);
  if (::access(folder.c_str(), W_OK) != 0)
    return "its folder " + folder.string() + " cannot be written: " + std::strerror(errno);
  return {};
}

// Where a log's records wait: nowhere for one opened to read only, which records nothing; for a
// path that is no file, only in the user's state folder, so that nothing is made beside a device.
std::vector<std::filesystem::path> pendingFiles(const std::filesystem::path& path, LogAccess access) {
  if (access == LogAccess::readOnly) return {};
  if (!notAFile(path).empty()) return {fallbackPendingLogPath(path)};
  return {pendingLogPath(path), fallbackPendingLogPath(path)};
}

// `path` as an SQLite URI's path, with the characters that URIs give a meaning escaped.
std::string uriPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  std::string escaped;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : absolute.native()) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || c == '?' || c == '#' || byte < 0x21 || byte >= 0x7F) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Opens `location` with `flags`: the database, or nothing with `problem` set.
sqlite3* openDatabase(const std::string& location, int flags, std::string& problem) {
  sqlite3* database = nullptr;
  const int status = sqlite3_open_v2(location.c_str(), &database, flags, nullptr);
  if (status == SQLITE_OK) {
    sqlite3_busy_timeout(database, kBusyMilliseconds);
    return database;
  }
  problem = database != nullptr ? lastError(database) : sqlite3_errstr(status);
  sqlite3_close(database);
  return nullptr;
}

}  // namespace

SqliteLog::SqliteLog(std::filesystem::path path, LogAccess access)
    : path_(std::move(path)), access_(access), name_(path_.string()), pending_(pendingFiles(path_, access_)) {
  const std::lock_guard lock(mutex_);
  open();
}

SqliteLog::~SqliteLog() { sqlite3_close(database_); }

// With the 5000 ms limit, a call 3 seconds after a failed database open returns false at once, and
// one after 6 seconds tries again.
bool SqliteLog::reopen() {
  // An open that has just failed, perhaps after waiting out the busy time-out, is not tried again
  // at once: a series would wait that long for every pager.
  if (std::chrono::steady_clock::now() - lastAttempt_ < std::chrono::milliseconds(kBusyMilliseconds))
    return false;
  return open();
}

std::string SqliteLog::openToWrite(sqlite3*& database) {
  std::error_code error;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
  if (error) return path_.parent_path().string() + ": " + error.message();
  std::string problem = notWritable(path_);
  if (!problem.empty()) return problem;
  database = openDatabase(path_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, problem);
  if (database == nullptr) return problem;
  // SQLite opens a file it may not write to read only, without a word.
  if (sqlite3_db_readonly(database, "main") == 1) return "cannot be written";
  problem = useWriteAheadLog(database);
  if (problem.empty() && migrate(database, problem)) {
    version_ = kSchemaVersion;
    problem = pending_.addTo(
        [database](const std::vector<LogRecord>& records) { return addAll(database, records); });
  }
  return problem;
}

std::string SqliteLog::openToRead(sqlite3*& database) {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return "no such file";
  std::string problem;
  database = openDatabase(path_.string(), SQLITE_OPEN_READONLY, problem);
  std::optional<int> version = database ? schemaVersion(database, problem) : std::nullopt;
  if (!version && database != nullptr &&
      (sqlite3_errcode(database) == SQLITE_CANTOPEN ||
       sqlite3_extended_errcode(database) == SQLITE_READONLY_DIRECTORY)) {
    // A log in write-ahead mode whose folder cannot be written (a read-only disk, or one this user
    // may not write), and which has no shared-memory file: no writer can be at work there, so the
    // file holds every record, and is read as it is.
    sqlite3_close(database);
    problem.clear();
    database = openDatabase("file:" + uriPath(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            problem);
    version = database ? schemaVersion(database, problem) : std::nullopt;
  }
  if (!version) return problem;
  if (*version > kSchemaVersion) return newerSchemaMessage(*version);
  version_ = *version;
  return {};
}

bool SqliteLog::open() {
  sqlite3* database = nullptr;
  std::string problem = notAFile(path_);
  if (problem.empty())
    problem = access_ == LogAccess::readOnly ? openToRead(database) : openToWrite(database);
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
  if (access_ == LogAccess::readOnly) return "not recorded (" + name_ + " is open to read only)";
  sqlite3* database = this->database();
  if (database == nullptr) return pending_.setAside(record, openProblem_);
  const std::string problem = inTransaction(database, "BEGIN IMMEDIATE",
                                            [&] { return keepRecord(database, record, stateAfter(record)); });
  if (problem.empty()) return {};
  return pending_.setAside(record, name_ + ": " + problem);
}

LogStatus SqliteLog::forEachRecord(const LogFilter& filter, const RecordVisitor& visit) {
  const std::lock_guard lock(mutex_);
  if (database() == nullptr) return {false, openProblem_};
  LogStatus status = eachRecord(database_, version_, filter, visit);
  if (!status.ok) status.message = name_ + ": " + status.message;
  return status;
}

std::optional<std::uint64_t> SqliteLog::countRecords(const LogFilter& filter) {
  const std::lock_guard lock(mutex_);
  if (database() == nullptr) return std::nullopt;
  return sqlite::countRecords(database_, filter);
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
  if (database() != nullptr) return sqlite::showPool(database_, version_, name_, name);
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

Reservation SqliteLog::reserve(const ReservationRequest& request) {
  const std::lock_guard lock(mutex_);
  Reservation reservation;
  if (database() == nullptr) {
    reservation.message = openProblem_;
    return reservation;
  }
  const std::string problem = inTransaction(database_, "BEGIN IMMEDIATE", [&] {
    reservation = reserveIdentity(database_, request, utcNow());
    return reservation.message;
  });
  if (!problem.empty()) reservation = {Reservation::Outcome::failed, 0, {}, name_ + ": " + problem};
  return reservation;
}

LogStatus SqliteLog::holdersOfEach(std::span<const Identity> identities, const HoldersVisitor& found) {
  const std::lock_guard lock(mutex_);
  if (database() == nullptr) return {false, openProblem_};
  // One read: every identity is looked up in the log as it stood at one moment, whatever other
  // stations record meanwhile.
  const std::string problem = inTransaction(
      database_, "BEGIN", [&] { return findHoldersOfEach(database_, version_, identities, found); });
  if (!problem.empty()) return {false, name_ + ": " + problem};
  return {true, {}};
}

ReservationList SqliteLog::openReservations() {
  const std::lock_guard lock(mutex_);
  ReservationList list;
  if (database() == nullptr) {
    list.message = openProblem_;
    return list;
  }
  // A log of a layout before reservations has none.
  if (version_ >= kSchemaVersion) {
    if (std::string problem = findOpenReservations(database_, std::nullopt, list.reservations);
        !problem.empty())
      return {false, name_ + ": " + problem, {}};
  }
  list.ok = true;
  return list;
}

LogStatus SqliteLog::release(std::int64_t id, bool written, const LogRecord& record) {
  const std::lock_guard lock(mutex_);
  if (database() == nullptr) return {false, openProblem_};
  const std::string problem = inTransaction(
      database_, "BEGIN IMMEDIATE", [&] { return releaseReservation(database_, id, written, record); });
  if (!problem.empty()) return {false, name_ + ": " + problem};
  return {true, {}};
}

}  // namespace pager
