#include "log/PostgresIdentities.h"

#include <algorithm>
#include <map>

#include "log/IdentityRows.h"
#include "log/PostgresPools.h"
#include "log/PostgresRecords.h"
#include "log/PostgresStatement.h"

namespace pager::postgres {

namespace {

// What a holder is read from, after the columns a query puts before them.
constexpr const char* kHolderColumns =
    "i.state, i.address1, i.serial, i.reservation, i.record, r.station, r.time, r.pool "
    "FROM identities i LEFT JOIN reservations r ON r.id = i.reservation";

// The holder on `row` of kHolderColumns, from `column` on; a written or spoiled one without its
// record, which is at the row's record number.
IdentityHolder holderAt(const Result& found, int row, int column) {
  IdentityHolder holder;
  holder.state = holderState(bytesAt(found, row, column));
  holder.identity = {static_cast<std::uint32_t>(numberAt(found, row, column + 1)),
                     bytesAt(found, row, column + 2)};
  if (holder.state == IdentityHolder::State::reserved) {
    holder.reservation = static_cast<std::int64_t>(numberAt(found, row, column + 3));
    holder.station = bytesAt(found, row, column + 5);
    holder.time = bytesAt(found, row, column + 6);
    holder.pool = bytesAt(found, row, column + 7);
  }
  return holder;
}

std::int64_t recordNumberAt(const Result& found, int row, int column) {
  return static_cast<std::int64_t>(numberAt(found, row, column + 4));
}

// Who holds `part`; nothing when it is free or the database failed (`problem` set).
std::optional<IdentityHolder> holderOf(PGconn* connection, const IdentityPart& part, std::string& problem) {
  const Result found = Params()
                           .text(part.kind)
                           .bytes(part.value)
                           .execute(connection, std::string("SELECT ") + kHolderColumns +
                                                    " WHERE i.part = $1 AND i.value = $2");
  if (!succeeded(found)) {
    problem = problemOf(connection, found);
    return std::nullopt;
  }
  if (PQntuples(found.get()) == 0) return std::nullopt;
  IdentityHolder holder = holderAt(found, 0, 0);
  if (holder.state != IdentityHolder::State::reserved) {
    holder.record = findRecord(connection, recordNumberAt(found, 0, 0), problem);
    if (!problem.empty()) return std::nullopt;
  }
  return holder;
}

// Identities looked up in one query: enough for few round trips, few enough for a small answer
// and a plan that takes the primary key for each part.
constexpr std::size_t kHoldersBatch = 5000;

// Who holds the parts of `identities`, the first of which is number `first` of those asked for, in
// one query over arrays of the parts, and their records in one more: told to `found`.
std::string findHoldersOfBatch(PGconn* connection, std::span<const Identity> identities, std::size_t first,
                               const HoldersVisitor& found) {
  std::vector<std::int64_t> places;
  std::vector<std::string> kinds;
  std::vector<std::string> values;
  for (std::size_t index = 0; index < identities.size(); ++index) {
    for (IdentityPart& part : identityParts(identities[index])) {
      places.push_back(static_cast<std::int64_t>(first + index));
      kinds.emplace_back(part.kind);
      values.push_back(std::move(part.value));
    }
  }
  // Ordered as asked, and within an identity address 1 first.
  const Result rows = Params().numberArray(places).textArray(kinds).byteArray(values).execute(
      connection,
      std::string("SELECT p.place, ") + kHolderColumns +
          " JOIN unnest($1::BIGINT[], $2::TEXT[], $3::BYTEA[]) WITH ORDINALITY AS p (place, part, "
          "value, n) ON i.part = p.part AND i.value = p.value ORDER BY p.n");
  if (!succeeded(rows)) return problemOf(connection, rows);
  const int count = PQntuples(rows.get());
  std::vector<std::int64_t> recordIds;
  for (int row = 0; row < count; ++row)
    if (holderAt(rows, row, 1).state != IdentityHolder::State::reserved)
      recordIds.push_back(recordNumberAt(rows, row, 1));
  std::map<std::int64_t, LogRecord> records;
  if (!recordIds.empty()) {
    if (std::string problem = findRecords(connection, recordIds, records); !problem.empty()) return problem;
  }
  for (int row = 0; row < count;) {
    const auto place = static_cast<std::size_t>(numberAt(rows, row, 0));
    std::vector<IdentityHolder> holders;
    for (; row < count && static_cast<std::size_t>(numberAt(rows, row, 0)) == place; ++row) {
      IdentityHolder holder = holderAt(rows, row, 1);
      if (holder.state != IdentityHolder::State::reserved) {
        const auto record = records.find(recordNumberAt(rows, row, 1));
        if (record != records.end()) holder.record = record->second;
      }
      addHolder(holders, std::move(holder));
    }
    found(place, std::move(holders));
  }
  return {};
}

// The parts of the pager itself that its new identity does not keep: it no longer holds them.
std::string forgetOldParts(PGconn* connection, const IdentityHolder& pager) {
  for (const IdentityPart& part : identityParts(pager.identity)) {
    if (std::string problem =
            run(connection, Params().text(part.kind).bytes(part.value).number(pager.record->id),
                "DELETE FROM identities WHERE part = $1 AND value = $2 AND record = $3");
        !problem.empty())
      return problem;
  }
  return {};
}

// Inserts `part` for reservation `id`, setting `inserted`, unless another row holds it. Empty, or
// the error.
std::string insertPart(PGconn* connection, const IdentityPart& part, const Identity& identity,
                       std::int64_t id, bool& inserted) {
  const Result done =
      Params()
          .text(part.kind)
          .bytes(part.value)
          .text(kReservedState)
          .number(identity.address1)
          .bytes(identity.serialNumber)
          .number(id)
          .execute(connection,
                   "INSERT INTO identities (part, value, state, address1, serial, reservation) "
                   "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (part, value) DO NOTHING");
  if (!succeeded(done)) return problemOf(connection, done);
  inserted = std::string_view(PQcmdTuples(done.get())) == "1";
  return {};
}

// The reservation's parts, each inserted, or taken from the pager itself or, when a duplicate is
// allowed, from whoever holds it. Empty, or the database's error; `held` names who keeps one.
std::string claimParts(PGconn* connection, const ReservationRequest& request, std::int64_t id,
                       std::vector<IdentityHolder>& held) {
  std::vector<IdentityHolder> replaced;
  std::string problem;
  for (const IdentityPart& part : identityParts(request.identity)) {
    std::optional<IdentityHolder> holder;
    // The primary key refuses a second row: a station inserting the same part at once waits for
    // this transaction, then finds it taken. A holder that let it go between the insert and the
    // look at who holds it leaves it free for the next insert.
    bool inserted = false;
    for (int attempt = 0; attempt < 3 && !inserted && !holder; ++attempt) {
      if (problem = insertPart(connection, part, request.identity, id, inserted); !problem.empty())
        return problem;
      if (!inserted) holder = holderOf(connection, part, problem);
      if (!problem.empty()) return problem;
    }
    if (inserted) continue;
    if (!holder) return "address 1 or serial number " + part.value + " changed hands too often to reserve";
    if (!isThePagerItself(*holder, request) && !request.allowDuplicate) {
      addHolder(held, std::move(*holder));
      continue;
    }
    // Taken whether or not its holder lets it go meanwhile.
    problem = run(
        connection,
        Params()
            .text(part.kind)
            .bytes(part.value)
            .text(kReservedState)
            .number(request.identity.address1)
            .bytes(request.identity.serialNumber)
            .number(id),
        "INSERT INTO identities (part, value, state, address1, serial, reservation) VALUES ($1, $2, $3, $4, "
        "$5, $6) ON CONFLICT (part, value) DO UPDATE SET state = excluded.state, address1 = "
        "excluded.address1, serial = excluded.serial, reservation = excluded.reservation, record = NULL");
    if (!problem.empty()) return problem;
    if (isThePagerItself(*holder, request)) replaced.push_back(std::move(*holder));
  }
  for (const IdentityHolder& pager : replaced)
    if (problem = forgetOldParts(connection, pager); !problem.empty()) return problem;
  return {};
}

// A verified WRITE without a reservation: its pager holds its identity, whoever held it before.
std::string markWritten(PGconn* connection, const LogRecord& record, std::int64_t recordId) {
  for (const IdentityPart& part : identityParts({record.address[0], record.serialNumber})) {
    if (std::string problem = run(connection,
                                  Params()
                                      .text(part.kind)
                                      .bytes(part.value)
                                      .text(identityStateName(IdentityState::written))
                                      .number(record.address[0])
                                      .bytes(record.serialNumber)
                                      .number(recordId),
                                  "INSERT INTO identities (part, value, state, address1, serial, record) "
                                  "VALUES ($1, $2, $3, $4, $5, "
                                  "$6) ON CONFLICT (part, value) DO UPDATE SET state = excluded.state, "
                                  "address1 = excluded.address1, "
                                  "serial = excluded.serial, reservation = NULL, record = excluded.record");
        !problem.empty())
      return problem;
  }
  return {};
}

// The open reservation of `record`: its own, or for a record that names none but a pool (made by a
// face that kept no reservation), the one its pool's take made of its address 1.
EndedReservation openReservationOf(PGconn* connection, const LogRecord& record, std::string& problem) {
  Result found(nullptr, PQclear);
  if (record.reservation != 0) {
    found = Params()
                .number(record.reservation)
                .execute(connection, "SELECT id, pool FROM reservations WHERE id = $1 AND open");
  } else if (!record.pool.empty() && record.address[0] != 0 && storableText(record.pool)) {
    found = Params()
                .bytes(std::to_string(record.address[0]))
                .text(record.pool)
                .execute(connection,
                         "SELECT r.id, r.pool FROM identities i JOIN reservations r ON r.id = i.reservation "
                         "WHERE i.part = 'address1' AND i.value = $1 AND r.open AND r.pool = $2");
  } else {
    return {};
  }
  if (!succeeded(found)) {
    problem = problemOf(connection, found);
    return {};
  }
  if (PQntuples(found.get()) == 0) return {};
  return {static_cast<std::int64_t>(numberAt(found, 0, 0)), bytesAt(found, 0, 1)};
}

// Ends open reservation `id` with record `recordId`: its identity rows become `state`, or go
// when it is free again.
std::string endReservation(PGconn* connection, std::int64_t id, std::int64_t recordId,
                           std::string_view state) {
  const std::string problem =
      state != kReturnedState
          ? run(connection, Params().text(state).number(recordId).number(id),
                "UPDATE identities SET state = $1, record = $2, reservation = NULL WHERE reservation = $3")
          : run(connection, Params().number(id), "DELETE FROM identities WHERE reservation = $1");
  if (!problem.empty()) return problem;
  return run(connection, Params().number(recordId).number(id),
             "UPDATE reservations SET open = FALSE, ended_by = $1 WHERE id = $2");
}

}  // namespace

Reservation reserveIdentity(PGconn* connection, const ReservationRequest& request, const std::string& now) {
  Reservation reservation;
  // A savepoint of its own: a refused reservation leaves nothing in the caller's transaction,
  // which may go on to try another identity.
  if (std::string problem = run(connection, Params(), "SAVEPOINT reserve"); !problem.empty()) {
    reservation.message = problem;
    return reservation;
  }
  const Result inserted = Params()
                              .number(request.identity.address1)
                              .bytes(request.identity.serialNumber)
                              .text(request.station)
                              .text(now)
                              .text(request.pool)
                              .flag(request.allowDuplicate)
                              .execute(connection,
                                       "INSERT INTO reservations (address1, serial, station, time, pool, "
                                       "allow_duplicate) VALUES ($1, $2, $3, $4, $5, $6) RETURNING id");
  std::string problem;
  if (succeeded(inserted)) {
    reservation.id = static_cast<std::int64_t>(numberAt(inserted, 0, 0));
    problem = claimParts(connection, request, reservation.id, reservation.holders);
  } else {
    problem = problemOf(connection, inserted);
  }
  if (problem.empty() && reservation.holders.empty()) {
    reservation.outcome = Reservation::Outcome::reserved;
    reservation.message = run(connection, Params(), "RELEASE SAVEPOINT reserve");
    if (!reservation.message.empty()) reservation.outcome = Reservation::Outcome::failed;
    return reservation;
  }
  const std::string undone = run(connection, Params(), "ROLLBACK TO SAVEPOINT reserve");
  reservation.id = 0;
  reservation.outcome =
      problem.empty() && undone.empty() ? Reservation::Outcome::held : Reservation::Outcome::failed;
  reservation.message = problem.empty() ? undone : problem;
  return reservation;
}

std::string findHoldersOfEach(PGconn* connection, std::span<const Identity> identities,
                              const HoldersVisitor& found) {
  for (std::size_t first = 0; first < identities.size(); first += kHoldersBatch) {
    if (std::string problem = findHoldersOfBatch(
            connection, identities.subspan(first, std::min(kHoldersBatch, identities.size() - first)), first,
            found);
        !problem.empty())
      return problem;
  }
  return {};
}

std::string findOpenReservations(PGconn* connection, const std::optional<std::string>& pool,
                                 std::vector<OpenReservation>& reservations) {
  Params params;
  if (pool) params.text(*pool);
  const Result rows =
      params.execute(connection, std::string("SELECT id, address1, serial, station, time, pool "
                                             "FROM reservations WHERE open") +
                                     (pool ? " AND pool = $1" : "") + " ORDER BY id");
  if (!succeeded(rows)) return problemOf(connection, rows);
  for (int row = 0; row < PQntuples(rows.get()); ++row) {
    reservations.push_back({static_cast<std::int64_t>(numberAt(rows, row, 0)),
                            {static_cast<std::uint32_t>(numberAt(rows, row, 1)), bytesAt(rows, row, 2)},
                            bytesAt(rows, row, 3),
                            bytesAt(rows, row, 4),
                            bytesAt(rows, row, 5)});
  }
  return {};
}

std::string keepRecord(PGconn* connection, const LogRecord& record, std::string_view state) {
  std::int64_t id = 0;
  if (std::string problem = insertRecord(connection, record, id); !problem.empty()) return problem;
  if (record.kind != TransferKind::write) return {};
  std::string problem;
  const EndedReservation ended = openReservationOf(connection, record, problem);
  if (!problem.empty()) return problem;
  if (ended.id != 0) {
    problem = endReservation(connection, ended.id, id, state);
  } else if (state == identityStateName(IdentityState::written)) {
    // A record that ends no open reservation: a pending record of an older pagerprog, one whose
    // reservation the technician has released meanwhile, or one seeded by hand.
    problem = markWritten(connection, record, id);
  }
  if (!problem.empty()) return problem;
  // The pool the reservation took its identity from, should the record not name it.
  return finishIdentity(connection, ended.pool.empty() ? record.pool : ended.pool, record.address[0], state,
                        record.time);
}

std::string releaseReservation(PGconn* connection, std::int64_t id, bool written, const LogRecord& record) {
  const Result found = Params().number(id).execute(
      connection, "SELECT address1, serial, pool, open, ended_by FROM reservations WHERE id = $1 FOR UPDATE");
  if (!succeeded(found)) return problemOf(connection, found);
  if (PQntuples(found.get()) == 0) return "no reservation " + std::to_string(id);
  if (numberAt(found, 0, 3) == 0)
    return "reservation " + std::to_string(id) + " is not open: record " +
           std::to_string(numberAt(found, 0, 4)) + " ended it";
  LogRecord check = record;
  check.kind = TransferKind::write;
  check.address = {};
  check.address[0] = static_cast<std::uint32_t>(numberAt(found, 0, 0));
  check.serialNumber = bytesAt(found, 0, 1);
  check.pool = bytesAt(found, 0, 2);
  check.outcome = written ? kReleasedWritten : kReleasedNotWritten;
  check.headerBegun = false;
  check.reservation = id;
  check.duplicateAllowed = false;
  return keepRecord(connection, check, written ? identityStateName(IdentityState::written) : kReturnedState);
}

}  // namespace pager::postgres
