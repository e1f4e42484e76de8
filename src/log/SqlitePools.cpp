/*
 * Stores identity pools in two tables and moves their identities between states. A pool's row
 * holds its ranges and the index of the first identity never taken; an identity gets a row of its
 * own when it is first taken, and that row is updated from then on. takeIdentity marks an identity
 * as taken, and finishIdentity later moves it on according to the outcome of the write, which may
 * make it available again. These functions work on the caller's connection; finishIdentity opens
 * no transaction and relies on the one its caller has begun.
 */
#include "log/SqlitePools.h"

#include <optional>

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

// The pool named `name`, nothing when there is none; `problem` says why when it cannot be read.
std::optional<StoredPool> readPool(sqlite3* database, const std::string& name, std::string& problem) {
  Statement select(database,
                   "SELECT address_first, address_last, address_step, serial_first, serial_last, size, "
                   "next_index FROM pools WHERE name = ?1");
  if (!select) {
    problem = lastError(database);
    return std::nullopt;
  }
  select.bind(1, name);
  const int status = select.step();
  if (status != SQLITE_ROW) {
    // `problem` is left alone when the query simply finds no row, which is how callers tell a
    // missing pool from a failed read.
    if (status != SQLITE_DONE) problem = lastError(database);
    return std::nullopt;
  }
  StoredPool pool;
  pool.ranges.name = name;
  pool.ranges.addressFirst = static_cast<std::uint32_t>(select.number(0));
  pool.ranges.addressLast = static_cast<std::uint32_t>(select.number(1));
  pool.ranges.addressStep = static_cast<std::uint32_t>(select.number(2));
  pool.ranges.serialFirst = select.text(3);
  pool.ranges.serialLast = select.text(4);
  pool.size = static_cast<std::uint64_t>(select.number(5));
  pool.nextIndex = static_cast<std::uint64_t>(select.number(6));
  return pool;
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
  // A state without identities yields no row, and its count in the report stays as it was.
  // Returned identities match none of the three states below, so they end up in the free count of
  // showPool.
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
  }
  return status == SQLITE_DONE ? std::string() : lastError(database);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

PoolResult createPool(sqlite3* database, const std::string& logName, const PoolRanges& ranges) {
  // Unusable ranges are turned down before the database is touched, with all their problems in one
  // message, one to a line.
  if (const std::vector<std::string> problems = poolRangeProblems(ranges); !problems.empty())
    return {false, joined(problems)};
  Statement insert(database,
                   "INSERT INTO pools (name, address_first, address_last, address_step, serial_first, "
                   "serial_last, size, next_index) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)");
  if (!insert) return {false, logName + ": " + lastError(database)};
  insert.bind(1, ranges.name);
  insert.bind(2, std::int64_t{ranges.addressFirst});
  insert.bind(3, std::int64_t{ranges.addressLast});
  insert.bind(4, std::int64_t{ranges.addressStep});
  insert.bind(5, ranges.serialFirst);
  insert.bind(6, ranges.serialLast);
  insert.bind(7, static_cast<std::int64_t>(poolSize(ranges)));
  if (insert.step() == SQLITE_DONE) return {true, {}};
  // The name is the primary key, so this code means that the pool already exists; the insert
  // itself makes the test, with no gap between looking and adding in which another process could
  // create it.
  if (sqlite3_extended_errcode(database) == SQLITE_CONSTRAINT_PRIMARYKEY)
    return {false, poolExistsMessage(ranges.name)};
  return {false, logName + ": " + lastError(database)};
}

