#pragma once
// Identity pools in the SQLite log's tables, `pools` and `pool_identities`. Each call is one
// transaction of its own, except finishIdentity, which belongs to the insert of its record. An
// identity taken is reserved in the same transaction (SqliteIdentities.h).

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "log/IdentityPool.h"
#include "log/ProgrammingLog.h"

namespace pager::sqlite {

// The pools' tables, as the layout of schema version 3 made them.
extern const char* const kCreatePoolTables;

// A failure of the database is said after `logName`, the log as messages name it.
PoolResult createPool(sqlite3* database, const std::string& logName, const PoolRanges& ranges);
// `version`: the database's schema version, which a log opened to read only may have older.
PoolReport showPool(sqlite3* database, int version, const std::string& logName, const std::string& pool);
PoolNames listPools(sqlite3* database, const std::string& logName);
TakeResult takeIdentity(sqlite3* database, const std::string& logName, const std::string& pool,
                        const std::string& station);

// Within the transaction that inserts a WRITE's record: the identity of `pool` at `address1`
// moves from taken to `state`, what the WRITE left it (finishedStateName). An identity not taken,
// in a pool or at an address 1 the log does not know, stays as it is. Empty, or the database's
// error.
std::string finishIdentity(sqlite3* database, const std::string& pool, std::uint32_t address1,
                           std::string_view state, const std::string& time);

}  // namespace pager::sqlite
