/*
 * Turns a location into an open log, and makes the texts and values that logs and their callers
 * share. A location's prefix decides between the PostgreSQL and the SQLite log, and callers then
 * work through the common interface. Times are UTC texts of one fixed width, so comparing them as
 * strings orders them by time; the stamp of a new record and the bounds of a filter both keep to
 * that form. Nothing here holds state between calls.
 */
#include "log/ProgrammingLog.h"

#include <openssl/evp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "log/Digits.h"
#include "log/PostgresLog.h"
#include "log/SqliteLog.h"
#include "log/UserFolder.h"

namespace pager {

namespace {

std::string hostName() {
  char name[256] = {};
  // One byte less than the buffer is offered, so the zeroed last byte ends the name even when a
  // long one is cut.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// Goes by the effective user id: the account's name, else USER, else the id in digits, so the
// result is not empty merely because the account has no entry.
std::string userName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr)
    return entry->pw_name;
  const char* user = std::getenv("USER");
  return user != nullptr ? user : std::to_string(::geteuid());
}

}  // namespace

bool isServerLog(std::string_view location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<ProgrammingLog> openProgrammingLog(const std::string& location, LogAccess access) {
  if (isServerLog(location)) return std::make_unique<PostgresLog>(location, access);
  return std::make_unique<SqliteLog>(location, access);
}

std::string holderText(const IdentityHolder& holder) {
  const std::string identity = "address 1 " + std::to_string(holder.identity.address1) +
                               " and serial number " + holder.identity.serialNumber;
  if (holder.state == IdentityHolder::State::reserved) {
    return "being written with " + identity + " on " + holder.station + " since " + holder.time +
           " (reservation " + std::to_string(holder.reservation) + ")";
  }
  std::string text =
      (holder.state == IdentityHolder::State::spoiled ? "perhaps in a pager, whose WRITE failed, with "
                                                      : "written into a pager with ") +
      identity;
  // Without a record the text ends after the serial number.
  if (holder.record) {
    text += " on " + holder.record->host + " " + holder.record->port + " at " + holder.record->time +
            " (record " + std::to_string(holder.record->id) + ")";
  }
  return text;
}

std::string usedElsewhereWarning(const std::string& pool, const PoolIdentity& identity,
                                 const std::vector<IdentityHolder>& holders) {
  bool address = false;
  std::string who;
  for (const IdentityHolder& holder : holders) {
    // One holder with the same address 1 is enough to name the address; only when none has it is
    // the serial number named as the shared part.
    address = address || holder.identity.address1 == identity.address1;
    who += (who.empty() ? "" : "; ") + holderText(holder);
  }
  const std::string part =
      address ? "address 1 " + std::to_string(identity.address1) : "serial number " + identity.serialNumber;
  return part + " of pool " + pool + " is used elsewhere: " + who;
}

std::string_view kindName(TransferKind kind) {
  switch (kind) {
    case TransferKind::read:
      return "READ";
    case TransferKind::write:
      return "WRITE";
    case TransferKind::page:
      return "PAGE";
  }
  return "";
}

std::optional<TransferKind> transferKindNamed(std::string_view name) {
  // Goes through kindName, so the two directions cannot disagree; a new kind needs a case there
  // and a place in this list.
  for (const TransferKind kind : {TransferKind::read, TransferKind::write, TransferKind::page})
    if (kindName(kind) == name) return kind;
  return std::nullopt;
}

std::filesystem::path defaultLogPath() { return userFolder("XDG_DATA_HOME", ".local/share") / "log.sqlite3"; }

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed digest gives an empty string, otherwise 64 hex digits.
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

namespace {

// A bound is a day that exists: 2026-02-30 would match no record's day and find nothing.
int daysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // `month` must be 1 to 12, as it indexes the table. 2000 and 2028 are leap years, 1900 is not.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<std::string> logTimeBound(std::string_view text, bool last) {
  // Positions of the digits of "YYYY-MM-DDTHH:MM:SS" and the separators between them.
  const auto number = [&text](std::size_t at, std::size_t size, int low, int high) -> std::optional<int> {
    const std::string_view digits = text.substr(at, size);
    // Both checks come before stoi, which would throw on an empty or non-numeric text.
    if (digits.size() != size || !allDigits(digits)) return std::nullopt;
    const int value = std::stoi(std::string(digits));
    if (value < low || value > high) return std::nullopt;
    return value;
  };
  // Only these three lengths pass, which keeps the fixed positions read below inside the text.
  if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::optional<int> year = number(0, 4, 0, 9999);
  const std::optional<int> month = number(5, 2, 1, 12);
  // The order matters: daysInMonth is reached only once the month is known to be valid.
  if (!year || !month || !number(8, 2, 1, daysInMonth(*year, *month))) return std::nullopt;
  std::string bound(text.substr(0, 10));
  if (text.size() == 10) return bound + (last ? "T23:59:59Z" : "T00:00:00Z");
  if (text[10] != 'T' || text[13] != ':' || !number(11, 2, 0, 23) || !number(14, 2, 0, 59))
    return std::nullopt;
  bound += text.substr(10, 6);
  // "2026-05-01T10:30" becomes "2026-05-01T10:30:59Z" with `last`, else "2026-05-01T10:30:00Z".
  if (text.size() == 16) return bound + (last ? ":59Z" : ":00Z");
  if (text[16] != ':' || !number(17, 2, 0, 59)) return std::nullopt;
  // A text with seconds names a single second, so `last` changes nothing.
  return bound + std::string(text.substr(16, 3)) + "Z";
}

LogQueryResult queryRecords(ProgrammingLog& log, const LogFilter& filter) {
  LogQueryResult result;
  const LogStatus status = log.forEachRecord(filter, [&result](const LogRecord& record) {
    result.records.push_back(record);
    return true;
  });
  // Records visited before a failure stay in the result, so `ok` tells whether the list is
  // complete.
  result.ok = status.ok;
  result.message = status.message;
  return result;
}

}  // namespace pager
