#pragma once
// The identities in use in the SQLite log: a row for each address 1 and each serial number that a
// pager holds or is being written with, whose primary key lets no second pager have it, and the
// reservations that hold them from before a WRITE until its record. Every call here runs within a
// transaction of the caller's.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager::sqlite {

// The tables and indexes of schema version 4, and the identities the log's WRITEs hold: written by
// a verified one, spoiled by one that failed after its header page began.
std::string identityTables();

// Reserves `request.identity`, stamped `now`: reserved with its id, held with its holders (and
// nothing of it kept), or failed with the database's error.
Reservation reserveIdentity(sqlite3* database, const ReservationRequest& request, const std::string& now);
// Who holds address 1 or the serial number of each of `identities`, told to `found` for the held
// ones, one statement run for every part: empty, or the database's error.
std::string findHoldersOfEach(sqlite3* database, int version, std::span<const Identity> identities,
                              const HoldersVisitor& found);
// The reservations no record has ended, oldest first; only those of `pool` when it is given.
std::string findOpenReservations(sqlite3* database, const std::optional<std::string>& pool,
                                 std::vector<OpenReservation>& reservations);

// Inserts `record` and settles what it ends: its open reservation, whose identity becomes
// `state` (written, spoiled, or kReturnedState: free again), or, without one, a verified WRITE's
// identity, which becomes written whoever held it; and its pool's identity. Empty, or the error.
std::string keepRecord(sqlite3* database, const LogRecord& record, std::string_view state);
// Ends the open reservation `id` with a record of the technician's check, made of `record`.
// Empty, or why not: the database's error, or a reservation that is not open.
std::string releaseReservation(sqlite3* database, std::int64_t id, bool written, const LogRecord& record);

}  // namespace pager::sqlite
