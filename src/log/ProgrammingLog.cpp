#include "log/ProgrammingLog.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

namespace pager {

namespace {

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
    "address7, address8, serial, sha256, source, backup";

std::string lastError(sqlite3* database) { return sqlite3_errmsg(database); }

bool execute(sqlite3* database, const char* sql, std::string& problem) {
  char* message = nullptr;
  if (sqlite3_exec(database, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  problem = message != nullptr ? message : lastError(database);
  sqlite3_free(message);
  return false;
}

// A prepared statement, finalized when it goes.
class Statement {
 public:
  Statement(sqlite3* database, const std::string& sql) {
    sqlite3_prepare_v2(database, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return statement_ != nullptr; }
  sqlite3_stmt* get() const { return statement_; }
  void bind(int index, const std::string& text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int index, std::int64_t number) { sqlite3_bind_int64(statement_, index, number); }
  std::string text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    return bytes == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(bytes),
                                          static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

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

// Step N takes a database of version N - 1 to version N; a new layout adds a step at the end.
using MigrationStep = bool (*)(sqlite3*, std::string&);
constexpr MigrationStep kMigrationSteps[] = {toVersion1, toVersion2};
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

int insertRecord(sqlite3* database, const LogRecord& record) {
  Statement insert(database,
                   std::string("INSERT INTO records (") + kColumns +
                       ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                       "?16, ?17, ?18)");
  if (!insert) return sqlite3_errcode(database);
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
  const int status = sqlite3_step(insert.get());
  return status == SQLITE_DONE ? SQLITE_OK : status;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// A descriptor of the pending file with its lock held, closed (and unlocked) when it goes.
class LockedFile {
 public:
  LockedFile(const std::filesystem::path& path, int flags) {
    // Whoever empties the pending file removes it while holding the lock; a writer that got the
    // lock afterwards has a file nobody reads, and opens the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
      fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
      if (fd_ < 0) return;
      struct stat status {};
      if (::flock(fd_, LOCK_EX) == 0 && ::fstat(fd_, &status) == 0 && status.st_nlink > 0) return;
      ::close(fd_);
      fd_ = -1;
    }
    errno = EAGAIN;
  }
  ~LockedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

std::string readAll(int fd) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

// Moves the records set aside into the database, in one transaction, and removes the file.
bool addPending(sqlite3* database, const std::filesystem::path& pending, std::string& problem) {
  const LockedFile file(pending, O_RDWR);
  if (file.fd() < 0) {
    if (errno == ENOENT) return true;
    problem = systemError(pending.string());
    return false;
  }
  const std::string text = readAll(file.fd());
  if (!execute(database, "BEGIN IMMEDIATE", problem)) return false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // A line cut short by a full disk is no record.
    if (const std::optional<LogRecord> record =
            parsePendingLine(std::string_view(text).substr(start, end - start));
        record && insertRecord(database, *record) != SQLITE_OK) {
      problem = lastError(database);
      std::string ignored;
      execute(database, "ROLLBACK", ignored);
      return false;
    }
    start = end + 1;
  }
  if (!execute(database, "COMMIT", problem)) {
    std::string ignored;
    execute(database, "ROLLBACK", ignored);
    return false;
  }
  ::unlink(pending.c_str());
  return true;
}

// Appends `line` to the pending file at `pending`: empty when it is there whole, else why not. A
// line written in part is taken back, or the next one appended would run into it and both be lost.
std::string appendPending(const std::filesystem::path& pending, const std::string& line) {
  std::error_code error;
  std::filesystem::create_directories(pending.parent_path(), error);
  if (error) return pending.parent_path().string() + ": " + error.message();
  const LockedFile file(pending, O_WRONLY | O_APPEND | O_CREAT);
  struct stat before {};
  if (file.fd() < 0 || ::fstat(file.fd(), &before) != 0) return systemError(pending.string());
  if (writeAll(file.fd(), line)) return {};
  const std::string problem = systemError(pending.string());
  // A file made for this line alone goes, as a drained one does, under the lock.
  if (before.st_size == 0 ? ::unlink(pending.c_str()) != 0 : ::ftruncate(file.fd(), before.st_size) != 0)
    return problem + ", and a part of the line stays";
  return problem;
}

void escapeInto(std::string& line, std::string_view field) {
  for (const char c : field) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\0':
        line += "\\0";
        break;
      default:
        line += c;
    }
  }
}

std::optional<std::vector<std::string>> splitEscaped(std::string_view line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c != '\\') {
      fields.back() += c;
    } else if (++i < line.size()) {
      const char escaped = line[i];
      const std::string_view from = "\\tnr0";
      const std::string_view to("\\\t\n\r\0", 5);
      const std::size_t at = from.find(escaped);
      if (at == std::string_view::npos) return std::nullopt;
      fields.back() += to[at];
    } else {
      return std::nullopt;
    }
  }
  return fields;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

// pagerprog's folder under the XDG base folder that `variable` names, or under `underHome` in the
// home folder when it names none (the base directory rules ignore a relative one).
std::filesystem::path userFolder(const char* variable, const char* underHome) {
  const char* base = std::getenv(variable);
  if (base != nullptr && *base == '/') return std::filesystem::path(base) / "pagerprog";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / underHome / "pagerprog";
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string userName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr)
    return entry->pw_name;
  const char* user = std::getenv("USER");
  return user != nullptr ? user : std::to_string(::geteuid());
}

}  // namespace

std::string_view kindName(TransferKind kind) { return kind == TransferKind::read ? "READ" : "WRITE"; }

ProgrammingLog::ProgrammingLog(std::filesystem::path path) : path_(std::move(path)) {
  const std::lock_guard lock(mutex_);
  open();
}

ProgrammingLog::~ProgrammingLog() { sqlite3_close(database_); }

bool ProgrammingLog::reopen() {
  // An open that has just failed, perhaps after waiting out the busy time-out, is not tried again
  // at once: a series would wait that long for every pager.
  if (std::chrono::steady_clock::now() - lastAttempt_ < std::chrono::milliseconds(kBusyMilliseconds))
    return false;
  return open();
}

bool ProgrammingLog::open() {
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
    for (const std::filesystem::path& pending : {pendingLogPath(path_), fallbackPendingLogPath(path_)})
      if (!addPending(database, pending, problem)) break;
  }
  if (!problem.empty()) {
    lastAttempt_ = std::chrono::steady_clock::now();
    sqlite3_close(database);
    openProblem_ = path_.string() + ": " + problem;
    return false;
  }
  database_ = database;
  openProblem_.clear();
  return true;
}

