#pragma once
// The workshop's memory of every pager programmed: which identity it got, when, where and from
// which image, and the identity pools that hand identities out. Either an SQLite file shared by
// every process and thread of one station, or a PostgreSQL database shared by several stations; a
// record that cannot reach it waits in a pending file and joins it at the next open that succeeds,
// so a failure to record never fails a transfer.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log/IdentityPool.h"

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
  std::string pool;          // the identity pool address 1 and the serial number came from; "" for none
  bool headerBegun = false;  // a WRITE that failed after its header page began: the pager may hold
                             // the identity, which its pool then keeps as spoiled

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
  virtual ~ProgrammingLog() = default;

  // Safe from several threads at once. Empty when recorded, else a warning that says where the
  // record went instead (the pending file), or that it is lost. A WRITE's record with a `pool`
  // also finishes its identity in that pool, in the same transaction: written after "Write OK!!!",
  // spoiled when headerBegun, back in the pool otherwise.
  virtual std::string record(const LogRecord& record) = 0;
  virtual LogQueryResult query(const LogFilter& filter) = 0;
  // Empty while the database is open (or could be opened at the last try).
  virtual const std::string& openProblem() const = 0;
  // The log as messages name it: the file, or the URI (never with a password).
  virtual const std::string& name() const = 0;

  virtual PoolResult createPool(const PoolRanges& ranges) = 0;
  virtual PoolReport showPool(const std::string& name) = 0;
  virtual PoolNames listPools() = 0;  // by name
  // The next identity of `pool` for a pager on `station` (host and programmer port), in one
  // transaction: the lowest identity given back, else the next never taken.
  virtual TakeResult takeIdentity(const std::string& pool, const std::string& station) = 0;
};

// "postgresql://…" or "postgres://…": a PostgreSQL database; anything else is an SQLite file.
bool isServerLog(std::string_view location);
// Opens the log at `location` (see isServerLog); never null. A failure to open is its
// openProblem(), and records then go to its pending file.
std::unique_ptr<ProgrammingLog> openProgrammingLog(const std::string& location);

// "$XDG_DATA_HOME/pagerprog/log.sqlite3", or under ~/.local/share without XDG_DATA_HOME.
std::filesystem::path defaultLogPath();
std::string sha256Hex(std::span<const std::uint8_t> bytes);
// Now, as records hold it.
std::string utcNow();
// A record of now, on this host by this user.
LogRecord stampedRecord();

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]" (UTC) as a time records can be compared with: the
// first second it names, or with `last` the last one. Nothing for any other text.
std::optional<std::string> logTimeBound(std::string_view text, bool last);

std::string_view kindName(TransferKind kind);

}  // namespace pager
