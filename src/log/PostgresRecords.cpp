/*
 * Turns log records into rows of the records table and rows back into records. Reads by number and
 * reads by filter share one column list and one row reader, so the order of columns in the SQL,
 * the order of bound parameters and the positions read from a row have to change together. A
 * filter becomes numbered SQL conditions plus their parameters, which the visiting and counting
 * queries both use. Errors come back as text for the caller, whose transaction also bounds the
 * life of the cursor.
 */
#include "log/PostgresRecords.h"

#include "log/PostgresSchema.h"
#include "log/PostgresStatement.h"

namespace pager::postgres {

namespace {

// insertRecord binds its values in this order, $1 to $22, so a column added here needs a
// placeholder and a bound value at the same place.
constexpr const char* kColumns =
    "time, host, \"user\", port, kind, outcome, address1, address2, address3, address4, address5, "
    "address6, address7, address8, serial, sha256, source, backup, pool, header_begun, reservation, "
    "duplicate_allowed";

// What a record is read from, its number first, in a database of `version`: the columns the first
// layout lacked read as their defaults.
std::string selectedColumns(int version) {
  // Either way a row has 23 columns, so recordAt finds reservation at 21 and duplicate_allowed at
  // 22 whatever the layout.
  return std::string(
             "id, time, host, \"user\", port, kind, outcome, address1, address2, address3, address4, "
             "address5, address6, address7, address8, serial, sha256, source, backup, pool, header_begun, ") +
         (version >= 2 ? "reservation, duplicate_allowed" : "0::BIGINT, FALSE");
}

// Rows fetched at once from a cursor: memory stays small however large the log.
constexpr int kBatch = 500;

// A record from a row of selectedColumns.
LogRecord recordAt(const Result& result, int row) {
  LogRecord record;
  record.id = static_cast<std::int64_t>(numberAt(result, row, 0));
  record.time = bytesAt(result, row, 1);
  record.host = bytesAt(result, row, 2);
  record.user = bytesAt(result, row, 3);
  record.port = bytesAt(result, row, 4);
  // A kind this program does not know reads as a write, so that the record is still returned.
  record.kind = transferKindNamed(bytesAt(result, row, 5)).value_or(TransferKind::write);
  record.outcome = bytesAt(result, row, 6);
  // The addresses follow outcome: address1 is column 7, address8 is column 14, and the serial
  // comes next at 15.
  for (std::size_t i = 0; i < record.address.size(); ++i)
    record.address[i] = static_cast<std::uint32_t>(numberAt(result, row, 7 + static_cast<int>(i)));
  record.serialNumber = bytesAt(result, row, 15);
  record.imageSha256 = bytesAt(result, row, 16);
  record.source = bytesAt(result, row, 17);
  record.backup = bytesAt(result, row, 18);
  record.pool = bytesAt(result, row, 19);
  record.headerBegun = numberAt(result, row, 20) != 0;
  record.reservation = static_cast<std::int64_t>(numberAt(result, row, 21));
  record.duplicateAllowed = numberAt(result, row, 22) != 0;
  return record;
}

// The conditions of `filter` after "WHERE TRUE", their parameters added to `params`; with `paged`,
// its page too.
std::string conditions(const LogFilter& filter, bool paged, Params& params) {
  std::string sql;
  int count = 0;
  // Each placeholder must be followed by exactly one value added to params, which must arrive
  // empty because the count starts at 0. With only since and pool set, they become $1 and $2.
  const auto next = [&count] { return "$" + std::to_string(++count); };
  if (filter.since) {
    sql += " AND time >= " + next();
    params.bytes(*filter.since);
  }
  if (filter.until) {
    sql += " AND time <= " + next();
    params.bytes(*filter.until);
  }
  if (filter.serialNumber) {
    sql += " AND serial = " + next();
    params.bytes(*filter.serialNumber);
  }
  if (filter.serialPart) {
    sql += " AND position(" + next() + " IN serial) > 0";
    params.bytes(*filter.serialPart);
  }
  if (filter.address) {
    sql += " AND " + next() +
           " IN (address1, address2, address3, address4, address5, address6, address7, address8)";
    params.number(*filter.address);
  }
  // A test page has no system's message to be OK or not.
  if (filter.ok)
    sql += *filter.ok ? " AND outcome LIKE '% OK!!!'"
                      : " AND outcome NOT LIKE '% OK!!!' AND kind <> 'PAGE'::BYTEA";
  if (filter.kind) {
    sql += " AND kind = " + next();
    params.bytes(kindName(*filter.kind));
  }
  if (filter.pool) {
    sql += " AND pool = " + next();
    params.bytes(*filter.pool);
  }
  // Records come in the order of their time, and of their number within one second: a page goes
  // on after the last record of the one before it, found by its number.
  if (paged && filter.afterId) {
    // Comparing the pair keeps records of the same second apart: newest first after number 7,
    // number 6 of that second follows and number 8 does not. If no record has the number, the
    // comparison is null and the page is empty.
    sql += std::string(" AND (time, id) ") + (filter.newestFirst ? "<" : ">") +
           " (SELECT time, id FROM records WHERE id = " + next() + ")";
    params.number(*filter.afterId);
  }
  // A count stops here, since ordering by columns that are not grouped is an error in an aggregate
  // query.
  if (!paged) return sql;
  sql += filter.newestFirst ? " ORDER BY time DESC, id DESC" : " ORDER BY time, id";
  if (filter.limit) {
    sql += " LIMIT " + next();
    params.number(static_cast<std::int64_t>(*filter.limit));
  }
  return sql;
}

}  // namespace

std::string insertRecord(PGconn* connection, const LogRecord& record, std::int64_t& id) {
  Params params;
  params.bytes(record.time)
      .bytes(record.host)
      .bytes(record.user)
      .bytes(record.port)
      .bytes(kindName(record.kind))
      .bytes(record.outcome);
  // These fill $7 to $14, between outcome and serial.
  for (const std::uint32_t address : record.address) params.number(address);
  params.bytes(record.serialNumber)
      .bytes(record.imageSha256)
      .bytes(record.source)
      .bytes(record.backup)
      .bytes(record.pool)
      .flag(record.headerBegun)
      .number(record.reservation)
      .flag(record.duplicateAllowed);
  const Result inserted = params.execute(
      connection, std::string("INSERT INTO records (") + kColumns +
                      ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, "
                      "$18, $19, $20, $21, $22) RETURNING id");
  if (!succeeded(inserted)) return problemOf(connection, inserted);
  id = static_cast<std::int64_t>(numberAt(inserted, 0, 0));
  return {};
}

// When no row matches, problem stays as it was, so pass it in empty to tell a missing record from
// a failed query. The columns asked for are those of the current schema version.
std::optional<LogRecord> findRecord(PGconn* connection, std::int64_t id, std::string& problem) {
  const Result found = Params().number(id).execute(
      connection, "SELECT " + selectedColumns(kSchemaVersion) + " FROM records WHERE id = $1");
  if (!succeeded(found)) {
    problem = problemOf(connection, found);
    return std::nullopt;
  }
  if (PQntuples(found.get()) == 0) return std::nullopt;
  return recordAt(found, 0);
}

std::string findRecords(PGconn* connection, const std::vector<std::int64_t>& ids,
                        std::map<std::int64_t, LogRecord>& records) {
  const Result found = Params().numberArray(ids).execute(
      connection, "SELECT " + selectedColumns(kSchemaVersion) + " FROM records WHERE id = ANY ($1)");
  if (!succeeded(found)) return problemOf(connection, found);
  for (int row = 0; row < PQntuples(found.get()); ++row) {
    LogRecord record = recordAt(found, row);
    // A number already in the map keeps its entry, and one with no row gets none.
    records.emplace(record.id, std::move(record));
  }
  return {};
}

std::string eachRecord(PGconn* connection, int version, const LogFilter& filter, const RecordVisitor& visit,
                       std::uint64_t& visited) {
  Params params;
  // The cursor is left open until the transaction ends, so a second call in the same transaction
  // would fail on its name.
  const std::string sql = "DECLARE records_read NO SCROLL CURSOR FOR SELECT " + selectedColumns(version) +
                          " FROM records WHERE TRUE" + conditions(filter, true, params);
  if (std::string problem = run(connection, params, sql); !problem.empty()) return problem;
  for (;;) {
    const Result batch =
        execute(connection, "FETCH FORWARD " + std::to_string(kBatch) + " FROM records_read");
    if (!succeeded(batch)) return problemOf(connection, batch);
    const int rows = PQntuples(batch.get());
    for (int row = 0; row < rows; ++row) {
      ++visited;
      // A visitor that returns false ends the read without an error, and the record it stopped at
      // is already counted.
      if (!visit(recordAt(batch, row))) return {};
    }
    // A short batch is the last one. With exactly 1000 records, the third fetch returns no rows
    // and ends the loop.
    if (rows < kBatch) return {};
  }
}

std::string countRecords(PGconn* connection, const LogFilter& filter, std::uint64_t& count) {
  Params params;
  // The conditions use only columns the first layout already had, so no version is needed here.
  const std::string sql = "SELECT COUNT(*) FROM records WHERE TRUE" + conditions(filter, false, params);
  const Result counted = params.execute(connection, sql);
  if (!succeeded(counted)) return problemOf(connection, counted);
  count = numberAt(counted, 0, 0);
  return {};
}

}  // namespace pager::postgres