std::string ProgrammingLog::record(const LogRecord& record) {
  const std::lock_guard lock(mutex_);
  if (database_ == nullptr && !reopen()) return setAside(record, openProblem_);
  if (insertRecord(database_, record) == SQLITE_OK) return {};
  return setAside(record, path_.string() + ": " + lastError(database_));
}

std::string ProgrammingLog::setAside(const LogRecord& record, const std::string& why) {
  const std::string line = pendingLine(record) + '\n';
  std::string problems;
  for (const std::filesystem::path& pending : {pendingLogPath(path_), fallbackPendingLogPath(path_)}) {
    const std::string problem = appendPending(pending, line);
    if (problem.empty())
      return "not recorded (" + why + "); kept in " + pending.string() + " until the log can be written";
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  return "not recorded (" + why + "), and lost: " + problems;
}

LogQueryResult ProgrammingLog::query(const LogFilter& filter) {
  const std::lock_guard lock(mutex_);
  LogQueryResult result;
  if (database_ == nullptr && !reopen()) {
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
    result.message = path_.string() + ": " + lastError(database_);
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
  while ((status = sqlite3_step(select.get())) == SQLITE_ROW) {
    LogRecord record;
    record.time = select.text(0);
    record.host = select.text(1);
    record.user = select.text(2);
    record.port = select.text(3);
    record.kind = select.text(4) == "READ" ? TransferKind::read : TransferKind::write;
    record.outcome = select.text(5);
    for (std::size_t i = 0; i < record.address.size(); ++i)
      record.address[i] =
          static_cast<std::uint32_t>(sqlite3_column_int64(select.get(), 6 + static_cast<int>(i)));
    record.serialNumber = select.text(14);
    record.imageSha256 = select.text(15);
    record.source = select.text(16);
    record.backup = select.text(17);
    result.records.push_back(std::move(record));
  }
  if (status != SQLITE_DONE) {
    result.message = path_.string() + ": " + lastError(database_);
    result.records.clear();
    return result;
  }
  result.ok = true;
  return result;
}

std::filesystem::path defaultLogPath() { return userFolder("XDG_DATA_HOME", ".local/share") / "log.sqlite3"; }

std::filesystem::path pendingLogPath(const std::filesystem::path& database) {
  return database.string() + ".pending";
}

std::filesystem::path fallbackPendingLogPath(const std::filesystem::path& database) {
  // The same database named from another folder, or through a link, is one file here; two
  // databases of one name in two folders are two.
  std::error_code error;
  std::filesystem::path absolute =
      std::filesystem::weakly_canonical(std::filesystem::absolute(database), error);
  if (error) absolute = std::filesystem::absolute(database, error).lexically_normal();
  const std::string& text = absolute.native();
  const std::string hash =
      sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).substr(0, 16);
  // The name is only a help to whoever looks; cut, it leaves room for the hash within a file name.
  const std::string name = database.filename().string().substr(0, 128);
  return userFolder("XDG_STATE_HOME", ".local/state") / (name + "-" + hash + ".pending");
}

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

LogRecord stampedRecord() {
  LogRecord record;
  record.time = utcNow();
  record.host = hostName();
  record.user = userName();
  return record;
}

std::optional<std::string> logTimeBound(std::string_view text, bool last) {
  // Positions of the digits of "YYYY-MM-DDTHH:MM:SS" and the separators between them.
  const auto number = [&text](std::size_t at, std::size_t size, int low, int high) -> std::optional<int> {
    const std::string_view digits = text.substr(at, size);
    if (digits.size() != size || !allDigits(digits)) return std::nullopt;
    const int value = std::stoi(std::string(digits));
    if (value < low || value > high) return std::nullopt;
    return value;
  };
  if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!number(0, 4, 0, 9999) || !number(5, 2, 1, 12) || !number(8, 2, 1, 31)) return std::nullopt;
  std::string bound(text.substr(0, 10));
  if (text.size() == 10) return bound + (last ? "T23:59:59Z" : "T00:00:00Z");
  if (text[10] != 'T' || text[13] != ':' || !number(11, 2, 0, 23) || !number(14, 2, 0, 59))
    return std::nullopt;
  bound += text.substr(10, 6);
  if (text.size() == 16) return bound + (last ? ":59Z" : ":00Z");
  if (text[16] != ':' || !number(17, 2, 0, 59)) return std::nullopt;
  return bound + std::string(text.substr(16, 3)) + "Z";
}

