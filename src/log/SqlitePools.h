#pragma once
// Identity pools in the SQLite log's tables, `pools` and `pool_identities`. Each call is one
// transaction of its own, except finishIdentity, which belongs to the insert of its record.

#include <sqlite3.h>

#include <string>

#include "log/IdentityPool.h"
#include "log/ProgrammingLog.h"

namespace pager::sqlite {

// The pools' tables, as the layout of schema version 3 made them.
extern const char* const kCreatePoolTables;

// A failure of the database is said after `logName`, the log as messages name it.
PoolResult createPool(sqlite3* database, const std::string& logName, const PoolRanges& ranges);
PoolReport showPool(sqlite3* database, const std::string& logName, const std::string& pool);
PoolNames listPools(sqlite3* database, const std::string& logName);
TakeResult takeIdentity(sqlite3* database, const std::string& logName, const std::string& pool,
                        const std::string& station);

// Within the transaction that inserts `record`: a WRITE's record with a pool moves its identity
// from taken to what the WRITE left it (finishedStateName). An identity not taken, in a pool or at
// an address 1 the log does not know, stays as it is. Empty, or the database's error.
std::string finishIdentity(sqlite3* database, const LogRecord& record);

}  // namespace pager::sqlite
