#pragma once
// An identity pool: a range of address 1 values and a range of serial numbers that pagers take
// one identity (an address 1 with its serial number) at a time, so that stations programming one
// order never give two pagers the same one. What a pool is, without any database.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "image/Identity.h"

namespace pager {

struct PoolRanges {
  std::string name;  // letters, digits, '-', '_', '.', 1 to 64 characters
  std::uint32_t addressFirst = 0, addressLast = 0, addressStep = 1;
  std::string serialFirst, serialLast;  // decimal, up to ten digits; identities keep the first's width

  bool operator==(const PoolRanges&) const = default;
};

// Every problem of a pool's ranges, as one line each ("--address: 1000..900 runs backwards"); empty when
// good: addresses 1..2097151 (the receive-address range of the settings check), step >= 1, serial
// numbers of digits only, at most ten, last >= first.
std::vector<std::string> poolRangeProblems(const PoolRanges& ranges);
// How many identities: the smaller of the address count and the serial count.
std::uint64_t poolSize(const PoolRanges& ranges);

// An identity of a pool, with its place there.
struct PoolIdentity : Identity {
  std::uint64_t index = 0;  // 0-based

  bool operator==(const PoolIdentity&) const = default;
};

PoolIdentity poolIdentity(const PoolRanges& ranges, std::uint64_t index);
// The identity with this address 1, when the pool has one.
std::optional<std::uint64_t> poolIndex(const PoolRanges& ranges, std::uint32_t address1);
// "FROM..TO" of --address and --serial.
std::optional<std::pair<std::string, std::string>> splitRange(std::string_view text);

// A returned identity has no row: it is free. One used elsewhere is held by a pager outside the
// pool (written without it, or by --allow-duplicate): the pool passes it over.
enum class IdentityState { taken, written, spoiled, usedElsewhere };

struct PoolEntry {  // one identity not free
  PoolIdentity identity;
  IdentityState state = IdentityState::taken;
  std::string station;           // who took it
  std::string time;              // when it was taken or finished (UTC as records hold it)
  std::int64_t reservation = 0;  // taken: the reservation that holds it, which release() ends

  bool operator==(const PoolEntry&) const = default;
};

// The state column of a pool's identities, as every log keeps it: "taken", "written", "spoiled",
// and kReturnedState for one given back, which is free again.
std::string_view identityStateName(IdentityState state);
inline constexpr std::string_view kReturnedState = "returned";
// What the WRITE that ended with `outcome` leaves its taken identity as: "written" after
// "Write OK!!!", "spoiled" when its header page began (the pager may hold it), else kReturnedState.
std::string_view finishedStateName(std::string_view outcome, bool headerBegun);

// What every log says of a pool: "no pool named X", "a pool named X exists already", and "pool X
// is used up: its N identities are taken".
std::string noPoolMessage(const std::string& name);
std::string poolExistsMessage(const std::string& name);
std::string poolUsedUpMessage(const PoolRanges& ranges);
// Why `ranges` may not be a pool beside `other`: "pool e overlaps pool d: address 1 1300000..1300099
// is in both"; empty when their address ranges and their serial ranges (as numbers) are apart.
std::string poolOverlapMessage(const PoolRanges& ranges, const PoolRanges& other);

struct PoolResult {
  bool ok = false;
  std::string message;
};

struct PoolNames {
  bool ok = false;
  std::string message;
  std::vector<std::string> names;
};

struct PoolReport {
  bool ok = false;
  std::string message;  // why not, when !ok ("no pool named X")
  PoolRanges ranges;
  // taken: not finished yet; usedElsewhere: set aside, as other pagers hold them
  std::uint64_t size = 0, written = 0, spoiled = 0, taken = 0, usedElsewhere = 0, free = 0;
  std::vector<PoolEntry> unfinished;  // the pool's open reservations (a station that stopped): oldest first
  std::vector<PoolEntry> spoiledEntries;
  std::vector<PoolEntry> usedElsewhereEntries;  // set aside by a take: oldest first
};

struct TakeResult {
  enum class Outcome { taken, usedUp, noPool, failed } outcome = Outcome::failed;
  PoolIdentity identity;
  std::int64_t reservation = 0;       // taken: the reservation that holds it until its record
  std::vector<std::string> warnings;  // identities set aside as used elsewhere, one line each
  std::string message;                // usedUp, noPool, failed: why
};

}  // namespace pager
