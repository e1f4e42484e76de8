// pagerctl log: the records of the programming log, filtered, as a table, CSV or JSON lines.

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommonOptions.h"
#include "cli/LogFilterOptions.h"
#include "cli/ReservationText.h"
#include "cli/StandardOutput.h"
#include "cli/TextColumns.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "log/LogCsv.h"
#include "log/LogTable.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

namespace {

struct LogOptions : LogFilterOptions {
  std::string format = "table";
};

LogStatus printJson(ProgrammingLog& log, const LogFilter& filter, std::ostream& out) {
  return log.forEachRecord(filter, [&out](const LogRecord& record) {
    const nlohmann::ordered_json line{{"time", record.time},
                                      {"host", record.host},
                                      {"user", record.user},
                                      {"port", record.port},
                                      {"kind", kindName(record.kind)},
                                      {"outcome", record.outcome},
                                      {"address", record.address},
                                      {"serial", record.serialNumber},
                                      {"sha256", record.imageSha256},
                                      {"source", record.source},
                                      {"backup", record.backup},
                                      {"pool", record.pool},
                                      {"duplicateAllowed", record.duplicateAllowed}};
    // A file name is bytes; one that is no UTF-8 still gives a line of JSON.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return static_cast<bool>(out);
  });
}

LogStatus printCsv(ProgrammingLog& log, const LogFilter& filter, std::ostream& out) {
  out << logCsvLine(logCsvHeader());
  return log.forEachRecord(filter, [&out](const LogRecord& record) {
    out << logCsvLine(logCsvFields(record));
    return static_cast<bool>(out);
  });
}

// The columns a terminal shows: the addresses in use, one after the other, instead of eight; the
// backups when a record shown has one. The records are read twice, for the columns' widths and
// then for the lines, so that none is held: the second reading stops at as many as the first
// found, and a record added meanwhile waits for the next run.
LogStatus printTable(ProgrammingLog& log, LogFilter filter, std::ostream& out) {
  std::vector<std::string> header{"TIME",    "KIND",   "OUTCOME", "PORT", "ADDRESSES", "SERIAL",
                                  "SHA-256", "SOURCE", "HOST",    "USER", "BACKUP"};
  std::vector<std::size_t> widths;
  widenColumns(widths, header);
  bool backups = false;
  std::size_t count = 0;
  const LogStatus measured = log.forEachRecord(filter, [&](const LogRecord& record) {
    widenColumns(widths, logTableFields(record));
    backups = backups || !record.backup.empty();
    ++count;
    return true;
  });
  if (!measured.ok) return measured;
  if (!backups) header.pop_back();
  out << alignedLine(header, widths) << '\n';
  if (count == 0) return measured;
  filter.limit = count;
  return log.forEachRecord(filter, [&](const LogRecord& record) {
    std::vector<std::string> row = logTableFields(record);
    if (!backups) row.pop_back();
    out << alignedLine(row, widths) << '\n';
    return static_cast<bool>(out);
  });
}

// The reservations that a record of the filter's could end: WRITEs of its pool or identity,
// reserved within its times. A reservation has no outcome yet.
bool reservationShown(const OpenReservation& reservation, const LogFilter& filter) {
  const Identity& identity = reservation.identity;
  return !filter.ok && (!filter.kind || *filter.kind == TransferKind::write) &&
         (!filter.pool || reservation.pool == *filter.pool) &&
         (!filter.serialNumber || identity.serialNumber == *filter.serialNumber) &&
         (!filter.address || identity.address1 == *filter.address) &&
         (!filter.since || reservation.time >= *filter.since) &&
         (!filter.until || reservation.time <= *filter.until);
}

// After the records: in the table, a section of its own; beside CSV and JSON, which scripts
// read, one line each on stderr.
int showReservations(ProgrammingLog& log, const LogFilter& filter, bool table) {
  const std::optional<std::vector<OpenReservation>> shown = openReservationsWhere(
      log, [&filter](const OpenReservation& reservation) { return reservationShown(reservation, filter); });
  if (!shown) return exitBadInput;
  if (table) {
    printReservations(*shown, std::cout);
  } else {
    for (const OpenReservation& reservation : *shown) std::cerr << failureLine(reservationLine(reservation));
  }
  return exitSuccess;
}

int runLog(const LogOptions& options, const CommonOptions& common) {
  const LogFilter filter = filterOf(options);
  const std::unique_ptr<ProgrammingLog> log = openLogToRead(common);
  LogStatus printed;
  if (options.format == "csv") {
    printed = printCsv(*log, filter, std::cout);
  } else if (options.format == "json") {
    printed = printJson(*log, filter, std::cout);
  } else {
    printed = printTable(*log, filter, std::cout);
  }
  if (!printed.ok) return reportFailure(printed.message);
  if (const int status = showReservations(*log, filter, options.format == "table"); status != exitSuccess)
    return status;
  return standardOutputWorks() ? exitSuccess : exitBadInput;
}

}  // namespace

void addLogVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [log, options] = addVerb(
      app, verbs, "log",
      "Show the programming log: every pager read or written, oldest first\n"
      "Each record holds the time (UTC), host, user, programmer port, READ or WRITE, the system's\n"
      "message, address 1 to 8, the serial number, the SHA-256 of the image, where the settings\n"
      "came from and the backup kept before a WRITE (--backup). Filters combine; a date alone is\n"
      "the whole day.\n"
      "Reservations that no record has ended yet (a WRITE under way, or one whose station stopped)\n"
      "follow, those of the pool, identity and times asked for (none with --outcome or --kind read):\n"
      "in the table, a section of their own; with csv or json, one line each on stderr.\n"
      "pagerctl release ends one once the pager has been checked. A read-only log is shown\n"
      "too.\n"
      "Exit status: 0 shown, 2 bad input or a log that cannot be read.",
      runLog, common);
  addLogFilterOptions(*log, *options, FilterSet::all);
  log->add_option("--format", options->format,
                  "table (default), csv (RFC 4180, with a header) or json (one "
                  "object per line)")
      ->check(oneOf({"table", "csv", "json"}))
      ->type_name("table|csv|json");
}

}  // namespace pager::cli
