#pragma once
// The layout of the SQLite log's tables, and the steps that bring an older log up to it.

#include <sqlite3.h>

#include <optional>
#include <string>

namespace pager::sqlite {

// The layout this pagerprog makes and reads best.
inline constexpr int kSchemaVersion = 4;

// Brings the database up to kSchemaVersion in one transaction: false, with `problem` set, when it
// cannot (a newer layout, a database that cannot be written).
bool migrate(sqlite3* database, std::string& problem);
// The database's layout as it stands, for a log opened to read only; nothing, with `problem` set,
// when it cannot be read.
std::optional<int> schemaVersion(sqlite3* database, std::string& problem);
// "made by a newer pagerprog (schema version N)"
std::string newerSchemaMessage(int version);

}  // namespace pager::sqlite
