#pragma once
// How pagerctl finds and shows the reservations that no record has ended: a WRITE under way, or one whose
// station stopped (killed, or its power gone) before it could record how the WRITE ended. The
// technician checks that pager, then ends the reservation with pagerctl release.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "log/ProgrammingLog.h"

namespace pager::cli {

// The log's open reservations that `shown` keeps, oldest first; nothing after saying on stderr why
// the log cannot list them.
std::optional<std::vector<OpenReservation>> openReservationsWhere(
    ProgrammingLog& log, const std::function<bool(const OpenReservation&)>& shown);

// "1300000/0000077000": the identity as pagerctl release takes it.
std::string releaseArgument(const Identity& identity);

// The reservations under a heading that says how to end one, in columns (since, station,
// address 1, serial number, pool), after a blank line; nothing when there are none.
void printReservations(const std::vector<OpenReservation>& reservations, std::ostream& out);

// One reservation on one line, for stderr beside records in CSV or JSON.
std::string reservationLine(const OpenReservation& reservation);

}  // namespace pager::cli
