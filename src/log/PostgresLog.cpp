#include "log/PostgresLog.h"

#include <endian.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "image/CodePage.h"

namespace pager {

namespace {

// A station whose connection has just failed tries again no sooner than this, as the SQLite log
// does: a series would otherwise wait out a connection time-out for every pager.
constexpr auto kRetry = std::chrono::seconds(5);

// The one a station takes around making or migrating the tables, so that two stations opening a
// new database at once do not both make them: "pagerlog" in ASCII.
constexpr std::int64_t kSchemaLockKey = 0x70616765726c6f67;

// Every text of a record is kept as bytes (bytea), as the station had it: a file name in any
// encoding, a serial number read from a pager that holds anything. A text column would refuse
// such a record, and a record the database refuses would hold up every record set aside behind
// it. bytea compares byte by byte, so times sort as the SQLite log sorts them. The pools' texts
// are the program's own (names, digits, stations, times) and stay text.
constexpr const char* kCreateTables =
    "CREATE TABLE records (id BIGSERIAL PRIMARY KEY, time BYTEA NOT NULL, host BYTEA NOT NULL, "
    "\"user\" BYTEA NOT NULL, port BYTEA NOT NULL, kind BYTEA NOT NULL, outcome BYTEA NOT NULL, "
    "address1 BIGINT NOT NULL, address2 BIGINT NOT NULL, address3 BIGINT NOT NULL, "
    "address4 BIGINT NOT NULL, address5 BIGINT NOT NULL, address6 BIGINT NOT NULL, "
    "address7 BIGINT NOT NULL, address8 BIGINT NOT NULL, serial BYTEA NOT NULL, sha256 BYTEA NOT NULL, "
    "source BYTEA NOT NULL, backup BYTEA NOT NULL, pool BYTEA NOT NULL DEFAULT '', "
    "header_begun BOOLEAN NOT NULL DEFAULT FALSE);"
    "CREATE INDEX records_time ON records (time, id);"
    "CREATE INDEX records_serial ON records (serial);"
    "CREATE TABLE pools (name TEXT PRIMARY KEY, address_first BIGINT NOT NULL, "
    "address_last BIGINT NOT NULL, address_step BIGINT NOT NULL, serial_first TEXT NOT NULL, "
    "serial_last TEXT NOT NULL, size BIGINT NOT NULL, next_index BIGINT NOT NULL);"
    "CREATE TABLE pool_identities (pool TEXT NOT NULL REFERENCES pools (name), idx BIGINT NOT NULL, "
    "state TEXT NOT NULL CHECK (state IN ('taken', 'written', 'spoiled', 'returned')), "
    "station TEXT NOT NULL, time TEXT NOT NULL, PRIMARY KEY (pool, idx));"
    // A take looks for the lowest identity given back among every one the pool handed out.
    "CREATE INDEX pool_identities_returned ON pool_identities (pool, idx) WHERE state = 'returned'";

// Step N takes a database of version N - 1 to version N; a new layout adds a step at the end.
constexpr const char* kMigrationSteps[] = {kCreateTables};
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrationSteps));

constexpr const char* kColumns =
    "time, host, \"user\", port, kind, outcome, address1, address2, address3, address4, address5, "
    "address6, address7, address8, serial, sha256, source, backup, pool, header_begun";

constexpr const char* kPoolColumns = "address_first, address_last, address_step, serial_first, serial_last";

// Connection settings the URI (or, for the time-out, PGCONNECT_TIMEOUT) may change: a station whose
// network or server has gone learns it within seconds, not after the system's TCP time-outs of
// minutes, so that it can set its record aside and go on.
struct Default {
  const char* keyword;
  const char* value;
  const char* variable;  // the environment variable that gives it instead, if any
};
constexpr Default kConnectionDefaults[] = {
    {"connect_timeout", "5", "PGCONNECT_TIMEOUT"}, {"keepalives_idle", "10", nullptr},
    {"keepalives_interval", "5", nullptr},         {"keepalives_count", "3", nullptr},
    {"tcp_user_timeout", "15000", nullptr},        {"fallback_application_name", "pagerprog", nullptr},
};

// A take waits for another station's take of the same pool, which is short; a station that stops
// amid a transaction (a frozen process, a cut cable) must not hold every other station's takes
// until TCP gives up on it.
constexpr const char* kSessionSettings =
    "SET lock_timeout = '10s'; SET idle_in_transaction_session_timeout = '30s'";

constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kTextOid = 25;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The parameters of one statement, always bound, never spliced into its text. Texts and bytes go
// in binary form, so that no byte (a NUL included) is cut or changed on the way.
class Params {
 public:
  Params& bytes(std::string_view value) { return add(std::string(value), kByteaOid, 1); }
  Params& text(std::string_view value) { return add(std::string(value), kTextOid, 1); }
  Params& number(std::int64_t value) { return add(std::to_string(value), kInt8Oid, 0); }

  Result execute(PGconn* connection, const std::string& sql) const {
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const std::string& value : values_) {
      values.push_back(value.data());
      lengths.push_back(static_cast<int>(value.size()));
    }
    // Results in binary form too: bytes as they are, numbers in network order.
    return Result(PQexecParams(connection, sql.c_str(), static_cast<int>(values_.size()), types_.data(),
                               values.data(), lengths.data(), formats_.data(), 1),
                  PQclear);
  }

 private:
  Params& add(std::string value, Oid type, int format) {
    values_.push_back(std::move(value));
    types_.push_back(type);
    formats_.push_back(format);
    return *this;
  }

  std::vector<std::string> values_;
  std::vector<Oid> types_;
  std::vector<int> formats_;
};

Result execute(PGconn* connection, const std::string& sql) { return Params().execute(connection, sql); }

