#pragma once
// Identity pools in the PostgreSQL log's tables, `pools` and `pool_identities`. Every call runs
// within a transaction of the caller's; an identity taken is reserved in the same one
// (PostgresIdentities.h).

#include <libpq-fe.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "log/IdentityPool.h"
#include "log/ProgrammingLog.h"

namespace pager::postgres {

// Each returns the database's error, empty when there was none; what the pool says is in the result.
std::string createPool(PGconn* connection, const PoolRanges& ranges, PoolResult& result);
// `version`: the database's schema version, which a log opened to read only may have older.
std::string showPool(PGconn* connection, int version, const std::string& pool, PoolReport& report);
std::string takeIdentity(PGconn* connection, const std::string& pool, const std::string& station,
                         TakeResult& take);

// Within the transaction that inserts a WRITE's record: the identity of `pool` at `address1` moves
// from taken to `state`, what the WRITE left it (finishedStateName). An identity not taken, in a
// pool or at an address 1 the log does not know, stays as it is, so that a record sent twice (a
// pending file whose commit was cut off) changes nothing the second time. Empty, or the error.
std::string finishIdentity(PGconn* connection, const std::string& pool, std::uint32_t address1,
                           std::string_view state, const std::string& time);

}  // namespace pager::postgres
