#pragma once
// The production line's cases for one pager: where its identity comes from, what the programming
// log holds before, the pager on the programmer, the technician's answer to the question of a
// duplicate, and what must come of it: written or refused, with which identity, what the log
// records and which reservations stay open. The line runs this table in process, pagerctl and the
// window run it through their faces (pagerctl has no one to ask off a terminal: it refuses where
// the window asks and gets No, its default), so that no face writes what another refuses.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "image/Identity.h"
#include "image/PagerSettings.h"
#include "log/IdentityPool.h"
#include "log/ProgrammingLog.h"

namespace pager::test {

// The identity a series or a pool starts from, and a manifest row's own.
inline constexpr std::uint32_t kLineAddress = 100;
inline constexpr const char* kLineSerial = "0000000001";
inline constexpr std::uint32_t kRowAddress = 300;
inline constexpr const char* kRowSerial = "0000000300";
// The pool of the pool cases: from kLineAddress and kLineSerial on.
inline constexpr const char* kLinePool = "line";
inline constexpr std::uint32_t kLinePoolSize = 10;
// Where another station's records and reservations come from.
inline constexpr const char* kOtherStation = "bench-2 1-1";
inline constexpr const char* kOtherTime = "2026-05-01T09:00:00Z";
inline constexpr const char* kOtherSource = "old.sav";
// The manifest of the manifest cases, and its one row.
inline constexpr const char* kLineManifest = "address1,serialNumber\n300,0000000300\n";

enum class LineSource { series, manifest, pool };
// What the log holds before the pager: nothing, a record of another WRITE or READ, a
// reservation that another station has open (its WRITE under way, or its process killed), or
// every identity of the pool taken by another station.
enum class Earlier { nothing, record, reservation, poolTaken };
// The face's answer when the line asks it about a duplicate: a pager that holds no serial number,
// or a holder that is another pager. pagerctl off a terminal answers No; none: nobody is asked.
enum class Answer { none, no, yes };

struct LineCase {
  const char* name;
  LineSource source;
  Earlier earlier;
  Identity earlierIdentity;  // of the record or the reservation
  TransferKind earlierKind;  // of the record
  const char* earlierOutcome;
  // The pager on the programmer: nullptr when blank, else the serial number its configuration
  // holds ("" for none).
  const char* pagerSerial;
  bool allowDuplicate;  // pagerctl's --allow-duplicate
  Answer answer;        // to the question of a duplicate, when it is asked
  // Expected:
  bool written;
  Identity identity;              // the identity the pager gets (written or not)
  bool duplicateAllowed;          // its record says it was written over a holder on purpose
  bool asked;                     // the line asked the face about a duplicate
  std::size_t openAfter;          // reservations left open: the other station's, never the pager's own
  std::size_t recordsAfter;       // records in the log, the earlier one included
  const char* refused = nullptr;  // the outcome recorded of the pager refused, last in the log
};

// The outcomes the line records of a pager it refused for its identity.
inline constexpr const char* kHeldRefusal = "refused: the identity is in another pager";
inline constexpr const char* kBeingWrittenRefusal = "refused: another station is writing the identity";
inline constexpr const char* kUsedUpRefusal = "refused: identity pool line is used up";

inline void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

inline std::vector<LineCase> lineCases() {
  using S = LineSource;
  using E = Earlier;
  using A = Answer;
  constexpr TransferKind write = TransferKind::write;
  constexpr TransferKind read = TransferKind::read;
  const Identity own{kLineAddress, kLineSerial};
  const Identity row{kRowAddress, kRowSerial};
  const Identity none{};
  return {
      {"a new identity", S::series, E::nothing, none, write, "", "0000000009", false, A::none, true, own,
       false, false, 0, 1},
      {"the same pager again", S::series, E::record, own, write, "Write OK!!!", kLineSerial, false, A::none,
       true, own, false, false, 0, 2},
      {"address 1 in another pager",
       S::series,
       E::record,
       {kLineAddress, "0000000007"},
       write,
       "Write OK!!!",
       kLineSerial,
       false,
       A::no,
       false,
       own,
       false,
       true,
       0,
       2,
       kHeldRefusal},
      {"serial number in another pager",
       S::series,
       E::record,
       {200, kLineSerial},
       write,
       "Write OK!!!",
       "0000000002",
       false,
       A::no,
       false,
       own,
       false,
       true,
       0,
       2,
       kHeldRefusal},
      {"another pager, answered Yes",
       S::series,
       E::record,
       {kLineAddress, "0000000007"},
       write,
       "Write OK!!!",
       kLineSerial,
       false,
       A::yes,
       true,
       own,
       true,
       true,
       0,
       2},
      {"another pager, allowed", S::series, E::record, own, write, "Write OK!!!", "0000000002", true, A::none,
       true, own, true, false, 0, 2},
      {"a blank pager, answered No", S::series, E::record, own, write, "Write OK!!!", nullptr, false, A::no,
       false, own, false, true, 0, 2, kHeldRefusal},
      {"a blank pager, answered Yes", S::series, E::record, own, write, "Write OK!!!", nullptr, false, A::yes,
       true, own, true, true, 0, 2},
      {"a pager without a serial number, answered No", S::series, E::record, own, write, "Write OK!!!", "",
       false, A::no, false, own, false, true, 0, 2, kHeldRefusal},
      {"a failed WRITE gave it no pager", S::series, E::record, own, write, "Write Error!!!", "0000000002",
       false, A::none, true, own, false, false, 0, 2},
      {"a READ gave it no pager", S::series, E::record, own, read, "Read OK!!!", "0000000002", false, A::none,
       true, own, false, false, 0, 2},
      {"being written at another station", S::series, E::reservation, own, write, "", "0000000002", false,
       A::none, false, own, false, false, 1, 1, kBeingWrittenRefusal},
      {"being written at another station, allowed",
       S::series,
       E::reservation,
       {kLineAddress, "0000000005"},
       write,
       "",
       "0000000002",
       true,
       A::none,
       false,
       own,
       false,
       false,
       1,
       1,
       kBeingWrittenRefusal},
      {"a manifest row", S::manifest, E::nothing, none, write, "", nullptr, false, A::none, true, row, false,
       false, 0, 1},
      {"a manifest row in another pager",
       S::manifest,
       E::record,
       {kRowAddress, "0000000009"},
       write,
       "Write OK!!!",
       "0000000300",
       false,
       A::no,
       false,
       row,
       false,
       true,
       0,
       2,
       kHeldRefusal},
      {"a pool's first identity", S::pool, E::nothing, none, write, "", nullptr, false, A::none, true, own,
       false, false, 0, 1},
      {"a pool passes over an identity written outside it",
       S::pool,
       E::record,
       own,
       write,
       "Write OK!!!",
       nullptr,
       false,
       A::none,
       true,
       {kLineAddress + 1, "0000000002"},
       false,
       false,
       0,
       2},
      {"a pool passes over an identity being written elsewhere",
       S::pool,
       E::reservation,
       own,
       write,
       "",
       nullptr,
       false,
       A::none,
       true,
       {kLineAddress + 1, "0000000002"},
       false,
       false,
       1,
       1},
      {"a pool used up", S::pool, E::poolTaken, none, write, "", nullptr, false, A::none, false, own, false,
       false, kLinePoolSize, 1, kUsedUpRefusal},
  };
}

// The identity the record of a pager refused holds: none when its pool gave it none.
inline Identity refusedIdentity(const LineCase& c) {
  return c.earlier == Earlier::poolTaken ? Identity{} : c.identity;
}

// The pool of the pool cases.
inline PoolRanges linePool() {
  return {kLinePool, kLineAddress, kLineAddress + kLinePoolSize - 1, 1, kLineSerial, "0000000010"};
}

// A record of `kind` ended with `outcome` of a pager with `identity`, as another station made it.
inline LogRecord otherStationRecord(TransferKind kind, const char* outcome, const Identity& identity) {
  LogRecord record;
  record.time = kOtherTime;
  record.host = "bench-2";
  record.user = "tech";
  record.port = "1-1";
  record.kind = kind;
  record.outcome = outcome;
  record.address[0] = identity.address1;
  record.serialNumber = identity.serialNumber;
  record.imageSha256 = std::string(64, 'a');
  record.source = kOtherSource;
  return record;
}

// Puts what the log of `c` holds before its pager into `log`: empty when it went in, else why not.
inline std::string prepareLineLog(const LineCase& c, ProgrammingLog& log) {
  if (c.source == LineSource::pool) {
    if (const PoolResult created = log.createPool(linePool()); !created.ok) return created.message;
  }
  switch (c.earlier) {
    case Earlier::nothing:
      return {};
    case Earlier::record:
      return log.record(otherStationRecord(c.earlierKind, c.earlierOutcome, c.earlierIdentity));
    case Earlier::reservation:
      break;
    case Earlier::poolTaken:
      for (std::uint32_t taken = 0; taken < kLinePoolSize; ++taken)
        if (const TakeResult take = log.takeIdentity(kLinePool, kOtherStation);
            take.outcome != TakeResult::Outcome::taken)
          return "not taken: " + take.message;
      return {};
  }
  const Reservation reserved = log.reserve({c.earlierIdentity, kOtherStation, {}, std::nullopt, false});
  return reserved.outcome == Reservation::Outcome::reserved ? std::string()
                                                            : "not reserved: " + reserved.message;
}

// A pager on the programmer that holds the serial number `serial` ("" for none), at an address 1
// of its own; nothing for a blank one (nullptr).
inline std::optional<PagerSettings> pagerHolding(const char* serial) {
  if (serial == nullptr) return std::nullopt;
  PagerSettings settings;
  settings.address.address[0] = 999;
  settings.function.serialNumber = serial;
  return settings;
}

inline std::optional<PagerSettings> linePagerSettings(const LineCase& c) {
  return pagerHolding(c.pagerSerial);
}

// Settings with `identity`, the rest as they start.
inline PagerSettings settingsWith(const Identity& identity) {
  PagerSettings settings;
  applyIdentity(settings, identity);
  return settings;
}

// The settings a series or a pool writes over, with the identity a series starts from.
inline PagerSettings lineSettings() { return settingsWith({kLineAddress, kLineSerial}); }

}  // namespace pager::test