bool succeeded(const Result& result) {
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// libpq's messages end in a newline and run on over an indented line or two.
std::string oneLine(std::string_view message) {
  std::string line;
  for (const char c : message) {
    if (c != '\n' && c != '\t') {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string problemOf(PGconn* connection, const Result& result) {
  if (const char* primary = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY)) return primary;
  return oneLine(PQerrorMessage(connection));
}

std::string bytesAt(const Result& result, int row, int column) {
  return std::string(PQgetvalue(result.get(), row, column),
                     static_cast<std::size_t>(PQgetlength(result.get(), row, column)));
}

// An integer or a boolean column in binary form: big-endian, of its own width.
std::uint64_t numberAt(const Result& result, int row, int column) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(result.get(), row, column));
  std::uint64_t number = 0;
  for (int i = 0; i < PQgetlength(result.get(), row, column); ++i) number = number << 8 | bytes[i];
  return number;
}

// What a text column can hold: well-formed UTF-8 without NUL.
bool storableText(std::string_view text) {
  return wellFormedUtf8Length(text) == text.size() && text.find('\0') == std::string_view::npos;
}

struct Attempt {
  std::string problem;      // empty when committed
  bool committing = false;  // the failure came at COMMIT: the transaction may have been kept
  bool lost = false;        // ... and the connection with it
};

Attempt transaction(PGconn* connection, const std::function<std::string(PGconn*)>& work) {
  Attempt attempt;
  if (const Result begin = execute(connection, "BEGIN"); !succeeded(begin)) {
    attempt.problem = problemOf(connection, begin);
  } else if (attempt.problem = work(connection); attempt.problem.empty()) {
    attempt.committing = true;
    const Result commit = execute(connection, "COMMIT");
    if (succeeded(commit)) return attempt;
    attempt.problem = problemOf(connection, commit);
  }
  // libpq tells of a connection the server has closed only at the statement after the one that
  // found it closed: one that can still end the transaction is sound.
  attempt.lost = !succeeded(execute(connection, "ROLLBACK"));
  return attempt;
}

std::string migrate(PGconn* connection) {
  if (const Result lock =
          Params().number(kSchemaLockKey).execute(connection, "SELECT pg_advisory_xact_lock($1)");
      !succeeded(lock))
    return problemOf(connection, lock);
  // A station whose role may not create tables still opens a database made by another.
  const Result exists = execute(connection, "SELECT to_regclass('schema_version') IS NOT NULL");
  if (!succeeded(exists)) return problemOf(connection, exists);
  if (numberAt(exists, 0, 0) == 0) {
    if (const Result made = execute(connection, "CREATE TABLE schema_version (version BIGINT NOT NULL)");
        !succeeded(made))
      return problemOf(connection, made);
  }
  const Result read = execute(connection, "SELECT version FROM schema_version");
  if (!succeeded(read)) return problemOf(connection, read);
  const std::int64_t version =
      PQntuples(read.get()) > 0 ? static_cast<std::int64_t>(numberAt(read, 0, 0)) : 0;
  if (version > kSchemaVersion)
    return "made by a newer pagerprog (schema version " + std::to_string(version) + ")";
  for (std::int64_t step = version; step < kSchemaVersion; ++step) {
    // Several statements at once, which only the simple query protocol takes; none has a parameter.
    const Result done(PQexec(connection, kMigrationSteps[step]), PQclear);
    if (!succeeded(done)) return problemOf(connection, done);
  }
  if (version != kSchemaVersion) {
    if (const Result cleared = execute(connection, "DELETE FROM schema_version"); !succeeded(cleared))
      return problemOf(connection, cleared);
    if (const Result set =
            Params().number(kSchemaVersion).execute(connection, "INSERT INTO schema_version VALUES ($1)");
        !succeeded(set))
      return problemOf(connection, set);
  }
  return {};
}

// The pool of `name` from the first columns of a row: kPoolColumns in their order.
PoolRanges poolRangesAt(const Result& result, int row, const std::string& name) {
  PoolRanges ranges;
  ranges.name = name;
  ranges.addressFirst = static_cast<std::uint32_t>(numberAt(result, row, 0));
  ranges.addressLast = static_cast<std::uint32_t>(numberAt(result, row, 1));
  ranges.addressStep = static_cast<std::uint32_t>(numberAt(result, row, 2));
  ranges.serialFirst = bytesAt(result, row, 3);
  ranges.serialLast = bytesAt(result, row, 4);
  return ranges;
}

// A WRITE that took its identity from a pool finishes it: written once verified, spoiled when the
// pager may hold it, back in the pool otherwise. Only an identity still taken changes, so that a
// record sent twice (a pending file whose commit was cut off) changes nothing the second time.
std::string finishIdentity(PGconn* connection, const LogRecord& record) {
  // A pool's name and times are text; a record whose are not can name no pool.
  if (record.kind != TransferKind::write || record.pool.empty() || !storableText(record.pool) ||
      !storableText(record.time))
    return {};
  const Result pool =
      Params()
          .text(record.pool)
          .execute(connection, std::string("SELECT ") + kPoolColumns + " FROM pools WHERE name = $1");
  if (!succeeded(pool)) return problemOf(connection, pool);
  if (PQntuples(pool.get()) == 0) return {};
  const std::optional<std::uint64_t> index = poolIndex(poolRangesAt(pool, 0, record.pool), record.address[0]);
  if (!index) return {};
  const Result finished =
      Params()
          .text(record.pool)
          .number(static_cast<std::int64_t>(*index))
          .text(finishedStateName(record.outcome, record.headerBegun))
          .text(record.time)
          .text(identityStateName(IdentityState::taken))
          .execute(
              connection,
              "UPDATE pool_identities SET state = $3, time = $4 WHERE pool = $1 AND idx = $2 AND state = $5");
  return succeeded(finished) ? std::string() : problemOf(connection, finished);
}

std::string insertRecord(PGconn* connection, const LogRecord& record) {
  Params params;
  params.bytes(record.time)
      .bytes(record.host)
      .bytes(record.user)
      .bytes(record.port)
      .bytes(kindName(record.kind))
      .bytes(record.outcome);
  for (const std::uint32_t address : record.address) params.number(address);
  params.bytes(record.serialNumber)
      .bytes(record.imageSha256)
      .bytes(record.source)
      .bytes(record.backup)
      .bytes(record.pool)
      .number(record.headerBegun ? 1 : 0);
  const Result inserted = params.execute(
      connection, std::string("INSERT INTO records (") + kColumns +
                      ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, "
                      "$18, $19, $20::BIGINT <> 0)");
  if (!succeeded(inserted)) return problemOf(connection, inserted);
  return finishIdentity(connection, record);
}

LogRecord recordAt(const Result& result, int row) {
  LogRecord record;
  record.time = bytesAt(result, row, 0);
  record.host = bytesAt(result, row, 1);
  record.user = bytesAt(result, row, 2);
  record.port = bytesAt(result, row, 3);
  record.kind = bytesAt(result, row, 4) == "READ" ? TransferKind::read : TransferKind::write;
  record.outcome = bytesAt(result, row, 5);
  for (std::size_t i = 0; i < record.address.size(); ++i)
    record.address[i] = static_cast<std::uint32_t>(numberAt(result, row, 6 + static_cast<int>(i)));
  record.serialNumber = bytesAt(result, row, 14);
  record.imageSha256 = bytesAt(result, row, 15);
  record.source = bytesAt(result, row, 16);
  record.backup = bytesAt(result, row, 17);
  record.pool = bytesAt(result, row, 18);
  record.headerBegun = numberAt(result, row, 19) != 0;
  return record;
}

// The URI as messages may show it: without the password of its user part or its parameters.
std::string withoutPassword(std::string_view uri) {
  const std::size_t start = uri.find("://") + 3;
  const std::size_t end = std::min(uri.find_first_of("/?", start), uri.size());
  std::string shown(uri.substr(0, start));
  const std::string_view authority = uri.substr(start, end - start);
  const std::size_t at = authority.find('@');
  if (at == std::string_view::npos) {
    shown += authority;
  } else {
    // "user:password@host" shows as "user@host".
    shown += authority.substr(0, std::min(authority.find(':'), at));
    shown += authority.substr(at);
  }
  const std::size_t query = uri.find('?', end);
  shown += uri.substr(end, std::min(query, uri.size()) - end);
  if (query == std::string_view::npos) return shown;
  char separator = '?';
  for (std::size_t from = query + 1; from <= uri.size();) {
    const std::size_t to = std::min(uri.find('&', from), uri.size());
    const std::string_view parameter = uri.substr(from, to - from);
    if (parameter.substr(0, parameter.find('=')) != "password") {
      shown += separator;
      shown += parameter;
      separator = '&';
    }
    from = to + 1;
  }
  return shown;
}

// Why `uri` cannot be used as it stands, "" when it can.
std::string uriRefusal(const std::string& uri) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
  if (options == nullptr) {
    std::string problem = error != nullptr ? oneLine(error) : "not a PostgreSQL URI";
    PQfreemem(error);
    return problem;
  }
  bool password = false;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option)
    password = password || (std::string_view(option->keyword) == "password" && option->val != nullptr);
  PQconninfoFree(options);
  return password ? "a password does not belong in the URI, where others can see it: put it in ~/.pgpass, "
                    "in PGPASSWORD or in a service file"
                  : "";
}

}  // namespace

