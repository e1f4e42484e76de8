// pagerctl release: ends a reservation that a stopped station left open (killed, or its power
// gone amid a WRITE), once the technician has checked the pager it was for and says whether the
// WRITE went in.

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommonOptions.h"
#include "cli/ReservationText.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "image/SettingValues.h"
#include "log/Digits.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

namespace {

struct ReleaseOptions {
  std::string identity;
  std::optional<std::string> station;  // "HOST PORT", for two reservations of one identity
  bool written = false;
  bool notWritten = false;
};

// What IDENTITY names: address 1, a serial number, or both.
struct IdentityQuery {
  // An empty field places no condition on the reservation. readIdentity fills at least one of the
  // first two fields, and the station is added afterwards from --station.
  std::optional<std::uint32_t> address1;
  std::optional<std::string> serialNumber;
  std::optional<std::string> station;
};

// A serial number alone has all its ten digits; a shorter one (a pool's may be) goes with its
// address 1 as ADDRESS/SERIAL, so that no number is taken for the other.
constexpr std::size_t kSerialDigits = 10;
// Address 0 is refused, and the upper bound is the largest 32-bit value, so readAddress can narrow
// the number it read without losing digits.
constexpr NumberSpec kAnyAddress{1, std::numeric_limits<std::uint32_t>::max()};

std::optional<std::uint32_t> readAddress(const std::string& text) {
  const NumberReading reading = readDecimalNumber(text, kAnyAddress);
  if (reading.fault != NumberFault::none) return std::nullopt;
  return static_cast<std::uint32_t>(reading.number);
}

// The order of the tests decides what a bare number means. Text with a slash is split at the first
// one: 1234567/12345 gives address 1234567 and serial "12345". Without a slash, ten digits are
// tried as a serial number first, so 1234567890 is a serial even though it would fit an address;
// an address that long can be named only together with its serial. Other text has to be an
// address, and what is neither gives nothing.
std::optional<IdentityQuery> readIdentity(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash != std::string::npos) {
    const std::string serial = text.substr(slash + 1);
    const std::optional<std::uint32_t> address = readAddress(text.substr(0, slash));
    // The serial stays text and is not padded. holds compares it character by character, so
    // 1234567/12345 does not find a reservation whose serial number is "0000012345".
    if (!address || !allDigits(serial) || serial.size() > kSerialDigits) return std::nullopt;
    return IdentityQuery{address, serial, std::nullopt};
  }
  if (allDigits(text) && text.size() == kSerialDigits) return IdentityQuery{std::nullopt, text, std::nullopt};
  const std::optional<std::uint32_t> address = readAddress(text);
  if (!address) return std::nullopt;
  return IdentityQuery{address, std::nullopt, std::nullopt};
}

// Each part of the query that is set must be equal to the reservation's, and a part that is not
// set matches anything. With address 1 alone, reservations that share the address but differ in
// serial number or station are all kept.
bool holds(const OpenReservation& reservation, const IdentityQuery& query) {
  return (!query.address1 || reservation.identity.address1 == *query.address1) &&
         (!query.serialNumber || reservation.identity.serialNumber == *query.serialNumber) &&
         (!query.station || reservation.station == *query.station);
}

// Opens with the ADDRESS/SERIAL form that readIdentity accepts, so a technician can copy it from
// the list of matches into the next command. The bracket is closed last because the pool is added
// inside it only when there is one.
std::string described(const OpenReservation& reservation) {
  std::string text = releaseArgument(reservation.identity) + " (reserved by " + reservation.station +
                     " since " + reservation.time;
  if (!reservation.pool.empty()) text += ", pool " + reservation.pool;
  return text + ")";
}

