#pragma once
// The layout of the PostgreSQL log's tables, and the steps that bring an older database up to it.

#include <libpq-fe.h>

#include <string>

namespace pager::postgres {

inline constexpr int kSchemaVersion = 2;

// Within a transaction: makes or migrates the tables, under a lock that lets one station at a time
// do so. Empty, or why not.
std::string migrate(PGconn* connection);

}  // namespace pager::postgres
