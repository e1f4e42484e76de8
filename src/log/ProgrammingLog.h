#pragma once
// The workshop's memory of every pager programmed: which identity it got, when, where and from
// which image, the identities in use, and the identity pools that hand identities out. Either an
// SQLite file shared by every process and thread of one station, or a PostgreSQL database shared
// by several stations. "One identity, one pager" is kept here: an identity is reserved for a pager
// before its WRITE, in one transaction that a unique index refuses when any other pager holds or is
// being written with its address 1 or serial number. The record of a WRITE that began with its
// reservation made, whose log went away during it, waits in a pending file and joins the log at the
// next open that succeeds.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/Identity.h"
#include "log/IdentityPool.h"

namespace pager {
// A READ, a WRITE, or a test page sent to a pager after its WRITE, which holds no identity and has
// no system's message: its outcome says where the page went.
enum class TransferKind { read, write, page };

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
  // The reservation this WRITE's record ends (Reservation::id); 0 for none. Its identity is then
  // in use as written after "Write OK!!!", spoiled when headerBegun, else free again.
  std::int64_t reservation = 0;
  bool duplicateAllowed = false;  // written although another pager held its identity, on purpose
  std::int64_t id = 0;            // the log's number of a stored record; 0 until stored

  bool operator==(const LogRecord&) const = default;
};

// What a query keeps; every field left empty keeps everything.
struct LogFilter {
  std::optional<std::string> since;  // a time as records hold it, inclusive
  std::optional<std::string> until;  // inclusive
  std::optional<std::string> serialNumber;
  // A part of the serial number, found anywhere in it, as typed: "1200" keeps "0000120045".
  std::optional<std::string> serialPart;
  std::optional<std::uint32_t> address;  // any of address 1 to 8
  std::optional<bool> ok;                // an outcome that ends "OK!!!", or any other READ or WRITE
  std::optional<TransferKind> kind;
  std::optional<std::string> pool;
  // A page of the records: those after the record numbered `afterId` (in the order asked for), at
  // most `limit` of them.
  std::optional<std::int64_t> afterId;
  std::optional<std::size_t> limit;
  bool newestFirst = false;
};

struct LogStatus {
  bool ok = false;
  std::string message;  // why not, when !ok
};

// Called once per record, in order; false stops the query (a success).
using RecordVisitor = std::function<bool(const LogRecord& record)>;

// Who holds an address 1 or a serial number that a reservation asked for.
struct IdentityHolder {
  enum class State { reserved, written, spoiled };
  State state = State::written;
  Identity identity;  // the holder's whole identity, which shares address 1 or the serial number
  // written, spoiled: the record of the WRITE that left it so; reserved: nothing
  std::optional<LogRecord> record;
  std::string station;  // reserved: who reserved it ("host port"), and when
  std::string time;
  std::string pool;
  std::int64_t reservation = 0;  // reserved: its number, which release() takes

  bool operator==(const IdentityHolder&) const = default;
};

// Called once for each identity asked for that a pager holds or is being written with, in the order
// asked: its place among them, and who holds its address 1 or serial number (each holder once).
using HoldersVisitor = std::function<void(std::size_t index, std::vector<IdentityHolder> holders)>;

struct ReservationRequest {
  Identity identity;
  std::string station;  // "host port" of the programmer the pager is on
  std::string pool;     // the pool the identity comes from; "" for none
  // The serial number the pager on the programmer holds now, when it has been read: a holder whose
  // identity is that pager's own (written, with this serial number) is no other pager, and the
  // reservation takes its place.
  std::optional<std::string> pagerSerial;
  // Take the identity from whoever holds it (--allow-duplicate, or the technician's Yes): the
  // record that ends the reservation says so (LogRecord::duplicateAllowed).
  bool allowDuplicate = false;
};

struct Reservation {
  enum class Outcome {
    reserved,  // `id` holds the identity until the record that ends it
    held,      // another pager holds it, or is being written with it: `holders`
    failed     // the log could not be written or reached: `message`
  } outcome = Outcome::failed;
  std::int64_t id = 0;
  std::vector<IdentityHolder> holders;
  std::string message;
};

// A reservation that no record has ended yet: a WRITE under way, or one whose process was killed.
struct OpenReservation {
  std::int64_t id = 0;
  Identity identity;
  std::string station;
  std::string time;
  std::string pool;

  bool operator==(const OpenReservation&) const = default;
};

