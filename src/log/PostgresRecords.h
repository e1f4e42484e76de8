#pragma once
// The PostgreSQL log's records table: a record kept, read back by its number, and the records a
// filter keeps, a batch at a time.

#include <libpq-fe.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager::postgres {

// Within a transaction: inserts `record`, and sets `id` to its number. Empty, or the error.
std::string insertRecord(PGconn* connection, const LogRecord& record, std::int64_t& id);
// The record numbered `id`; nothing, with `problem` set when the database failed, when there is none.
std::optional<LogRecord> findRecord(PGconn* connection, std::int64_t id, std::string& problem);
// The records numbered `ids`, in one query, added to `records` by their number. Empty, or the error.
std::string findRecords(PGconn* connection, const std::vector<std::int64_t>& ids,
                        std::map<std::int64_t, LogRecord>& records);

// Within a transaction: visits the records `filter` keeps through a cursor, a batch at a time,
// counting them in `visited`, in a database of schema `version` (a log opened to read only may be
// older than this pagerprog). Empty, or the error.
std::string eachRecord(PGconn* connection, int version, const LogFilter& filter, const RecordVisitor& visit,
                       std::uint64_t& visited);
// How many records the filter keeps, its page ignored. Empty, or the error.
std::string countRecords(PGconn* connection, const LogFilter& filter, std::uint64_t& count);

}  // namespace pager::postgres
