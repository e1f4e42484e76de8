/*
 * Fetches the open reservations from the programming log, keeps those a caller's test accepts, and
 * turns them into text. The table and the single line both end with the same advice on how to end
 * a reservation, and the single line names the identity in the form the release command reads.
 * Nothing is kept between calls.
 */
#include "cli/ReservationText.h"

#include <algorithm>
#include <iterator>

#include "cli/TextColumns.h"
#include "cli/Verb.h"

namespace pager::cli {

namespace {
constexpr const char* kHowToEnd =
    "check the pager, then end it: pagerctl release ADDRESS/SERIAL --written or --not-written";
}  // namespace

std::optional<std::vector<OpenReservation>> openReservationsWhere(
    ProgrammingLog& log, const std::function<bool(const OpenReservation&)>& shown) {
  const ReservationList open = log.openReservations();
  if (!open.ok) {
    reportFailure("programming log " + log.name() + ": " + open.message);
    return std::nullopt;
  }
  std::vector<OpenReservation> kept;
  // copy_if keeps the order in which the log listed them.
  std::ranges::copy_if(open.reservations, std::back_inserter(kept), shown);
  return kept;
}

std::string releaseArgument(const Identity& identity) {
  return std::to_string(identity.address1) + "/" + identity.serialNumber;
}

void printReservations(const std::vector<OpenReservation>& reservations, std::ostream& out) {
  // Returns before the blank line and the heading, so a caller can pass an empty list without
  // checking it first.
  if (reservations.empty()) return;
  std::vector<std::vector<std::string>> rows{{"SINCE", "STATION", "ADDRESS", "SERIAL", "POOL"}};
  for (const OpenReservation& reservation : reservations) {
    // The cells follow the order of the heading row above; a new column needs a cell in both.
    rows.push_back({reservation.time, reservation.station, std::to_string(reservation.identity.address1),
                    reservation.identity.serialNumber, reservation.pool});
  }
  out << "\nreserved and not recorded (a WRITE under way, or its station stopped); " << kHowToEnd << ":\n";
  for (const std::string& line : alignedLines(rows)) out << "  " << line << '\n';
}

std::string reservationLine(const OpenReservation& reservation) {
  std::string line = "reserved and not recorded: " + releaseArgument(reservation.identity) + " by " +
                     reservation.station + " since " + reservation.time;
  if (!reservation.pool.empty()) line += ", pool " + reservation.pool;
  return line + "; " + kHowToEnd;
}

}  // namespace pager::cli
