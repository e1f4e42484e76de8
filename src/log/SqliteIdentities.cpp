#include "log/SqliteIdentities.h"

#include "link/TransferObserver.h"
#include "log/IdentityRows.h"
#include "log/SqlitePools.h"
#include "log/SqliteRecords.h"
#include "log/SqliteSchema.h"
#include "log/SqliteStatement.h"

namespace pager::sqlite {

namespace {

// The statement that finds who holds a part, prepared once for as many parts as are looked up.
constexpr const char* kHolderQuery =
    "SELECT i.state, i.address1, i.serial, i.reservation, i.record, r.station, r.time, r.pool "
    "FROM identities i LEFT JOIN reservations r ON r.id = i.reservation "
    "WHERE i.part = ?1 AND i.value = ?2";

// Who holds `part`, by `select` (kHolderQuery's), which is left ready for the next part; nothing
// when it is free or the database failed (`problem` set).
std::optional<IdentityHolder> holderOf(sqlite3* database, Statement& select, int version,
                                       const IdentityPart& part, std::string& problem) {
  select.reset();
  select.bind(1, std::string_view(part.kind));
  select.bind(2, part.value);
  const int status = select.step();
  if (status != SQLITE_ROW) {
    if (status != SQLITE_DONE) problem = lastError(database);
    return std::nullopt;
  }
  IdentityHolder holder;
  const std::string state = select.text(0);
  holder.state = holderState(state);
  holder.identity = {static_cast<std::uint32_t>(select.number(1)), select.text(2)};
  if (holder.state == IdentityHolder::State::reserved) {
    holder.reservation = select.number(3);
    holder.station = select.text(5);
    holder.time = select.text(6);
    holder.pool = select.text(7);
  } else {
    holder.record = findRecord(database, version, select.number(4), problem);
    if (!problem.empty()) return std::nullopt;
  }
  return holder;
}

// Gives `part` to reservation `id`, whoever held it.
std::string takeOver(sqlite3* database, const IdentityPart& part, const Identity& identity, std::int64_t id) {
  Statement update(
      database,
      "UPDATE identities SET state = ?1, address1 = ?2, serial = ?3, reservation = ?4, record = NULL "
      "WHERE part = ?5 AND value = ?6");
  if (!update) return lastError(database);
  update.bind(1, kReservedState);
  update.bind(2, std::int64_t{identity.address1});
  update.bind(3, identity.serialNumber);
  update.bind(4, id);
  update.bind(5, std::string_view(part.kind));
  update.bind(6, part.value);
  return update.step() == SQLITE_DONE ? std::string() : lastError(database);
}

// The parts of the pager itself that its new identity does not keep: it no longer holds them.
std::string forgetOldParts(sqlite3* database, const IdentityHolder& pager) {
  for (const IdentityPart& part : identityParts(pager.identity)) {
    Statement remove(database, "DELETE FROM identities WHERE part = ?1 AND value = ?2 AND record = ?3");
    if (!remove) return lastError(database);
    remove.bind(1, std::string_view(part.kind));
    remove.bind(2, part.value);
    remove.bind(3, pager.record->id);
    if (remove.step() != SQLITE_DONE) return lastError(database);
  }
  return {};
}

// Inserts `part` for reservation `id`; false, without an error, when the primary key refuses it.
bool insertPart(sqlite3* database, const IdentityPart& part, const Identity& identity, std::int64_t id,
                std::string& problem) {
  Statement insert(database,
                   "INSERT INTO identities (part, value, state, address1, serial, reservation) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!insert) {
    problem = lastError(database);
    return false;
  }
  insert.bind(1, std::string_view(part.kind));
  insert.bind(2, part.value);
  insert.bind(3, kReservedState);
  insert.bind(4, std::int64_t{identity.address1});
  insert.bind(5, identity.serialNumber);
  insert.bind(6, id);
  if (insert.step() == SQLITE_DONE) return true;
  if (sqlite3_extended_errcode(database) != SQLITE_CONSTRAINT_PRIMARYKEY) problem = lastError(database);
  return false;
}

std::string insertReservation(sqlite3* database, const ReservationRequest& request, const std::string& now,
                              std::int64_t& id) {
  Statement insert(database,
                   "INSERT INTO reservations (address1, serial, station, time, pool, allow_duplicate) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!insert) return lastError(database);
  insert.bind(1, std::int64_t{request.identity.address1});
  insert.bind(2, request.identity.serialNumber);
  insert.bind(3, request.station);
  insert.bind(4, now);
  insert.bind(5, request.pool);
  insert.bind(6, std::int64_t{request.allowDuplicate ? 1 : 0});
  if (insert.step() != SQLITE_DONE) return lastError(database);
  id = sqlite3_last_insert_rowid(database);
  return {};
}

// The reservation's parts, each inserted, or taken from the pager itself or, when a duplicate is
// allowed, from whoever holds it. Empty, or the database's error; `held` names who keeps one.
std::string claimParts(sqlite3* database, const ReservationRequest& request, std::int64_t id,
                       std::vector<IdentityHolder>& held) {
  std::vector<IdentityHolder> replaced;
  std::string problem;
  for (const IdentityPart& part : identityParts(request.identity)) {
    if (insertPart(database, part, request.identity, id, problem)) continue;
    if (!problem.empty()) return problem;
    Statement select(database, kHolderQuery);
    if (!select) return lastError(database);
    std::optional<IdentityHolder> holder = holderOf(database, select, kSchemaVersion, part, problem);
    if (!holder) return problem.empty() ? lastError(database) : problem;
    if (!isThePagerItself(*holder, request) && !request.allowDuplicate) {
      addHolder(held, std::move(*holder));
      continue;
    }
    if (problem = takeOver(database, part, request.identity, id); !problem.empty()) return problem;
    if (isThePagerItself(*holder, request)) replaced.push_back(std::move(*holder));
  }
  for (const IdentityHolder& pager : replaced)
    if (problem = forgetOldParts(database, pager); !problem.empty()) return problem;
  return {};
}

// A verified WRITE without a reservation: its pager holds its identity, whoever held it before.
std::string markWritten(sqlite3* database, const LogRecord& record, std::int64_t recordId) {
  for (const IdentityPart& part : identityParts({record.address[0], record.serialNumber})) {
    Statement upsert(database,
                     "INSERT INTO identities (part, value, state, address1, serial, record) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (part, value) DO UPDATE SET "
                     "state = excluded.state, address1 = excluded.address1, serial = excluded.serial, "
                     "reservation = NULL, record = excluded.record");
    if (!upsert) return lastError(database);
    upsert.bind(1, std::string_view(part.kind));
    upsert.bind(2, part.value);
    upsert.bind(3, identityStateName(IdentityState::written));
    upsert.bind(4, std::int64_t{record.address[0]});
    upsert.bind(5, record.serialNumber);
    upsert.bind(6, recordId);
    if (upsert.step() != SQLITE_DONE) return lastError(database);
  }
  return {};
}

// The open reservation of `record`: its own, or for a record that names none but a pool (made by a
// face that kept no reservation), the one its pool's take made of its address 1.
EndedReservation openReservationOf(sqlite3* database, const LogRecord& record, std::string& problem) {
  const bool own = record.reservation != 0;
  if (!own && (record.pool.empty() || record.address[0] == 0)) return {};
  Statement select(database,
                   own ? "SELECT id, pool FROM reservations WHERE id = ?1 AND open = 1"
                       : "SELECT r.id, r.pool FROM identities i JOIN reservations r ON r.id = i.reservation "
                         "WHERE i.part = 'address1' AND i.value = ?1 AND r.open = 1 AND r.pool = ?2");
  if (!select) {
    problem = lastError(database);
    return {};
  }
  if (own) {
    select.bind(1, record.reservation);
  } else {
    select.bind(1, std::to_string(record.address[0]));
    select.bind(2, record.pool);
  }
  const int status = select.step();
  if (status == SQLITE_ROW) return {select.number(0), select.text(1)};
  if (status != SQLITE_DONE) problem = lastError(database);
  return {};
}

// Ends open reservation `id` with record `recordId`: its identity rows become `state`, or go
// when it is free again.
std::string endReservation(sqlite3* database, std::int64_t id, std::int64_t recordId,
                           std::string_view state) {
  const bool kept = state != kReturnedState;
  Statement settle(database, kept ? "UPDATE identities SET state = ?1, record = ?2, reservation = NULL "
                                    "WHERE reservation = ?3"
                                  : "DELETE FROM identities WHERE reservation = ?3");
  if (!settle) return lastError(database);
  if (kept) {
    settle.bind(1, state);
    settle.bind(2, recordId);
  }
  settle.bind(3, id);
  if (settle.step() != SQLITE_DONE) return lastError(database);
  Statement close(database, "UPDATE reservations SET open = 0, ended_by = ?1 WHERE id = ?2");
  if (!close) return lastError(database);
  close.bind(1, recordId);
  close.bind(2, id);
  return close.step() == SQLITE_DONE ? std::string() : lastError(database);
}

}  // namespace

std::string identityTables() {
  const std::string ok = "'" + std::string(kWriteOkMessage) + "'";
  // A WRITE that failed after its header page began may have left its identity in its pager,
  // which holds it as spoiled; a later verified WRITE of the value holds it as written. A log whose
  // records already broke the rule gives each value to its latest such WRITE: MAX(id) takes the
  // other columns from the row it picks.
  const std::string holding = "kind = 'WRITE' AND (outcome = " + ok + " OR header_begun = 1)";
  const std::string state = "CASE WHEN outcome = " + ok + " THEN 'written' ELSE 'spoiled' END";
  return "ALTER TABLE records ADD COLUMN reservation INTEGER NOT NULL DEFAULT 0; "
         "ALTER TABLE records ADD COLUMN duplicate_allowed INTEGER NOT NULL DEFAULT 0; "
         "CREATE INDEX records_time ON records (time); "
         "CREATE INDEX records_address1 ON records (address1); "
         "CREATE INDEX records_serial ON records (serial); "
         "CREATE TABLE reservations (id INTEGER PRIMARY KEY, address1 INTEGER NOT NULL, serial TEXT NOT "
         "NULL, "
         "station TEXT NOT NULL, time TEXT NOT NULL, pool TEXT NOT NULL, open INTEGER NOT NULL DEFAULT 1, "
         "allow_duplicate INTEGER NOT NULL DEFAULT 0, ended_by INTEGER); "
         "CREATE INDEX reservations_open ON reservations (id) WHERE open = 1; "
         "CREATE INDEX reservations_open_by_pool ON reservations (pool, id) WHERE open = 1; "
         // A take looks for the lowest identity given back among every one the pool handed out.
         "CREATE INDEX pool_identities_returned ON pool_identities (pool, idx) WHERE state = 'returned'; "
         "CREATE TABLE identities (part TEXT NOT NULL, value TEXT NOT NULL, state TEXT NOT NULL, "
         "address1 INTEGER NOT NULL, serial TEXT NOT NULL, reservation INTEGER, record INTEGER, "
         "PRIMARY KEY (part, value)) WITHOUT ROWID; "
         "CREATE INDEX identities_reservation ON identities (reservation) WHERE reservation IS NOT NULL; "
         "INSERT INTO identities (part, value, state, address1, serial, record) "
         "SELECT 'address1', CAST(address1 AS TEXT), " +
         state + ", address1, serial, MAX(id) FROM records WHERE " + holding +
         " AND address1 <> 0 GROUP BY address1; "
         "INSERT INTO identities (part, value, state, address1, serial, record) "
         "SELECT 'serial', serial, " +
         state + ", address1, serial, MAX(id) FROM records WHERE " + holding +
         " AND serial <> '' GROUP BY serial";
}

Reservation reserveIdentity(sqlite3* database, const ReservationRequest& request, const std::string& now) {
  Reservation reservation;
  std::string problem;
  // A savepoint of its own: a refused reservation leaves nothing in the caller's transaction,
  // which may go on to try another identity.
  if (!execute(database, "SAVEPOINT reserve", problem)) {
    reservation.message = problem;
    return reservation;
  }
  problem = insertReservation(database, request, now, reservation.id);
  if (problem.empty()) problem = claimParts(database, request, reservation.id, reservation.holders);
  if (problem.empty() && reservation.holders.empty()) {
    reservation.outcome = Reservation::Outcome::reserved;
    execute(database, "RELEASE reserve", problem);
    return reservation;
  }
  std::string ignored;
  execute(database, "ROLLBACK TO reserve; RELEASE reserve", ignored);
  reservation.id = 0;
  reservation.outcome = problem.empty() ? Reservation::Outcome::held : Reservation::Outcome::failed;
  reservation.message = problem;
  return reservation;
}

std::string findHoldersOfEach(sqlite3* database, int version, std::span<const Identity> identities,
                              const HoldersVisitor& found) {
  Statement select(database, kHolderQuery);
  if (!select) return lastError(database);
  for (std::size_t index = 0; index < identities.size(); ++index) {
    std::vector<IdentityHolder> holders;
    for (const IdentityPart& part : identityParts(identities[index])) {
      std::string problem;
      std::optional<IdentityHolder> holder = holderOf(database, select, version, part, problem);
      if (!problem.empty()) return problem;
      if (holder) addHolder(holders, std::move(*holder));
    }
    if (!holders.empty()) found(index, std::move(holders));
  }
  return {};
}

std::string findOpenReservations(sqlite3* database, const std::optional<std::string>& pool,
                                 std::vector<OpenReservation>& reservations) {
  Statement select(database, std::string("SELECT id, address1, serial, station, time, pool FROM reservations "
                                         "WHERE open = 1") +
                                 (pool ? " AND pool = ?1" : "") + " ORDER BY id");
  if (!select) return lastError(database);
  if (pool) select.bind(1, *pool);
  int status = SQLITE_ROW;
  while ((status = select.step()) == SQLITE_ROW) {
    reservations.push_back({select.number(0),
                            {static_cast<std::uint32_t>(select.number(1)), select.text(2)},
                            select.text(3),
                            select.text(4),
                            select.text(5)});
  }
  return status == SQLITE_DONE ? std::string() : lastError(database);
}

std::string keepRecord(sqlite3* database, const LogRecord& record, std::string_view state) {
  std::int64_t id = 0;
  if (std::string problem = insertRecord(database, record, id); !problem.empty()) return problem;
  if (record.kind != TransferKind::write) return {};
  std::string problem;
  const EndedReservation ended = openReservationOf(database, record, problem);
  if (!problem.empty()) return problem;
  if (ended.id != 0) {
    problem = endReservation(database, ended.id, id, state);
  } else if (state == identityStateName(IdentityState::written)) {
    // A record that ends no open reservation: a pending record of an older pagerprog, one whose
    // reservation the technician has released meanwhile, or one seeded by hand.
    problem = markWritten(database, record, id);
  }
  if (!problem.empty()) return problem;
  // The pool the reservation took its identity from, should the record not name it.
  return finishIdentity(database, ended.pool.empty() ? record.pool : ended.pool, record.address[0], state,
                        record.time);
}

std::string releaseReservation(sqlite3* database, std::int64_t id, bool written, const LogRecord& record) {
  Statement select(database, "SELECT address1, serial, pool, open, ended_by FROM reservations WHERE id = ?1");
  if (!select) return lastError(database);
  select.bind(1, id);
  const int status = select.step();
  if (status == SQLITE_DONE) return noReservationMessage(id);
  if (status != SQLITE_ROW) return lastError(database);
  if (select.number(3) == 0) return notOpenMessage(id, select.number(4));
  const LogRecord check = releaseRecord(
      record, id, {static_cast<std::uint32_t>(select.number(0)), select.text(1)}, select.text(2), written);
  return keepRecord(database, check, written ? identityStateName(IdentityState::written) : kReturnedState);
}

}  // namespace pager::sqlite
