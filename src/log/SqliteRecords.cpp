#include "log/SqliteRecords.h"

#include "log/SqliteStatement.h"

namespace pager::sqlite {

namespace {

// The columns a record is stored in, in the order insertRecord binds them.
constexpr const char* kStoredColumns =
    "time, host, user, port, kind, outcome, address1, address2, address3, address4, address5, address6, "
    "address7, address8, serial, sha256, source, backup, pool, header_begun, reservation, duplicate_allowed";

// What a record is read from, its number first, in a database of `version`: a column added later
// reads as its default.
std::string selectedColumns(int version) {
  std::string columns =
      "id, time, host, user, port, kind, outcome, address1, address2, address3, address4, address5, "
      "address6, address7, address8, serial, sha256, source, ";
  columns += version >= 2 ? "backup, " : "'', ";
  columns += version >= 3 ? "pool, header_begun, " : "'', 0, ";
  columns += version >= 4 ? "reservation, duplicate_allowed" : "0, 0";
  return columns;
}

LogRecord readRecord(const Statement& row) {
  LogRecord record;
  record.id = row.number(0);
  record.time = row.text(1);
  record.host = row.text(2);
  record.user = row.text(3);
  record.port = row.text(4);
  record.kind = transferKindNamed(row.text(5)).value_or(TransferKind::write);
  record.outcome = row.text(6);
  for (std::size_t i = 0; i < record.address.size(); ++i)
    record.address[i] = static_cast<std::uint32_t>(row.number(7 + static_cast<int>(i)));
  record.serialNumber = row.text(15);
  record.imageSha256 = row.text(16);
  record.source = row.text(17);
  record.backup = row.text(18);
  record.pool = row.text(19);
  record.headerBegun = row.number(20) != 0;
  record.reservation = row.number(21);
  record.duplicateAllowed = row.number(22) != 0;
  return record;
}

// The conditions of `filter` after "WHERE 1", with its parameters named as bindFilter binds them;
// with `paged`, its page too.
std::string conditions(const LogFilter& filter, bool paged) {
  std::string sql;
  if (filter.since) sql += " AND time >= :since";
  if (filter.until) sql += " AND time <= :until";
  if (filter.serialNumber) sql += " AND serial = :serial";
  if (filter.serialPart) sql += " AND instr(serial, :serialPart) > 0";
  if (filter.address) {
    sql +=
        " AND :address IN (address1, address2, address3, address4, address5, address6, address7, "
        "address8)";
  }
  // A test page has no system's message to be OK or not.
  if (filter.ok)
    sql += *filter.ok ? " AND outcome LIKE '% OK!!!'" : " AND outcome NOT LIKE '% OK!!!' AND kind <> 'PAGE'";
  if (filter.kind) sql += " AND kind = :kind";
  if (filter.pool) sql += " AND pool = :pool";
  // Records come in the order of their time, and of their number within one second: a page goes
  // on after the last record of the one before it, found by its number.
  if (paged && filter.afterId) {
    sql += filter.newestFirst ? " AND (time, id) < (SELECT time, id FROM records WHERE id = :after)"
                              : " AND (time, id) > (SELECT time, id FROM records WHERE id = :after)";
  }
  return sql;
}

void bindFilter(Statement& statement, const LogFilter& filter) {
  const auto bind = [&statement](const char* name, const auto& value) {
    if (const int index = sqlite3_bind_parameter_index(statement.get(), name); index > 0)
      statement.bind(index, value);
  };
  if (filter.since) bind(":since", *filter.since);
  if (filter.until) bind(":until", *filter.until);
  if (filter.serialNumber) bind(":serial", *filter.serialNumber);
  if (filter.serialPart) bind(":serialPart", *filter.serialPart);
  if (filter.address) bind(":address", static_cast<std::int64_t>(*filter.address));
  if (filter.kind) bind(":kind", kindName(*filter.kind));
  if (filter.pool) bind(":pool", *filter.pool);
  if (filter.afterId) bind(":after", *filter.afterId);
  if (filter.limit) bind(":limit", static_cast<std::int64_t>(*filter.limit));
}

}  // namespace

std::string insertRecord(sqlite3* database, const LogRecord& record, std::int64_t& id) {
  Statement insert(database, std::string("INSERT INTO records (") + kStoredColumns +
                                 ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                                 "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22)");
  if (!insert) return lastError(database);
  insert.bind(1, record.time);
  insert.bind(2, record.host);
  insert.bind(3, record.user);
  insert.bind(4, record.port);
  insert.bind(5, kindName(record.kind));
  insert.bind(6, record.outcome);
  for (std::size_t i = 0; i < record.address.size(); ++i)
    insert.bind(7 + static_cast<int>(i), static_cast<std::int64_t>(record.address[i]));
  insert.bind(15, record.serialNumber);
  insert.bind(16, record.imageSha256);
  insert.bind(17, record.source);
  insert.bind(18, record.backup);
  insert.bind(19, record.pool);
  insert.bind(20, std::int64_t{record.headerBegun ? 1 : 0});
  insert.bind(21, record.reservation);
  insert.bind(22, std::int64_t{record.duplicateAllowed ? 1 : 0});
  if (insert.step() != SQLITE_DONE) return lastError(database);
  id = sqlite3_last_insert_rowid(database);
  return {};
}

std::optional<LogRecord> findRecord(sqlite3* database, int version, std::int64_t id, std::string& problem) {
  Statement select(database, "SELECT " + selectedColumns(version) + " FROM records WHERE id = ?1");
  if (!select) {
    problem = lastError(database);
    return std::nullopt;
  }
  select.bind(1, id);
  const int status = select.step();
  if (status == SQLITE_ROW) return readRecord(select);
  if (status != SQLITE_DONE) problem = lastError(database);
  return std::nullopt;
}

LogStatus eachRecord(sqlite3* database, int version, const LogFilter& filter, const RecordVisitor& visit) {
  const char* order = filter.newestFirst ? " ORDER BY time DESC, id DESC" : " ORDER BY time, id";
  std::string sql = "SELECT " + selectedColumns(version) + " FROM records WHERE 1" +
                    conditions(filter, true) + order + (filter.limit ? " LIMIT :limit" : "");
  Statement select(database, sql);
  if (!select) return {false, lastError(database)};
  bindFilter(select, filter);
  int status = SQLITE_ROW;
  while ((status = select.step()) == SQLITE_ROW) {
    if (!visit(readRecord(select))) return {true, {}};
  }
  if (status != SQLITE_DONE) return {false, lastError(database)};
  return {true, {}};
}

std::optional<std::uint64_t> countRecords(sqlite3* database, const LogFilter& filter) {
  Statement select(database, "SELECT COUNT(*) FROM records WHERE 1" + conditions(filter, false));
  if (!select) return std::nullopt;
  bindFilter(select, filter);
  if (select.step() != SQLITE_ROW) return std::nullopt;
  return static_cast<std::uint64_t>(select.number(0));
}

}  // namespace pager::sqlite