PostgresLog::PostgresLog(const std::string& uri, LogAccess)
    : uri_(uri),
      name_(withoutPassword(uri)),
      refusal_(uriRefusal(uri)),
      pending_({fallbackPendingLogPath(name_)}) {
  const std::lock_guard lock(mutex_);
  connect();
}

PostgresLog::~PostgresLog() { PQfinish(connection_); }

bool PostgresLog::connect() {
  if (!refusal_.empty()) {
    openProblem_ = name_ + ": " + refusal_;
    return false;
  }
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (const Default& setting : kConnectionDefaults) {
    if (setting.variable != nullptr && std::getenv(setting.variable) != nullptr) continue;
    keywords.push_back(setting.keyword);
    values.push_back(setting.value);
  }
  // Last, so that what the URI says wins over the defaults before it.
  keywords.insert(keywords.end(), {"dbname", nullptr});
  values.insert(values.end(), {uri_.c_str(), nullptr});
  PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 1);
  std::string problem;
  if (PQstatus(connection) != CONNECTION_OK) {
    problem = oneLine(PQerrorMessage(connection));
  } else if (const Result set(PQexec(connection, kSessionSettings), PQclear); !succeeded(set)) {
    problem = problemOf(connection, set);
  } else {
    problem = transaction(connection, migrate).problem;
  }
  if (problem.empty()) {
    problem = pending_.addTo([connection](const std::vector<LogRecord>& records) {
      return transaction(connection,
                         [&records](PGconn* on) {
                           for (const LogRecord& record : records) {
                             if (std::string problem = insertRecord(on, record); !problem.empty())
                               return problem;
                           }
                           return std::string();
                         })
          .problem;
    });
  }
  if (!problem.empty()) {
    lastAttempt_ = std::chrono::steady_clock::now();
    PQfinish(connection);
    openProblem_ = name_ + ": " + problem;
    return false;
  }
  connection_ = connection;
  openProblem_.clear();
  return true;
}

std::string PostgresLog::run(const Work& work) {
  bool reused = connection_ != nullptr;
  if (!reused && (std::chrono::steady_clock::now() - lastAttempt_ < kRetry || !connect()))
    return openProblem_;
  for (;;) {
    const Attempt attempt = transaction(connection_, work);
    if (attempt.problem.empty()) return {};
    if (!attempt.lost) return name_ + ": " + attempt.problem;
    PQfinish(connection_);
    connection_ = nullptr;
    lastAttempt_ = std::chrono::steady_clock::now();
    openProblem_ = name_ + ": " + attempt.problem;
    // A connection the server or the network closed while it lay idle (overnight, say) fails at
    // its first statement: one fresh connection tries again at once, unless the transaction may
    // have been kept already.
    if (!reused || attempt.committing) return openProblem_;
    reused = false;
    if (!connect()) return openProblem_;
  }
}

