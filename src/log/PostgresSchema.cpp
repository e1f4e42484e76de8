#include "log/PostgresSchema.h"

#include <iterator>

#include "log/PostgresStatement.h"

namespace pager::postgres {

namespace {

// The one a station takes around making or migrating the tables, so that two stations opening a
// new database at once do not both make them: "pagerlog" in ASCII.
constexpr std::int64_t kSchemaLockKey = 0x70616765726c6f67;

// Every text of a record is kept as bytes (bytea), as the station had it: a file name in any
// encoding, a serial number read from a pager that holds anything. A text column would refuse
// such a record, and a record the database refuses would hold up every record set aside behind
// it. bytea compares byte by byte, so times sort as the SQLite log sorts them. The pools' texts
// are the program's own (names, digits, stations, times) and stay text.
constexpr const char* kCreateTables =
    "CREATE TABLE records (id BIGSERIAL PRIMARY KEY, time BYTEA NOT NULL, host BYTEA NOT NULL, "
    "\"user\" BYTEA NOT NULL, port BYTEA NOT NULL, kind BYTEA NOT NULL, outcome BYTEA NOT NULL, "
    "address1 BIGINT NOT NULL, address2 BIGINT NOT NULL, address3 BIGINT NOT NULL, "
    "address4 BIGINT NOT NULL, address5 BIGINT NOT NULL, address6 BIGINT NOT NULL, "
    "address7 BIGINT NOT NULL, address8 BIGINT NOT NULL, serial BYTEA NOT NULL, sha256 BYTEA NOT NULL, "
    "source BYTEA NOT NULL, backup BYTEA NOT NULL, pool BYTEA NOT NULL DEFAULT '', "
    "header_begun BOOLEAN NOT NULL DEFAULT FALSE);"
    "CREATE INDEX records_time ON records (time, id);"
    "CREATE INDEX records_serial ON records (serial);"
    "CREATE TABLE pools (name TEXT PRIMARY KEY, address_first BIGINT NOT NULL, "
    "address_last BIGINT NOT NULL, address_step BIGINT NOT NULL, serial_first TEXT NOT NULL, "
    "serial_last TEXT NOT NULL, size BIGINT NOT NULL, next_index BIGINT NOT NULL);"
    "CREATE TABLE pool_identities (pool TEXT NOT NULL REFERENCES pools (name), idx BIGINT NOT NULL, "
    "state TEXT NOT NULL CHECK (state IN ('taken', 'written', 'spoiled', 'returned')), "
    "station TEXT NOT NULL, time TEXT NOT NULL, PRIMARY KEY (pool, idx));"
    // A take looks for the lowest identity given back among every one the pool handed out.
    "CREATE INDEX pool_identities_returned ON pool_identities (pool, idx) WHERE state = 'returned'";

// The identities in use and their reservations, filled from the WRITEs logged so far: written by a
// verified one, spoiled by one that failed after its header page began (its pager may hold the
// identity), the latest record of each value winning (a later verified WRITE, and where records
// already broke the rule, a later pager); the index that finds a pager's address 1 among the
// records, and a pool identity's state of one used elsewhere.
constexpr const char* kIdentityTables =
    "ALTER TABLE records ADD COLUMN reservation BIGINT NOT NULL DEFAULT 0, "
    "ADD COLUMN duplicate_allowed BOOLEAN NOT NULL DEFAULT FALSE;"
    "CREATE INDEX records_address1 ON records (address1);"
    "CREATE TABLE reservations (id BIGSERIAL PRIMARY KEY, address1 BIGINT NOT NULL, serial BYTEA NOT NULL, "
    "station TEXT NOT NULL, time TEXT NOT NULL, pool TEXT NOT NULL, open BOOLEAN NOT NULL DEFAULT TRUE, "
    "allow_duplicate BOOLEAN NOT NULL DEFAULT FALSE, ended_by BIGINT);"
    "CREATE INDEX reservations_open ON reservations (id) WHERE open;"
    "CREATE INDEX reservations_open_by_pool ON reservations (pool, id) WHERE open;"
    "CREATE TABLE identities (part TEXT NOT NULL, value BYTEA NOT NULL, state TEXT NOT NULL, "
    "address1 BIGINT NOT NULL, serial BYTEA NOT NULL, reservation BIGINT, record BIGINT, "
    "PRIMARY KEY (part, value));"
    "CREATE INDEX identities_reservation ON identities (reservation) WHERE reservation IS NOT NULL;"
    "ALTER TABLE pool_identities DROP CONSTRAINT pool_identities_state_check, ADD CONSTRAINT "
    "pool_identities_state_check CHECK (state IN ('taken', 'written', 'spoiled', 'returned', 'used "
    "elsewhere'));"
    "INSERT INTO identities (part, value, state, address1, serial, record) "
    "SELECT DISTINCT ON (address1) 'address1', convert_to(address1::TEXT, 'UTF8'), "
    "CASE WHEN outcome = 'Write OK!!!'::BYTEA THEN 'written' ELSE 'spoiled' END, address1, serial, id "
    "FROM records WHERE kind = 'WRITE'::BYTEA AND (outcome = 'Write OK!!!'::BYTEA OR header_begun) AND "
    "address1 <> 0 "
    "ORDER BY address1, id DESC;"
    "INSERT INTO identities (part, value, state, address1, serial, record) "
    "SELECT DISTINCT ON (serial) 'serial', serial, CASE WHEN outcome = 'Write OK!!!'::BYTEA THEN 'written' "
    "ELSE 'spoiled' END, address1, serial, id "
    "FROM records WHERE kind = 'WRITE'::BYTEA AND (outcome = 'Write OK!!!'::BYTEA OR header_begun) AND "
    "serial <> ''::BYTEA "
    "ORDER BY serial, id DESC";

// Step N takes a database of version N - 1 to version N; a new layout adds a step at the end.
constexpr const char* kMigrationSteps[] = {kCreateTables, kIdentityTables};
static_assert(std::size(kMigrationSteps) == kSchemaVersion);

}  // namespace

std::string readVersion(PGconn* connection, int& version) {
  version = 0;
  const Result exists = execute(connection, "SELECT to_regclass('schema_version') IS NOT NULL");
  if (!succeeded(exists)) return problemOf(connection, exists);
  if (numberAt(exists, 0, 0) == 0) return {};
  const Result read = execute(connection, "SELECT version FROM schema_version");
  if (!succeeded(read)) return problemOf(connection, read);
  if (PQntuples(read.get()) > 0) version = static_cast<int>(numberAt(read, 0, 0));
  return version > kSchemaVersion ? newerSchemaMessage(version) : std::string();
}

std::string newerSchemaMessage(int version) {
  return "made by a newer pagerprog (schema version " + std::to_string(version) + ")";
}

std::string migrate(PGconn* connection) {
  if (const Result lock =
          Params().number(kSchemaLockKey).execute(connection, "SELECT pg_advisory_xact_lock($1)");
      !succeeded(lock))
    return problemOf(connection, lock);
  // A station whose role may not create tables still opens a database made by another.
  const Result exists = execute(connection, "SELECT to_regclass('schema_version') IS NOT NULL");
  if (!succeeded(exists)) return problemOf(connection, exists);
  if (numberAt(exists, 0, 0) == 0) {
    if (const Result made = execute(connection, "CREATE TABLE schema_version (version BIGINT NOT NULL)");
        !succeeded(made))
      return problemOf(connection, made);
  }
  const Result read = execute(connection, "SELECT version FROM schema_version");
  if (!succeeded(read)) return problemOf(connection, read);
  const std::int64_t version =
      PQntuples(read.get()) > 0 ? static_cast<std::int64_t>(numberAt(read, 0, 0)) : 0;
  if (version > kSchemaVersion) return newerSchemaMessage(version);
  for (std::int64_t step = version; step < kSchemaVersion; ++step) {
    // Several statements at once, which only the simple query protocol takes; none has a parameter.
    const Result done(PQexec(connection, kMigrationSteps[step]), PQclear);
    if (!succeeded(done)) return problemOf(connection, done);
  }
  if (version != kSchemaVersion) {
    if (const Result cleared = execute(connection, "DELETE FROM schema_version"); !succeeded(cleared))
      return problemOf(connection, cleared);
    if (const Result set =
            Params().number(kSchemaVersion).execute(connection, "INSERT INTO schema_version VALUES ($1)");
        !succeeded(set))
      return problemOf(connection, set);
  }
  return {};
}

}  // namespace pager::postgres
