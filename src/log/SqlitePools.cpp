#include "log/SqlitePools.h"

#include <optional>

#include "log/SqliteIdentities.h"
#include "log/SqliteSchema.h"
#include "log/SqliteStatement.h"

namespace pager::sqlite {

// The primary key (pool, idx) allows one row for each identity, so taking a returned identity
// again must update its row. The statements have no IF NOT EXISTS because the migration runs them
// once.
const char* const kCreatePoolTables =
    "CREATE TABLE pools (name TEXT PRIMARY KEY, address_first INTEGER NOT NULL, "
    "address_last INTEGER NOT NULL, address_step INTEGER NOT NULL, serial_first TEXT NOT NULL, "
    "serial_last TEXT NOT NULL, size INTEGER NOT NULL, next_index INTEGER NOT NULL); "
    "CREATE TABLE pool_identities (pool TEXT NOT NULL REFERENCES pools (name), idx INTEGER NOT NULL, "
    "state TEXT NOT NULL, station TEXT NOT NULL, time TEXT NOT NULL, PRIMARY KEY (pool, idx))";

namespace {

// Indexes below nextIndex have been taken at least once and have a row in pool_identities; those
// from nextIndex up to size - 1 have none.
struct StoredPool {
  PoolRanges ranges;
  std::uint64_t size = 0;
  std::uint64_t nextIndex = 0;  // the first identity never taken
};

constexpr const char* kPoolColumns =
    "name, address_first, address_last, address_step, serial_first, serial_last, size, next_index";

StoredPool poolOf(const Statement& row) {
  StoredPool pool;
  pool.ranges.name = row.text(0);
  pool.ranges.addressFirst = static_cast<std::uint32_t>(row.number(1));
  pool.ranges.addressLast = static_cast<std::uint32_t>(row.number(2));
  pool.ranges.addressStep = static_cast<std::uint32_t>(row.number(3));
  pool.ranges.serialFirst = row.text(4);
  pool.ranges.serialLast = row.text(5);
  pool.size = static_cast<std::uint64_t>(row.number(6));
  pool.nextIndex = static_cast<std::uint64_t>(row.number(7));
  return pool;
}

// The pool named `name`, nothing when there is none; `problem` says why when it cannot be read.
std::optional<StoredPool> readPool(sqlite3* database, const std::string& name, std::string& problem) {
  Statement select(database, std::string("SELECT ") + kPoolColumns + " FROM pools WHERE name = ?1");
  if (!select) {
    problem = lastError(database);
    return std::nullopt;
  }
  select.bind(1, name);
  const int status = select.step();
  if (status != SQLITE_ROW) {
    if (status != SQLITE_DONE) problem = lastError(database);
    return std::nullopt;
  }
  return poolOf(select);
}

// Sets `overlap` to why `ranges` may not join the pools there are, if it may not: empty, or the
// database's error.
std::string overlapWithPools(sqlite3* database, const PoolRanges& ranges, std::string& overlap) {
  Statement select(database, std::string("SELECT ") + kPoolColumns + " FROM pools ORDER BY name");
  if (!select) return lastError(database);
  int status = SQLITE_ROW;
  while (overlap.empty() && (status = select.step()) == SQLITE_ROW)
    overlap = poolOverlapMessage(ranges, poolOf(select).ranges);
  return status == SQLITE_ROW || status == SQLITE_DONE ? std::string() : lastError(database);
}

// Runs `sql` with `text`s bound as ?1, ?2, ... and `numbers` after them: empty, or the error.
std::string change(sqlite3* database, const std::string& sql, std::initializer_list<std::string_view> texts,
                   std::initializer_list<std::int64_t> numbers = {}) {
  Statement statement(database, sql);
  if (!statement) return lastError(database);
  // The count runs on from the texts into the numbers: with four texts, the first number is ?5.
  // The SQL has to number its parameters in that order, not in the order of its columns.
  int index = 0;
  for (const std::string_view text : texts) statement.bind(++index, text);
  for (const std::int64_t number : numbers) statement.bind(++index, number);
  return statement.step() == SQLITE_DONE ? std::string() : lastError(database);
}

// The pool's open reservations, as entries taken and not finished.
std::string unfinishedOf(sqlite3* database, const StoredPool& pool, std::vector<PoolEntry>& entries) {
  std::vector<OpenReservation> open;
  if (std::string problem = findOpenReservations(database, pool.ranges.name, open); !problem.empty())
    return problem;
  for (const OpenReservation& reservation : open) {
    PoolEntry entry;
    const std::optional<std::uint64_t> index = poolIndex(pool.ranges, reservation.identity.address1);
    entry.identity = {index.value_or(0), reservation.identity.address1, reservation.identity.serialNumber};
    entry.state = IdentityState::taken;
    entry.station = reservation.station;
    entry.time = reservation.time;
    entry.reservation = reservation.id;
    entries.push_back(std::move(entry));
  }
  return {};
}

// The identities of `pool` in `state`, oldest first: by the time they were taken or finished.
std::string entriesIn(sqlite3* database, const StoredPool& pool, IdentityState state,
                      std::vector<PoolEntry>& entries) {
  // idx settles the order of entries with the same second in their time.
  Statement select(database,
                   "SELECT idx, station, time FROM pool_identities WHERE pool = ?1 AND state = ?2 "
                   "ORDER BY time, idx");
  if (!select) return lastError(database);
  select.bind(1, pool.ranges.name);
  select.bind(2, identityStateName(state));
  int status = SQLITE_ROW;
  while ((status = select.step()) == SQLITE_ROW) {
    PoolEntry entry;
    // The row keeps only the index; the identity itself is worked out again from the pool's
    // ranges.
    entry.identity = poolIdentity(pool.ranges, static_cast<std::uint64_t>(select.number(0)));
    entry.state = state;
    entry.station = select.text(1);
    entry.time = select.text(2);
    entries.push_back(std::move(entry));
  }
  return status == SQLITE_DONE ? std::string() : lastError(database);
}

std::string countsOf(sqlite3* database, PoolReport& report) {
  Statement select(database, "SELECT state, COUNT(*) FROM pool_identities WHERE pool = ?1 GROUP BY state");
  if (!select) return lastError(database);
  select.bind(1, report.ranges.name);
  int status = SQLITE_ROW;
  while ((status = select.step()) == SQLITE_ROW) {
    const std::string state = select.text(0);
    const auto count = static_cast<std::uint64_t>(select.number(1));
    if (state == identityStateName(IdentityState::taken)) report.taken = count;
    if (state == identityStateName(IdentityState::written)) report.written = count;
    if (state == identityStateName(IdentityState::spoiled)) report.spoiled = count;
    if (state == identityStateName(IdentityState::usedElsewhere)) report.usedElsewhere = count;
  }
  return status == SQLITE_DONE ? std::string() : lastError(database);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// The lowest identity given back, else the next never taken; nothing when the pool is used up.
std::optional<std::uint64_t> nextFree(sqlite3* database, const StoredPool& pool, std::string& problem) {
  // The state spelled out, not bound: the index of identities given back holds only theirs.
  Statement returned(database, "SELECT MIN(idx) FROM pool_identities WHERE pool = ?1 AND state = '" +
                                   std::string(kReturnedState) + "'");
  if (!returned) {
    problem = lastError(database);
    return std::nullopt;
  }
  returned.bind(1, pool.ranges.name);
  if (returned.step() != SQLITE_ROW) {
    problem = lastError(database);
    return std::nullopt;
  }
  if (!returned.isNull(0)) return static_cast<std::uint64_t>(returned.number(0));
  std::int64_t fresh = 0;
  {
    // Identities set aside earlier in this transaction have moved next_index on.
    Statement next(database, "SELECT next_index FROM pools WHERE name = ?1");
    if (!next) {
      problem = lastError(database);
      return std::nullopt;
    }
    next.bind(1, pool.ranges.name);
    if (next.step() != SQLITE_ROW) {
      problem = lastError(database);
      return std::nullopt;
    }
    fresh = next.number(0);
  }
  if (static_cast<std::uint64_t>(fresh) >= pool.size) return std::nullopt;
  return static_cast<std::uint64_t>(fresh);
}

// Puts identity `index` of `pool` in `state`: the row of one given back changes, one never taken
// gets its row and moves next_index on.
std::string markIdentity(sqlite3* database, const StoredPool& pool, std::uint64_t index, IdentityState state,
                         const std::string& station, const std::string& now) {
  const std::string name(identityStateName(state));
  const auto at = static_cast<std::int64_t>(index);
  std::string why = change(
      database, "UPDATE pool_identities SET state = ?1, station = ?2, time = ?3 WHERE pool = ?4 AND idx = ?5",
      {name, station, now, pool.ranges.name}, {at});
  if (!why.empty() || sqlite3_changes(database) > 0) return why;
  why = change(database,
               "INSERT INTO pool_identities (pool, state, station, time, idx) VALUES (?1, ?2, ?3, ?4, ?5)",
               {pool.ranges.name, name, station, now}, {at});
  if (!why.empty()) return why;
  return change(database, "UPDATE pools SET next_index = next_index + 1 WHERE name = ?1", {pool.ranges.name});
}

}  // namespace

PoolResult createPool(sqlite3* database, const std::string& logName, const PoolRanges& ranges) {
  if (const std::vector<std::string> problems = poolRangeProblems(ranges); !problems.empty())
    return {false, joined(problems)};
  std::string refusal;
  // BEGIN IMMEDIATE: no other pool is made between the look at the pools there are and the insert.
  const std::string problem = inTransaction(database, "BEGIN IMMEDIATE", [&]() -> std::string {
    std::string why;
    if (readPool(database, ranges.name, why)) refusal = poolExistsMessage(ranges.name);
    if (why.empty() && refusal.empty()) why = overlapWithPools(database, ranges, refusal);
    if (!why.empty() || !refusal.empty()) return why.empty() ? refusal : why;
    Statement insert(database, std::string("INSERT INTO pools (") + kPoolColumns +
                                   ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)");
    if (!insert) return lastError(database);
    insert.bind(1, ranges.name);
    insert.bind(2, std::int64_t{ranges.addressFirst});
    insert.bind(3, std::int64_t{ranges.addressLast});
    insert.bind(4, std::int64_t{ranges.addressStep});
    insert.bind(5, ranges.serialFirst);
    insert.bind(6, ranges.serialLast);
    insert.bind(7, static_cast<std::int64_t>(poolSize(ranges)));
    return insert.step() == SQLITE_DONE ? std::string() : lastError(database);
  });
  if (problem.empty()) return {true, {}};
  return {false, problem == refusal ? refusal : logName + ": " + problem};
}

PoolReport showPool(sqlite3* database, int version, const std::string& logName, const std::string& pool) {
  PoolReport report;
  // One read transaction: the counts and the lists agree with one another.
  const std::string problem = inTransaction(database, "BEGIN", [&]() -> std::string {
    std::string why;
    const std::optional<StoredPool> stored = readPool(database, pool, why);
    if (!stored) return why;
    report.ranges = stored->ranges;
    report.size = stored->size;
    if (why = countsOf(database, report); !why.empty()) return why;
    // A layout before reservations knows the identities taken only by their state.
    why = version >= kSchemaVersion ? unfinishedOf(database, *stored, report.unfinished)
                                    : entriesIn(database, *stored, IdentityState::taken, report.unfinished);
    if (!why.empty()) return why;
    if (why = entriesIn(database, *stored, IdentityState::spoiled, report.spoiledEntries); !why.empty())
      return why;
    return entriesIn(database, *stored, IdentityState::usedElsewhere, report.usedElsewhereEntries);
  });
  if (!problem.empty()) {
    report = {};
    report.message = logName + ": " + problem;
  } else if (report.ranges.name.empty()) {
    report.message = noPoolMessage(pool);
  } else {
    report.ok = true;
    report.free = report.size - report.written - report.spoiled - report.taken - report.usedElsewhere;
  }
  return report;
}

PoolNames listPools(sqlite3* database, const std::string& logName) {
  PoolNames names;
  Statement select(database, "SELECT name FROM pools ORDER BY name");
  // Starting from an error sends a statement that could not be prepared through the same exit as a
  // failed read.
  int status = SQLITE_ERROR;
  if (select) {
    while ((status = select.step()) == SQLITE_ROW) names.names.push_back(select.text(0));
  }
  if (status != SQLITE_DONE) return {false, logName + ": " + lastError(database), {}};
  names.ok = true;
  return names;
}

TakeResult takeIdentity(sqlite3* database, const std::string& logName, const std::string& pool,
                        const std::string& station) {
  TakeResult result;
  // BEGIN IMMEDIATE holds the database's one write lock from the start: no other taker, of this
  // process or another, reads the same free identity before this one has marked it taken.
  const std::string problem = inTransaction(database, "BEGIN IMMEDIATE", [&]() -> std::string {
    std::string why;
    const std::optional<StoredPool> stored = readPool(database, pool, why);
    if (!stored) {
      result.outcome = TakeResult::Outcome::noPool;
      result.message = noPoolMessage(pool);
      return why;
    }
    const std::string now = utcNow();
    // Each turn sets one identity aside or takes it: the pool runs out before the loop could jam.
    for (;;) {
      std::optional<std::uint64_t> index = nextFree(database, *stored, why);
      if (!why.empty()) return why;
      if (!index) {
        result.outcome = TakeResult::Outcome::usedUp;
        result.message = poolUsedUpMessage(stored->ranges);
        return {};
      }
      const PoolIdentity identity = poolIdentity(stored->ranges, *index);
      const Reservation reservation = reserveIdentity(
          database, {{identity.address1, identity.serialNumber}, station, pool, {}, false}, now);
      if (reservation.outcome == Reservation::Outcome::failed) return reservation.message;
      const bool held = reservation.outcome == Reservation::Outcome::held;
      const IdentityState state = held ? IdentityState::usedElsewhere : IdentityState::taken;
      if (why = markIdentity(database, *stored, *index, state, station, now); !why.empty()) return why;
      if (held) {
        result.warnings.push_back(usedElsewhereWarning(pool, identity, reservation.holders));
        continue;
      }
      result.outcome = TakeResult::Outcome::taken;
      result.identity = identity;
      result.reservation = reservation.id;
      return {};
    }
  });
  if (!problem.empty()) {
    result = {};
    result.message = logName + ": " + problem;
  }
  return result;
}

std::string finishIdentity(sqlite3* database, const std::string& pool, std::uint32_t address1,
                           std::string_view state, const std::string& time) {
  if (pool.empty()) return {};
  std::string problem;
  const std::optional<StoredPool> stored = readPool(database, pool, problem);
  if (!stored) return problem;
  const std::optional<std::uint64_t> index = poolIndex(stored->ranges, address1);
  if (!index) return {};
  return change(
      database,
      "UPDATE pool_identities SET state = ?1, time = ?2 WHERE pool = ?3 AND state = ?4 AND idx = ?5",
      {state, time, pool, identityStateName(IdentityState::taken)}, {static_cast<std::int64_t>(*index)});
}

}  // namespace pager::sqlite