std::string PostgresLog::record(const LogRecord& record) {
  const std::lock_guard lock(mutex_);
  const std::string problem = run([&record](PGconn* connection) { return insertRecord(connection, record); });
  return problem.empty() ? problem : pending_.setAside(record, problem);
}

LogQueryResult PostgresLog::query(const LogFilter& filter) {
  const std::lock_guard lock(mutex_);
  LogQueryResult result;
  std::string sql = std::string("SELECT ") + kColumns + " FROM records WHERE TRUE";
  Params params;
  int count = 0;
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
  if (filter.address) {
    sql += " AND " + next() +
           " IN (address1, address2, address3, address4, address5, address6, address7, address8)";
    params.number(*filter.address);
  }
  if (filter.ok) sql += *filter.ok ? " AND outcome LIKE '% OK!!!'" : " AND outcome NOT LIKE '% OK!!!'";
  sql += " ORDER BY time, id";
  const std::string problem = run([&](PGconn* connection) {
    result.records.clear();
    const Result rows = params.execute(connection, sql);
    if (!succeeded(rows)) return problemOf(connection, rows);
    for (int row = 0; row < PQntuples(rows.get()); ++row) result.records.push_back(recordAt(rows, row));
    return std::string();
  });
  result.ok = problem.empty();
  result.message = problem;
  if (!result.ok) result.records.clear();
  return result;
}

PoolResult PostgresLog::createPool(const PoolRanges& ranges) {
  if (const std::vector<std::string> problems = poolRangeProblems(ranges); !problems.empty()) {
    std::string message;
    for (const std::string& problem : problems) message += (message.empty() ? "" : "\n") + problem;
    return {false, message};
  }
  const std::lock_guard lock(mutex_);
  bool made = false;
  const std::string problem = run([&](PGconn* connection) {
    const Result inserted =
        Params()
            .text(ranges.name)
            .number(ranges.addressFirst)
            .number(ranges.addressLast)
            .number(ranges.addressStep)
            .text(ranges.serialFirst)
            .text(ranges.serialLast)
            .number(static_cast<std::int64_t>(poolSize(ranges)))
            .execute(connection, std::string("INSERT INTO pools (name, ") + kPoolColumns +
                                     ", size, next_index) VALUES ($1, $2, $3, $4, $5, $6, $7, 0) "
                                     "ON CONFLICT (name) DO NOTHING");
    if (!succeeded(inserted)) return problemOf(connection, inserted);
    made = std::string_view(PQcmdTuples(inserted.get())) == "1";
    return std::string();
  });
  if (!problem.empty()) return {false, problem};
  if (!made) return {false, poolExistsMessage(ranges.name)};
  return {true, {}};
}

