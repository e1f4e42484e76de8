#include "log/PostgresPools.h"

#include <optional>

#include "log/PostgresIdentities.h"
#include "log/PostgresStatement.h"

namespace pager::postgres {

namespace {

constexpr const char* kPoolColumns =
    "name, address_first, address_last, address_step, serial_first, serial_last, size, next_index";

// The one a station takes around making a pool, so that two stations making overlapping pools at
// once see each other's: "pagerpoo" in ASCII.
constexpr std::int64_t kPoolsLockKey = 0x7061676572706f6f;

struct StoredPool {
  PoolRanges ranges;
  std::uint64_t size = 0;
  std::uint64_t nextIndex = 0;  // the first identity never taken
};

// The pool of a row of kPoolColumns.
StoredPool poolAt(const Result& result, int row) {
  StoredPool pool;
  pool.ranges.name = bytesAt(result, row, 0);
  pool.ranges.addressFirst = static_cast<std::uint32_t>(numberAt(result, row, 1));
  pool.ranges.addressLast = static_cast<std::uint32_t>(numberAt(result, row, 2));
  pool.ranges.addressStep = static_cast<std::uint32_t>(numberAt(result, row, 3));
  pool.ranges.serialFirst = bytesAt(result, row, 4);
  pool.ranges.serialLast = bytesAt(result, row, 5);
  pool.size = numberAt(result, row, 6);
  pool.nextIndex = numberAt(result, row, 7);
  return pool;
}

// The pool named `name`, locked until the transaction ends `forUpdate`; nothing when there is
// none, with `problem` set when it cannot be read.
std::optional<StoredPool> readPool(PGconn* connection, const std::string& name, bool forUpdate,
                                   std::string& problem) {
  const Result found = Params().text(name).execute(connection, std::string("SELECT ") + kPoolColumns +
                                                                   " FROM pools WHERE name = $1" +
                                                                   (forUpdate ? " FOR UPDATE" : ""));
  if (!succeeded(found)) {
    problem = problemOf(connection, found);
    return std::nullopt;
  }
  if (PQntuples(found.get()) == 0) return std::nullopt;
  return poolAt(found, 0);
}

// Puts identity `index` of `pool` in `state`: the row of one given back changes, one never taken
// gets its row and moves next_index on.
std::string markIdentity(PGconn* connection, const std::string& pool, std::uint64_t index,
                         IdentityState state, const std::string& station, const std::string& now,
                         bool fresh) {
  Params params;
  params.text(pool)
      .number(static_cast<std::int64_t>(index))
      .text(station)
      .text(now)
      .text(identityStateName(state));
  if (!fresh)
    return run(connection, params,
               "UPDATE pool_identities SET state = $5, station = $3, time = $4 WHERE pool = $1 AND idx = $2");
  if (std::string problem =
          run(connection, params,
              "INSERT INTO pool_identities (pool, idx, station, time, state) VALUES ($1, $2, $3, "
              "$4, $5)");
      !problem.empty())
    return problem;
  return run(connection, Params().text(pool), "UPDATE pools SET next_index = next_index + 1 WHERE name = $1");
}

}  // namespace

std::string createPool(PGconn* connection, const PoolRanges& ranges, PoolResult& result) {
  // The lock, held to the end of the transaction, lets one station at a time look at the pools
  // there are and add its own; takes do not wait for it.
  if (std::string problem =
          run(connection, Params().number(kPoolsLockKey), "SELECT pg_advisory_xact_lock($1)");
      !problem.empty())
    return problem;
  const Result pools =
      execute(connection, std::string("SELECT ") + kPoolColumns + " FROM pools ORDER BY name");
  if (!succeeded(pools)) return problemOf(connection, pools);
  for (int row = 0; row < PQntuples(pools.get()); ++row) {
    const PoolRanges other = poolAt(pools, row).ranges;
    std::string refusal =
        other.name == ranges.name ? poolExistsMessage(ranges.name) : poolOverlapMessage(ranges, other);
    if (!refusal.empty()) {
      result = {false, std::move(refusal)};
      return {};
    }
  }
  if (std::string problem =
          run(connection,
              Params()
                  .text(ranges.name)
                  .number(ranges.addressFirst)
                  .number(ranges.addressLast)
                  .number(ranges.addressStep)
                  .text(ranges.serialFirst)
                  .text(ranges.serialLast)
                  .number(static_cast<std::int64_t>(poolSize(ranges))),
              std::string("INSERT INTO pools (") + kPoolColumns + ") VALUES ($1, $2, $3, $4, $5, $6, $7, 0)");
      !problem.empty())
    return problem;
  result = {true, {}};
  return {};
}

std::string showPool(PGconn* connection, int version, const std::string& name, PoolReport& report) {
  report = PoolReport();
  // One view of the pool, however many stations take from it meanwhile.
  if (std::string problem = run(connection, Params(), "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
      !problem.empty())
    return problem;
  std::string problem;
  const std::optional<StoredPool> pool = readPool(connection, name, false, problem);
  if (!pool) {
    if (problem.empty()) report.message = noPoolMessage(name);
    return problem;
  }
  report.ranges = pool->ranges;
  report.size = pool->size;
  // Every identity not free, oldest first: by the time it was taken or finished.
  const Result entries =
      Params()
          .text(name)
          .text(kReturnedState)
          .execute(connection,
                   "SELECT idx, state, station, time FROM pool_identities WHERE pool = $1 AND state <> $2 "
                   "ORDER BY time COLLATE \"C\", idx");
  if (!succeeded(entries)) return problemOf(connection, entries);
  for (int row = 0; row < PQntuples(entries.get()); ++row) {
    const std::string state = bytesAt(entries, row, 1);
    if (state == identityStateName(IdentityState::written)) {
      ++report.written;
    } else if (state == identityStateName(IdentityState::usedElsewhere) ||
               state == identityStateName(IdentityState::spoiled)) {
      const bool spoiled = state == identityStateName(IdentityState::spoiled);
      PoolEntry entry;
      entry.identity = poolIdentity(report.ranges, numberAt(entries, row, 0));
      entry.state = spoiled ? IdentityState::spoiled : IdentityState::usedElsewhere;
      entry.station = bytesAt(entries, row, 2);
      entry.time = bytesAt(entries, row, 3);
      ++(spoiled ? report.spoiled : report.usedElsewhere);
      (spoiled ? report.spoiledEntries : report.usedElsewhereEntries).push_back(std::move(entry));
    } else {
      ++report.taken;
      // A layout before reservations knows the identities taken only by their state.
      if (version < 2)
        report.unfinished.push_back({poolIdentity(report.ranges, numberAt(entries, row, 0)),
                                     IdentityState::taken, bytesAt(entries, row, 2), bytesAt(entries, row, 3),
                                     0});
    }
  }
  // The identities taken and not finished are the pool's open reservations.
  std::vector<OpenReservation> open;
  if (version >= 2) problem = findOpenReservations(connection, name, open);
  if (!problem.empty()) return problem;
  for (const OpenReservation& reservation : open) {
    PoolEntry entry;
    const std::optional<std::uint64_t> index = poolIndex(report.ranges, reservation.identity.address1);
    entry.identity = {index.value_or(0), reservation.identity.address1, reservation.identity.serialNumber};
    entry.station = reservation.station;
    entry.time = reservation.time;
    entry.reservation = reservation.id;
    report.unfinished.push_back(std::move(entry));
  }
  report.free = report.size - report.written - report.spoiled - report.taken - report.usedElsewhere;
  report.ok = true;
  return {};
}

std::string takeIdentity(PGconn* connection, const std::string& pool, const std::string& station,
                         TakeResult& take) {
  take = TakeResult();
  // The pool's row, locked until this transaction ends, is what makes a take safe against every
  // other station's: their takes of this pool wait for it, takes of other pools do not. Not a
  // sequence, which lives outside transactions: a number drawn by a station that then failed or
  // died would be gone without a record, and a sequence cannot hand out again an identity that
  // came back.
  std::string problem;
  const std::optional<StoredPool> stored = readPool(connection, pool, true, problem);
  if (!stored) {
    if (problem.empty()) take = {TakeResult::Outcome::noPool, {}, 0, {}, noPoolMessage(pool)};
    return problem;
  }
  std::uint64_t next = stored->nextIndex;
  const std::string now = utcNow();
  // Each turn sets one identity aside or takes it: the pool runs out before the loop could jam.
  for (;;) {
    const Result returned =
        Params()
            .text(pool)
            .text(kReturnedState)
            .execute(connection,
                     "SELECT idx FROM pool_identities WHERE pool = $1 AND state = $2 ORDER BY idx LIMIT 1");
    if (!succeeded(returned)) return problemOf(connection, returned);
    const bool fresh = PQntuples(returned.get()) == 0;
    if (fresh && next >= stored->size) {
      take.outcome = TakeResult::Outcome::usedUp;
      take.message = poolUsedUpMessage(stored->ranges);
      return {};
    }
    const std::uint64_t index = fresh ? next++ : numberAt(returned, 0, 0);
    const PoolIdentity identity = poolIdentity(stored->ranges, index);
    const Reservation reservation = reserveIdentity(
        connection, {{identity.address1, identity.serialNumber}, station, pool, {}, false}, now);
    if (reservation.outcome == Reservation::Outcome::failed) return reservation.message;
    const bool held = reservation.outcome == Reservation::Outcome::held;
    const IdentityState state = held ? IdentityState::usedElsewhere : IdentityState::taken;
    if (problem = markIdentity(connection, pool, index, state, station, now, fresh); !problem.empty())
      return problem;
    if (held) {
      take.warnings.push_back(usedElsewhereWarning(pool, identity, reservation.holders));
      continue;
    }
    take.outcome = TakeResult::Outcome::taken;
    take.identity = identity;
    take.reservation = reservation.id;
    return {};
  }
}

std::string finishIdentity(PGconn* connection, const std::string& pool, std::uint32_t address1,
                           std::string_view state, const std::string& time) {
  // A pool's name and times are text; a record whose are not can name no pool.
  if (pool.empty() || !storableText(pool) || !storableText(time)) return {};
  std::string problem;
  const std::optional<StoredPool> stored = readPool(connection, pool, false, problem);
  if (!stored) return problem;
  const std::optional<std::uint64_t> index = poolIndex(stored->ranges, address1);
  if (!index) return {};
  return run(connection,
             Params()
                 .text(pool)
                 .number(static_cast<std::int64_t>(*index))
                 .text(state)
                 .text(time)
                 .text(identityStateName(IdentityState::taken)),
             "UPDATE pool_identities SET state = $3, time = $4 WHERE pool = $1 AND idx = $2 AND state = $5");
}

}  // namespace pager::postgres
