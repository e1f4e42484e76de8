#pragma once
// The SQLite log's records table: a record kept, read back by its number, and the records a
// filter keeps, one row at a time.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

#include "log/ProgrammingLog.h"

namespace pager::sqlite {

// Within a write transaction of the caller's: inserts `record`, and sets `id` to its number.
// Empty, or the database's error.
std::string insertRecord(sqlite3* database, const LogRecord& record, std::int64_t& id);
// The record numbered `id`; nothing, with `problem` set when the database failed, when there is none.
std::optional<LogRecord> findRecord(sqlite3* database, int version, std::int64_t id, std::string& problem);

// `version` is the database's schema version: a log opened to read only may be older than this
// pagerprog, and its records lack the later columns, which read as their defaults.
LogStatus eachRecord(sqlite3* database, int version, const LogFilter& filter, const RecordVisitor& visit);
std::optional<std::uint64_t> countRecords(sqlite3* database, const LogFilter& filter);

}  // namespace pager::sqlite