PoolReport PostgresLog::showPool(const std::string& name) {
  const std::lock_guard lock(mutex_);
  PoolReport report;
  bool found = false;
  const std::string problem = run([&](PGconn* connection) {
    report = PoolReport();
    // One view of the pool, however many stations take from it meanwhile.
    if (const Result isolated = execute(connection, "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
        !succeeded(isolated))
      return problemOf(connection, isolated);
    const Result pool = Params().text(name).execute(
        connection, std::string("SELECT ") + kPoolColumns + ", size FROM pools WHERE name = $1");
    if (!succeeded(pool)) return problemOf(connection, pool);
    found = PQntuples(pool.get()) > 0;
    if (!found) return std::string();
    report.ranges = poolRangesAt(pool, 0, name);
    report.size = numberAt(pool, 0, 5);
    // Every identity not free, oldest first: by the time it was taken or finished.
    const Result entries =
        Params()
            .text(name)
            .text(kReturnedState)
            .execute(connection,
                     "SELECT idx, state, station, time FROM pool_identities WHERE pool = $1 AND state <> $2 "
                     "ORDER BY time COLLATE \"C\", idx");
    if (!succeeded(entries)) return problemOf(connection, entries);
    for (int row = 0; row < PQntuples(entries.get()); ++row) {
      PoolEntry entry;
      entry.identity = poolIdentity(report.ranges, numberAt(entries, row, 0));
      entry.station = bytesAt(entries, row, 2);
      entry.time = bytesAt(entries, row, 3);
      const std::string state = bytesAt(entries, row, 1);
      if (state == identityStateName(IdentityState::written)) {
        ++report.written;
      } else if (state == identityStateName(IdentityState::spoiled)) {
        entry.state = IdentityState::spoiled;
        ++report.spoiled;
        report.spoiledEntries.push_back(std::move(entry));
      } else {
        ++report.taken;
        report.unfinished.push_back(std::move(entry));
      }
    }
    return std::string();
  });
  if (!problem.empty()) {
    report = PoolReport();
    report.message = problem;
    return report;
  }
  if (!found) {
    report.message = noPoolMessage(name);
    return report;
  }
  report.free = report.size - report.written - report.spoiled - report.taken;
  report.ok = true;
  return report;
}

PoolNames PostgresLog::listPools() {
  const std::lock_guard lock(mutex_);
  PoolNames names;
  const std::string problem = run([&names](PGconn* connection) {
    names.names.clear();
    const Result rows = execute(connection, "SELECT name FROM pools ORDER BY name COLLATE \"C\"");
    if (!succeeded(rows)) return problemOf(connection, rows);
    for (int row = 0; row < PQntuples(rows.get()); ++row) names.names.push_back(bytesAt(rows, row, 0));
    return std::string();
  });
  names.ok = problem.empty();
  names.message = problem;
  if (!names.ok) names.names.clear();
  return names;
}

TakeResult PostgresLog::takeIdentity(const std::string& pool, const std::string& station) {
  const std::lock_guard lock(mutex_);
  TakeResult take;
  const std::string problem = run([&](PGconn* connection) {
    take = TakeResult();
    // The pool's row, locked until this transaction ends, is what makes a take safe against every
    // other station's: their takes of this pool wait for it, takes of other pools do not. Not a
    // sequence, which lives outside transactions: a number drawn by a station that then failed or
    // died would be gone without a record, and a sequence cannot hand out again an identity that
    // came back.
    const Result locked = Params().text(pool).execute(
        connection,
        std::string("SELECT ") + kPoolColumns + ", size, next_index FROM pools WHERE name = $1 FOR UPDATE");
    if (!succeeded(locked)) return problemOf(connection, locked);
    if (PQntuples(locked.get()) == 0) {
      take.outcome = TakeResult::Outcome::noPool;
      take.message = noPoolMessage(pool);
      return std::string();
    }
    const PoolRanges ranges = poolRangesAt(locked, 0, pool);
    const std::uint64_t size = numberAt(locked, 0, 5);
    const std::uint64_t next = numberAt(locked, 0, 6);
    const Result returned =
        Params()
            .text(pool)
            .text(kReturnedState)
            .execute(connection,
                     "SELECT idx FROM pool_identities WHERE pool = $1 AND state = $2 ORDER BY idx LIMIT 1");
    if (!succeeded(returned)) return problemOf(connection, returned);
    std::uint64_t index = next;
    const char* sql = nullptr;
    if (PQntuples(returned.get()) > 0) {
      index = numberAt(returned, 0, 0);
      sql = "UPDATE pool_identities SET state = $5, station = $3, time = $4 WHERE pool = $1 AND idx = $2";
    } else if (next < size) {
      sql = "INSERT INTO pool_identities (pool, idx, station, time, state) VALUES ($1, $2, $3, $4, $5)";
      if (const Result advanced = Params().text(pool).execute(
              connection, "UPDATE pools SET next_index = next_index + 1 WHERE name = $1");
          !succeeded(advanced))
        return problemOf(connection, advanced);
    } else {
      take.outcome = TakeResult::Outcome::usedUp;
      take.message = poolUsedUpMessage(ranges);
      return std::string();
    }
    const Result marked = Params()
                              .text(pool)
                              .number(static_cast<std::int64_t>(index))
                              .text(station)
                              .text(utcNow())
                              .text(identityStateName(IdentityState::taken))
                              .execute(connection, sql);
    if (!succeeded(marked)) return problemOf(connection, marked);
    take.outcome = TakeResult::Outcome::taken;
    take.identity = poolIdentity(ranges, index);
    return std::string();
  });
  if (!problem.empty()) return {TakeResult::Outcome::failed, {}, 0, {}, problem};
  return take;
}

}  // namespace pager
