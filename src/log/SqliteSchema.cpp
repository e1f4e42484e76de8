#include "log/SqliteSchema.h"

#include <iterator>

#include "log/SqliteIdentities.h"
#include "log/SqlitePools.h"
#include "log/SqliteStatement.h"

namespace pager::sqlite {

namespace {

constexpr const char* kCreateRecords =
    "CREATE TABLE records (id INTEGER PRIMARY KEY, time TEXT NOT NULL, host TEXT NOT NULL, "
    "user TEXT NOT NULL, port TEXT NOT NULL, kind TEXT NOT NULL, outcome TEXT NOT NULL, "
    "address1 INTEGER NOT NULL, address2 INTEGER NOT NULL, address3 INTEGER NOT NULL, "
    "address4 INTEGER NOT NULL, address5 INTEGER NOT NULL, address6 INTEGER NOT NULL, "
    "address7 INTEGER NOT NULL, address8 INTEGER NOT NULL, serial TEXT NOT NULL, sha256 TEXT NOT NULL, "
    "source TEXT NOT NULL DEFAULT '')";

bool hasColumn(sqlite3* database, const char* table, const char* column) {
  Statement info(database, std::string("PRAGMA table_info(") + table + ")");
  while (info && sqlite3_step(info.get()) == SQLITE_ROW) {
    if (info.text(1) == column) return true;
  }
  return false;
}

bool hasTable(sqlite3* database, const char* table) {
  Statement found(database, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  found.bind(1, std::string_view(table));
  return found && sqlite3_step(found.get()) == SQLITE_ROW;
}

// The first layout kept no source; a database made by it keeps its rows, with an empty source.
bool toVersion1(sqlite3* database, std::string& problem) {
  if (!hasTable(database, "records")) return execute(database, kCreateRecords, problem);
  if (hasColumn(database, "records", "source")) return true;
  return execute(database, "ALTER TABLE records ADD COLUMN source TEXT NOT NULL DEFAULT ''", problem);
}

// Records made before backups were logged had none asked for.
bool toVersion2(sqlite3* database, std::string& problem) {
  return execute(database, "ALTER TABLE records ADD COLUMN backup TEXT NOT NULL DEFAULT ''", problem);
}

// Records made before identity pools came from none, and the pools' own tables.
bool toVersion3(sqlite3* database, std::string& problem) {
  return execute(database,
                 "ALTER TABLE records ADD COLUMN pool TEXT NOT NULL DEFAULT ''; "
                 "ALTER TABLE records ADD COLUMN header_begun INTEGER NOT NULL DEFAULT 0",
                 problem) &&
         execute(database, kCreatePoolTables, problem);
}

// The identities in use and their reservations, filled from the WRITEs logged so far;
// the indexes that let a pager's check find its identity without reading the whole log.
bool toVersion4(sqlite3* database, std::string& problem) {
  return execute(database, identityTables().c_str(), problem);
}

// Step N takes a database of version N - 1 to version N; a new layout adds a step at the end.
using MigrationStep = bool (*)(sqlite3*, std::string&);
constexpr MigrationStep kMigrationSteps[] = {toVersion1, toVersion2, toVersion3, toVersion4};
static_assert(std::size(kMigrationSteps) == kSchemaVersion);

}  // namespace

std::string newerSchemaMessage(int version) {
  return "made by a newer pagerprog (schema version " + std::to_string(version) + ")";
}

std::optional<int> schemaVersion(sqlite3* database, std::string& problem) {
  // The first read of the file: it fails here when the file is no database, or cannot be read.
  Statement any(database, "SELECT COUNT(*) FROM sqlite_master");
  if (!any || any.step() != SQLITE_ROW) {
    problem = lastError(database);
    return std::nullopt;
  }
  if (!hasTable(database, "schema_version")) return 0;
  Statement read(database, "SELECT version FROM schema_version");
  if (!read) {
    problem = lastError(database);
    return std::nullopt;
  }
  const int status = read.step();
  if (status == SQLITE_ROW) return static_cast<int>(read.number(0));
  if (status != SQLITE_DONE) {
    problem = lastError(database);
    return std::nullopt;
  }
  return 0;
}

bool migrate(sqlite3* database, std::string& problem) {
  if (!execute(database, "BEGIN IMMEDIATE", problem)) return false;
  const auto rollBack = [&] {
    std::string ignored;
    execute(database, "ROLLBACK", ignored);
    return false;
  };
  if (!execute(database, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", problem))
    return rollBack();
  int version = 0;
  {
    Statement read(database, "SELECT version FROM schema_version");
    if (read && sqlite3_step(read.get()) == SQLITE_ROW) version = sqlite3_column_int(read.get(), 0);
  }
  if (version > kSchemaVersion) {
    problem = newerSchemaMessage(version);
    return rollBack();
  }
  for (int step = version; step < kSchemaVersion; ++step) {
    if (!kMigrationSteps[step](database, problem)) return rollBack();
  }
  if (version != kSchemaVersion) {
    const std::string set = "DELETE FROM schema_version; INSERT INTO schema_version VALUES (" +
                            std::to_string(kSchemaVersion) + ")";
    if (!execute(database, set.c_str(), problem)) return rollBack();
  }
  return execute(database, "COMMIT", problem) || rollBack();
}

}  // namespace pager::sqlite