std::string pendingLine(const LogRecord& record) {
  std::vector<std::string> fields{
      record.time, record.host, record.user, record.port, std::string(kindName(record.kind)), record.outcome};
  for (const std::uint32_t address : record.address) fields.push_back(std::to_string(address));
  fields.insert(fields.end(), {record.serialNumber, record.imageSha256, record.source, record.backup});
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    escapeInto(line, fields[i]);
  }
  return line;
}

std::optional<LogRecord> parsePendingLine(std::string_view line) {
  const std::optional<std::vector<std::string>> fields = splitEscaped(line);
  // A line set aside before backups were logged ends at the source.
  if (!fields || fields->size() < 17 || fields->size() > 18) return std::nullopt;
  const std::vector<std::string>& f = *fields;
  if (f[4] != "READ" && f[4] != "WRITE") return std::nullopt;
  LogRecord record;
  record.time = f[0];
  record.host = f[1];
  record.user = f[2];
  record.port = f[3];
  record.kind = f[4] == "READ" ? TransferKind::read : TransferKind::write;
  record.outcome = f[5];
  for (std::size_t i = 0; i < record.address.size(); ++i) {
    if (!allDigits(f[6 + i]) || f[6 + i].size() > 10) return std::nullopt;
    const unsigned long long address = std::stoull(f[6 + i]);
    if (address > 0xFFFFFFFFULL) return std::nullopt;
    record.address[i] = static_cast<std::uint32_t>(address);
  }
  record.serialNumber = f[14];
  record.imageSha256 = f[15];
  record.source = f[16];
  if (f.size() > 17) record.backup = f[17];
  return record;
}

}  // namespace pager