struct ReservationList {
  bool ok = false;
  std::string message;
  std::vector<OpenReservation> reservations;  // oldest first
};

struct LogQueryResult {
  bool ok = false;
  std::string message;
  std::vector<LogRecord> records;  // in the order asked for
};

// Whether a face may record into the log, or only read it.
enum class LogAccess { readOnly, readWrite };

class ProgrammingLog {
 public:
  virtual ~ProgrammingLog() = default;

  // Safe from several threads at once. Empty when recorded, else a warning that says where the
  // record went instead (the pending file), or that it is lost. A WRITE's record with a
  // `reservation` ends it in the same transaction, and so finishes its identity in its pool:
  // written after "Write OK!!!", spoiled when headerBegun, free again otherwise.
  virtual std::string record(const LogRecord& record) = 0;
  // The records the filter keeps, oldest first (newest first when asked), one at a time: constant
  // memory, however large the log. `visit` must not call the log.
  virtual LogStatus forEachRecord(const LogFilter& filter, const RecordVisitor& visit) = 0;
  // How many records the filter keeps, its page ignored.
  virtual std::optional<std::uint64_t> countRecords(const LogFilter& filter) = 0;
  // Empty while the database is open (or could be opened at the last try); for a log opened
  // LogAccess::readWrite, also while it can be written: a face refuses to touch a pager otherwise.
  virtual const std::string& openProblem() const = 0;
  // The log as messages name it: the file, or the URI (never with a password).
  virtual const std::string& name() const = 0;

  virtual PoolResult createPool(const PoolRanges& ranges) = 0;
  virtual PoolReport showPool(const std::string& name) = 0;
  virtual PoolNames listPools() = 0;  // by name
  // The next identity of `pool` for a pager on `station` (host and programmer port), reserved in
  // one transaction: the lowest identity given back, else the next never taken. One that another
  // pager holds (written outside the pool, or by --allow-duplicate) is set aside as used elsewhere,
  // with a warning, and the next one is taken.
  virtual TakeResult takeIdentity(const std::string& pool, const std::string& station) = 0;

  // Reserves `request.identity` for the pager about to be written, in one transaction, or says who
  // holds it.
  virtual Reservation reserve(const ReservationRequest& request) = 0;
  // Who holds address 1 or the serial number of each of `identities` now, found by the index in one
  // read of the log, however many they are; nothing is reserved. For checking a whole run before
  // its first pager. `found` hears of the held ones only, and must not call the log.
  virtual LogStatus holdersOfEach(std::span<const Identity> identities, const HoldersVisitor& found) = 0;
  virtual ReservationList openReservations() = 0;
  // Ends reservation `id`, which a killed process left open, once the technician has checked the
  // pager: as written (its identity stays in use) or not (free again, back in its pool). `record`
  // says who and when; the log fills in the rest.
  virtual LogStatus release(std::int64_t id, bool written, const LogRecord& record) = 0;
};

// The outcomes of the records that release() makes.
inline constexpr std::string_view kReleasedWritten = "released: written, as checked by the technician";
inline constexpr std::string_view kReleasedNotWritten = "released: not written, as checked by the technician";

// Who holds an identity, for a message: "written into a pager with address 1 1000001 and serial
// number 0000012000 on bench-1 1-2 at 2026-05-01T10:00:00Z (record 17)".
std::string holderText(const IdentityHolder& holder);
// The warning of a pool identity set aside because `holders` hold it: "address 1 1000001 of pool d
// is used elsewhere: ...".
std::string usedElsewhereWarning(const std::string& pool, const PoolIdentity& identity,
                                 const std::vector<IdentityHolder>& holders);

// "postgresql://…" or "postgres://…": a PostgreSQL database; anything else is an SQLite file.
bool isServerLog(std::string_view location);
// Opens the log at `location` (see isServerLog); never null. A failure to open is its
// openProblem(). Opened LogAccess::readOnly, it is never created, migrated or written.
std::unique_ptr<ProgrammingLog> openProgrammingLog(const std::string& location,
                                                   LogAccess access = LogAccess::readWrite);

// Collects what forEachRecord visits, for a query known to be small.
LogQueryResult queryRecords(ProgrammingLog& log, const LogFilter& filter);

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

// "READ", "WRITE" or "PAGE", as records keep it, and back; nothing for any other name.
std::string_view kindName(TransferKind kind);
std::optional<TransferKind> transferKindNamed(std::string_view name);

}  // namespace pager