// The one open reservation that IDENTITY names; nothing after saying why there is none.
std::optional<OpenReservation> chosenReservation(ProgrammingLog& log, const std::string& identity,
                                                 const IdentityQuery& query) {
  // The lambda holds the query by reference, which outlives this call; a station given with
  // --station narrows the matches here too.
  const std::optional<std::vector<OpenReservation>> found = openReservationsWhere(
      log, [&query](const OpenReservation& reservation) { return holds(reservation, query); });
  // openReservationsWhere has already said why the log cannot list them, so nothing more is
  // printed.
  if (!found) return std::nullopt;
  const std::vector<OpenReservation>& matching = *found;
  // Only a single match is acted on. With several, choosing one could free an identity that
  // another pager holds, so they are listed and the technician has to narrow the query.
  if (matching.size() == 1) return matching.front();
  if (matching.empty()) {
    reportFailure("no open reservation holds " + identity + " in the programming log " + log.name() +
                  " (pagerctl log shows the open reservations)");
    return std::nullopt;
  }
  std::string listed;
  for (const OpenReservation& reservation : matching)
    listed += (listed.empty() ? "" : "; ") + described(reservation);
  reportFailure(std::to_string(matching.size()) + " open reservations hold " + identity +
                ": give the one to end as ADDRESS/SERIAL, and its --station when both are alike: " + listed);
  return std::nullopt;
}

// Checks the arguments before it opens the log, so a mistyped command ends without reaching it.
// Then it finds the one matching reservation, ends it in the log and prints the success line only
// after the log has accepted the release.
int runRelease(const ReleaseOptions& options, const CommonOptions& common) {
  std::optional<IdentityQuery> query = readIdentity(options.identity);
  if (!query) {
    return reportFailure("IDENTITY " + options.identity +
                         ": expected address 1 (1234567), a serial number of ten digits (0000012345) or "
                         "ADDRESS/SERIAL (1234567/12345)");
  }
  // readIdentity leaves the station empty, as IDENTITY does not carry it; it has to be set before
  // chosenReservation uses the query.
  query->station = options.station;
  // Equal flags mean that neither or both were given. The parser already refuses both together, so
  // in practice this catches a command with neither: the outcome is never assumed, since it
  // decides whether the identity can go to another pager.
  if (options.written == options.notWritten)
    return reportFailure("say what the check of the pager found: --written or --not-written");
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(chosenLogLocation(common));
  if (!log->openProblem().empty()) return reportFailure("programming log " + log->openProblem());
  const std::optional<OpenReservation> reservation = chosenReservation(*log, options.identity, *query);
  // The reason is already on stderr, from chosenReservation or from openReservationsWhere below
  // it; only the status is left to give.
  if (!reservation) return exitBadInput;
  // The release goes by the reservation's id, not by its identity, so a second reservation of the
  // same identity, made by another station, stays open.
  const LogStatus released = log->release(reservation->id, options.written, stampedRecord());
  if (!released.ok) return reportFailure("programming log " + log->name() + ": " + released.message);
  std::cout << "released " << described(*reservation)
            << (options.written ? " as written: the identity stays in use by that pager\n"
                                : " as not written: the identity is free again\n");
  return exitSuccess;
}

}  // namespace

void addReleaseVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [release, options] =
      addVerb(app, verbs, "release",
              "End a reservation that a stopped station left open, once the pager has been checked\n"
              "Each WRITE reserves its pager's identity in the programming log until its record. A\n"
              "station killed or powered off amid a WRITE leaves the reservation open (pagerctl log and\n"
              "pool show list them), and no other pager gets that identity meanwhile. Read the pager\n"
              "(pagerctl read) to see whether it holds the identity, then say so: --written keeps the\n"
              "identity in use by that pager, --not-written frees it (back in its pool, if any).\n"
              "Exit status: 0 released, 2 bad input, no open reservation or more than one for IDENTITY,\n"
              "or a log that cannot be written.",
              runRelease, common);
  release
      ->add_option("IDENTITY", options->identity,
                   "address 1 (1234567), the serial number of ten digits (0000012345), or both as "
                   "ADDRESS/SERIAL (needed for a shorter serial number)")
      ->required();
  CLI::Option* written =
      release->add_flag("--written", options->written, "the pager holds the identity: it stays in use");
  release->add_flag("--not-written", options->notWritten, "the pager does not hold it: it is free again")
      ->excludes(written);
  release
      ->add_option("--station", options->station,
                   "only the reservation of this station, as log shows it (\"HOST PORT\"): for two "
                   "reservations of one identity")
      ->type_name("STATION");
  // This verb exists to change the log, so it cannot be combined with --no-log. get_option throws
  // when the app does not know the option, so --no-log must be registered before this function is
  // called.
  release->excludes(app.get_option("--no-log"));
}

}  // namespace pager::cli