PoolReport showPool(sqlite3* database, const std::string& logName, const std::string& pool) {
  PoolReport report;
  // One read transaction: the counts and the lists agree with one another.
  const std::string problem = inTransaction(database, "BEGIN", [&]() -> std::string {
    std::string why;
    const std::optional<StoredPool> stored = readPool(database, pool, why);
    // For a missing pool `why` is empty, so the transaction ends without an error and the name
    // left empty in the report's ranges selects the "no pool" message below.
    if (!stored) return why;
    report.ranges = stored->ranges;
    report.size = stored->size;
    if (why = countsOf(database, report); !why.empty()) return why;
    if (why = entriesIn(database, *stored, IdentityState::taken, report.unfinished); !why.empty()) return why;
    return entriesIn(database, *stored, IdentityState::spoiled, report.spoiledEntries);
  });
  if (!problem.empty()) {
    report = {};
    report.message = logName + ": " + problem;
  } else if (report.ranges.name.empty()) {
    report.message = noPoolMessage(pool);
  } else {
    report.ok = true;
    // Covers both the identities never taken and those given back: of 100 with 40 written, 3
    // spoiled and 2 taken, 55 are free.
    report.free = report.size - report.written - report.spoiled - report.taken;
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
    // Reached for a missing pool and for a failed read alike; in the second case `why` is not
    // empty and the result set here is replaced after the transaction.
    if (!stored) {
      result.outcome = TakeResult::Outcome::noPool;
      result.message = noPoolMessage(pool);
      return why;
    }
    // MIN without GROUP BY answers with exactly one row, whose value is NULL when nothing was
    // returned. So a missing row is an error, and isNull tells whether there is an index to reuse.
    Statement returned(database, "SELECT MIN(idx) FROM pool_identities WHERE pool = ?1 AND state = ?2");
    if (!returned) return lastError(database);
    returned.bind(1, pool);
    returned.bind(2, kReturnedState);
    if (returned.step() != SQLITE_ROW) return lastError(database);
    const std::string taken(identityStateName(IdentityState::taken));
    const std::string now = utcNow();
    std::uint64_t index = 0;
    if (!returned.isNull(0)) {
      index = static_cast<std::uint64_t>(returned.number(0));
      // The identity already has its row, so state, station and time are overwritten and
      // next_index stays where it is.
      why = change(
          database,
          "UPDATE pool_identities SET state = ?1, station = ?2, time = ?3 WHERE pool = ?4 AND idx = ?5",
          {taken, station, now, pool}, {static_cast<std::int64_t>(index)});
    } else if (stored->nextIndex < stored->size) {
      // With size 10 and nextIndex 3, index 3 gets a new row and next_index becomes 4. Once
      // nextIndex equals size, and nothing has been returned, the pool is used up.
      index = stored->nextIndex;
      why =
          change(database,
                 "INSERT INTO pool_identities (pool, state, station, time, idx) VALUES (?1, ?2, ?3, ?4, ?5)",
                 {pool, taken, station, now}, {static_cast<std::int64_t>(index)});
      if (why.empty())
        why = change(database, "UPDATE pools SET next_index = next_index + 1 WHERE name = ?1", {pool});
    } else {
      // Being used up is an answer and not a failure: the empty string returned here keeps the
      // outcome and message from being cleared below.
      result.outcome = TakeResult::Outcome::usedUp;
      result.message = poolUsedUpMessage(stored->ranges);
      return {};
    }
    if (!why.empty()) return why;
    result.outcome = TakeResult::Outcome::taken;
    result.identity = poolIdentity(stored->ranges, index);
    return {};
  });
  if (!problem.empty()) {
    // The transaction can still fail after the outcome was set to taken, for instance at its
    // commit. Clearing the result keeps an identity from being handed out that the database does
    // not hold as taken.
    result = {};
    result.message = logName + ": " + problem;
  }
  return result;
}

std::string finishIdentity(sqlite3* database, const LogRecord& record) {
  // Reads and writes without a pool have no identity to finish, and an empty string counts as
  // success.
  if (record.kind != TransferKind::write || record.pool.empty()) return {};
  std::string problem;
  const std::optional<StoredPool> stored = readPool(database, record.pool, problem);
  // A pool that does not exist leaves `problem` empty, so the record is kept all the same.
  if (!stored) return problem;
  // The first address alone locates the identity; one that gives no index in the pool changes
  // nothing there.
  const std::optional<std::uint64_t> index = poolIndex(stored->ranges, record.address[0]);
  if (!index) return {};
  // Only an identity still marked as taken is changed. A second record for one already written
  // matches no row, which is no error, and leaves it written. The time is the record's own, so a
  // record added late from the pending file keeps the time of its transfer.
  return change(
      database,
      "UPDATE pool_identities SET state = ?1, time = ?2 WHERE pool = ?3 AND state = ?4 AND idx = ?5",
      {finishedStateName(record.outcome, record.headerBegun), record.time, record.pool,
       identityStateName(IdentityState::taken)},
      {static_cast<std::int64_t>(*index)});
}

}  // namespace pager::sqlite
