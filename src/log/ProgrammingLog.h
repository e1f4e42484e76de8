#pragma once
// The workshop's memory of every pager programmed: which identity it got, when, where and from
// which image. One SQLite file shared by every process and thread that programs pagers; a record
// that cannot reach it waits in a side file, beside the database or else in the user's state
// folder, and joins it at the next open that succeeds, so a failure to record never fails a
// transfer.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace pager {

enum class TransferKind { read, write };

// What a record holds as its backup when the pager was blank and had nothing to keep.
inline constexpr std::string_view kBlankPagerBackup = "no backup: blank pager";

struct LogRecord {
  std::string time;  // UTC, "2026-12-18T04:13:36Z"
  std::string host;
  std::string user;
  std::string port;  // the programmer's USB port, "" when the library cannot tell
  TransferKind kind = TransferKind::write;
  std::string outcome;  // the system's message as it stands: "Write OK!!!", ...
  std::array<std::uint32_t, 8> address{};
  std::string serialNumber;
  std::string imageSha256;  // of the 23,552 bytes written or read, lower-case hex
  std::string source;       // the image file, or "FILE.csv row N"
  // The pager's image kept before a WRITE: its file, or kBlankPagerBackup; empty when no backup
  // was asked for.
  std::string backup;

  bool operator==(const LogRecord&) const = default;
};

// What a query keeps; every field left empty keeps everything.
struct LogFilter {
  std::optional<std::string> since;  // a time as records hold it, inclusive
  std::optional<std::string> until;  // inclusive
  std::optional<std::string> serialNumber;
  std::optional<std::uint32_t> address;  // any of address 1 to 8
  std::optional<bool> ok;                // an outcome that ends "OK!!!", or any other
};

struct LogQueryResult {
  bool ok = false;
  std::string message;             // why not, when !ok
  std::vector<LogRecord> records;  // oldest first
};

class ProgrammingLog {
 public:
  // Opens (creating and migrating) the database at `path` and adds the records waiting in both
  // pending files; a failure is kept for record() to report, which then sets records aside.
  explicit ProgrammingLog(std::filesystem::path path);
  ~ProgrammingLog();
  ProgrammingLog(const ProgrammingLog&) = delete;
  ProgrammingLog& operator=(const ProgrammingLog&) = delete;

  // Safe from several threads at once. Empty when recorded, else a warning that says where the
  // record went instead, or that it is lost.
  std::string record(const LogRecord& record);
  LogQueryResult query(const LogFilter& filter);

  const std::filesystem::path& path() const { return path_; }
  // Empty while the database is open.
  const std::string& openProblem() const { return openProblem_; }

 private:
  bool open();
  bool reopen();
  std::string setAside(const LogRecord& record, const std::string& why);

  std::filesystem::path path_;
  std::mutex mutex_;
  sqlite3* database_ = nullptr;
  std::string openProblem_;
  std::chrono::steady_clock::time_point lastAttempt_;
};

// "$XDG_DATA_HOME/pagerprog/log.sqlite3", or under ~/.local/share without XDG_DATA_HOME.
std::filesystem::path defaultLogPath();
// Where records wait that could not reach the database at `database`: beside it.
std::filesystem::path pendingLogPath(const std::filesystem::path& database);
// ... and when nothing can be written beside it (a read-only or full folder), in the user's state
// folder ($XDG_STATE_HOME/pagerprog, or under ~/.local/state), in a file of that database's own:
// its name and a hash of its absolute path, "log.sqlite3-1f0e4d5c3b2a1908.pending".
std::filesystem::path fallbackPendingLogPath(const std::filesystem::path& database);

std::string sha256Hex(std::span<const std::uint8_t> bytes);
// Now, as records hold it.
std::string utcNow();
// A record of now, on this host by this user.
LogRecord stampedRecord();

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]" (UTC) as a time records can be compared with: the
// first second it names, or with `last` the last one. Nothing for any other text.
std::optional<std::string> logTimeBound(std::string_view text, bool last);

// One record as a line of the pending file and back; any byte survives.
std::string pendingLine(const LogRecord& record);
std::optional<LogRecord> parsePendingLine(std::string_view line);

std::string_view kindName(TransferKind kind);

}  // namespace pager
