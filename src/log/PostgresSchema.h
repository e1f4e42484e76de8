#pragma once
// The layout of the PostgreSQL log's tables, and the steps that bring an older database up to it.

#include <libpq-fe.h>

#include <string>

namespace pager::postgres {

inline constexpr int kSchemaVersion = 2;

// Within a transaction: makes or migrates the tables, under a lock that lets one station at a time
// do so. Empty, or why not.
std::string migrate(PGconn* connection);
// The database's layout as it stands, for a log opened to read only: 0 for none yet. Empty, or why
// it cannot be read (a newer layout among the reasons).
std::string readVersion(PGconn* connection, int& version);
std::string newerSchemaMessage(int version);

}  // namespace pager::postgres
