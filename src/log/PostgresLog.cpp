#include "log/PostgresLog.h"

#include <endian.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "log/PostgresIdentities.h"
#include "log/PostgresPools.h"
#include "log/PostgresRecords.h"
#include "log/PostgresSchema.h"
#include "log/PostgresStatement.h"

namespace pager {

namespace {

using postgres::bytesAt;
using postgres::eachRecord;
using postgres::execute;
using postgres::findHoldersOfEach;
using postgres::findOpenReservations;
using postgres::keepRecord;
using postgres::migrate;
using postgres::oneLine;
using postgres::Params;
using postgres::problemOf;
using postgres::readVersion;
using postgres::releaseReservation;
using postgres::reserveIdentity;
using postgres::Result;
using postgres::succeeded;

// A record's identity ends as the WRITE left it.
std::string_view stateAfter(const LogRecord& record) {
  return finishedStateName(record.outcome, record.headerBegun);
}

// A station whose connection has just failed tries again no sooner than this, as the SQLite log
// does: a series would otherwise wait out a connection time-out for every pager.
constexpr auto kRetry = std::chrono::seconds(5);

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

PostgresLog::PostgresLog(const std::string& uri, LogAccess access)
    : uri_(uri),
      access_(access),
      name_(withoutPassword(uri)),
      refusal_(uriRefusal(uri)),
      pending_(access == LogAccess::readOnly ? std::vector<std::filesystem::path>{}
                                             : std::vector{fallbackPendingLogPath(name_)}) {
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
  } else if (access_ == LogAccess::readOnly) {
    // Read as it stands: nothing made, migrated or added, and the server refuses any write.
    problem = postgres::run(connection, Params(), "SET default_transaction_read_only = on");
    if (problem.empty()) problem = readVersion(connection, version_);
  } else {
    problem = transaction(connection, migrate).problem;
    version_ = postgres::kSchemaVersion;
  }
  if (problem.empty()) {
    problem = pending_.addTo([connection](const std::vector<LogRecord>& records) {
      return transaction(connection,
                         [&records](PGconn* on) {
                           for (const LogRecord& record : records) {
                             if (std::string problem = keepRecord(on, record, stateAfter(record));
                                 !problem.empty())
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
  if (access_ == LogAccess::readOnly) return "not recorded (" + name_ + " is open to read only)";
  const std::string problem =
      run([&record](PGconn* connection) { return keepRecord(connection, record, stateAfter(record)); });
  return problem.empty() ? problem : pending_.setAside(record, problem);
}

LogStatus PostgresLog::forEachRecord(const LogFilter& filter, const RecordVisitor& visit) {
  const std::lock_guard lock(mutex_);
  std::uint64_t visited = 0;
  const std::string problem = run([&](PGconn* connection) {
    // Tried again on a fresh connection, the query would show its first records twice.
    if (visited > 0) return std::string("the connection was lost amid the records");
    return eachRecord(connection, version_, filter, visit, visited);
  });
  return {problem.empty(), problem};
}

std::optional<std::uint64_t> PostgresLog::countRecords(const LogFilter& filter) {
  const std::lock_guard lock(mutex_);
  std::uint64_t count = 0;
  const std::string problem =
      run([&](PGconn* connection) { return postgres::countRecords(connection, filter, count); });
  if (!problem.empty()) return std::nullopt;
  return count;
}

PoolResult PostgresLog::createPool(const PoolRanges& ranges) {
  if (const std::vector<std::string> problems = poolRangeProblems(ranges); !problems.empty()) {
    std::string message;
    for (const std::string& problem : problems) message += (message.empty() ? "" : "\n") + problem;
    return {false, message};
  }
  const std::lock_guard lock(mutex_);
  PoolResult result;
  const std::string problem = run([&](PGconn* connection) {
    const std::string why = postgres::createPool(connection, ranges, result);
    // A refused pool leaves nothing to keep.
    return why.empty() && !result.ok ? result.message : why;
  });
  if (!problem.empty() && result.message.empty()) return {false, problem};
  return result;
}

PoolReport PostgresLog::showPool(const std::string& name) {
  const std::lock_guard lock(mutex_);
  PoolReport report;
  if (const std::string problem =
          run([&](PGconn* connection) { return postgres::showPool(connection, version_, name, report); });
      !problem.empty()) {
    report = PoolReport();
    report.message = problem;
  }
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
  const std::string problem =
      run([&](PGconn* connection) { return postgres::takeIdentity(connection, pool, station, take); });
  if (!problem.empty()) return {TakeResult::Outcome::failed, {}, 0, {}, problem};
  return take;
}

Reservation PostgresLog::reserve(const ReservationRequest& request) {
  const std::lock_guard lock(mutex_);
  Reservation reservation;
  const std::string problem = run([&](PGconn* connection) {
    reservation = reserveIdentity(connection, request, utcNow());
    return reservation.message;
  });
  if (!problem.empty()) reservation = {Reservation::Outcome::failed, 0, {}, problem};
  return reservation;
}

LogStatus PostgresLog::holdersOfEach(std::span<const Identity> identities, const HoldersVisitor& found) {
  const std::lock_guard lock(mutex_);
  bool told = false;
  const std::string problem = run([&](PGconn* connection) {
    // Tried again on a fresh connection, the lookups would tell of their first holders twice.
    if (told) return std::string("the connection was lost amid the lookups");
    // One read: every batch sees the log as it stood at one moment, whatever other stations
    // record meanwhile.
    if (std::string why =
            postgres::run(connection, Params(), "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
        !why.empty())
      return why;
    return findHoldersOfEach(connection, identities,
                             [&](std::size_t index, std::vector<IdentityHolder> holders) {
                               told = true;
                               found(index, std::move(holders));
                             });
  });
  return {problem.empty(), problem};
}

ReservationList PostgresLog::openReservations() {
  const std::lock_guard lock(mutex_);
  ReservationList list;
  const std::string problem = run([&](PGconn* connection) {
    list.reservations.clear();
    // A layout before reservations has none.
    return version_ >= postgres::kSchemaVersion
               ? findOpenReservations(connection, std::nullopt, list.reservations)
               : std::string();
  });
  if (!problem.empty()) return {false, problem, {}};
  list.ok = true;
  return list;
}

LogStatus PostgresLog::release(std::int64_t id, bool written, const LogRecord& record) {
  const std::lock_guard lock(mutex_);
  const std::string problem =
      run([&](PGconn* connection) { return releaseReservation(connection, id, written, record); });
  return {problem.empty(), problem};
}

}  // namespace pager
