// pagerctl log: the records of the programming log, filtered, as a table, CSV or JSON lines.

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommonOptions.h"
#include "cli/NumberOption.h"
#include "cli/StandardOutput.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "log/LogCsv.h"
#include "log/LogTable.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

namespace {

struct LogOptions {
  std::optional<std::string> since;
  std::optional<std::string> until;
  std::optional<std::string> serialNumber;
  std::optional<std::uint32_t> address;
  std::optional<std::string> outcome;  // ok or failed
  std::string format = "table";
};

// Any address a pager can hold, as the settings document numbers them.
constexpr NumberSpec kAnyAddress{0, 4294967295LL};

void printJson(const std::vector<LogRecord>& records, std::ostream& out) {
  for (const LogRecord& record : records) {
    const nlohmann::ordered_json line{
        {"time", record.time},       {"host", record.host},           {"user", record.user},
        {"port", record.port},       {"kind", kindName(record.kind)}, {"outcome", record.outcome},
        {"address", record.address}, {"serial", record.serialNumber}, {"sha256", record.imageSha256},
        {"source", record.source},   {"backup", record.backup}};
    // A file name is bytes; one that is no UTF-8 still gives a line of JSON.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }
}

// The columns a terminal shows: the addresses in use, one after the other, instead of eight; the
// backups when a record shown has one.
void printTable(const std::vector<LogRecord>& records, std::ostream& out) {
  const bool backups =
      std::ranges::any_of(records, [](const LogRecord& record) { return !record.backup.empty(); });
  std::vector<std::vector<std::string>> rows{
      {"TIME", "KIND", "OUTCOME", "PORT", "ADDRESSES", "SERIAL", "SHA-256", "SOURCE", "HOST", "USER"}};
  if (backups) rows.front().push_back("BACKUP");
  for (const LogRecord& record : records) {
    rows.push_back(logTableFields(record));
    if (!backups) rows.back().pop_back();
  }
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    // A record without a backup, or a last cell otherwise empty, ends the line without spaces.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

int runLog(const LogOptions& options, const CommonOptions& common) {
  LogFilter filter;
  if (options.since) filter.since = logTimeBound(*options.since, false);
  if (options.until) filter.until = logTimeBound(*options.until, true);
  filter.serialNumber = options.serialNumber;
  filter.address = options.address;
  if (options.outcome) filter.ok = *options.outcome == "ok";
  const LogQueryResult result = queryRecords(*openProgrammingLog(chosenLogLocation(common)), filter);
  if (!result.ok) return reportFailure(result.message);
  if (options.format == "csv") {
    std::cout << logCsv(result.records);
  } else if (options.format == "json") {
    printJson(result.records, std::cout);
  } else {
    printTable(result.records, std::cout);
  }
  return standardOutputWorks() ? exitSuccess : exitBadInput;
}

CLI::Validator timeBound() {
  return CLI::Validator(
      [](const std::string& text) {
        return logTimeBound(text, false) ? std::string()
                                         : "expected YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] (UTC)";
      },
      "");
}

// One of `words`; its help shows nothing, as the option's type name lists them.
CLI::Validator oneOf(std::vector<std::string> words) {
  return CLI::Validator(
      [words](const std::string& text) {
        if (std::ranges::find(words, text) != words.end()) return std::string();
        std::string expected;
        for (const std::string& word : words) expected += (expected.empty() ? "" : ", ") + word;
        return "expected one of " + expected;
      },
      "");
}

}  // namespace

void addLogVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [log, options] =
      addVerb(app, verbs, "log",
              "Show the programming log: every pager read or written, oldest first\n"
              "Each record holds the time (UTC), host, user, programmer port, READ or WRITE, the system's\n"
              "message, address 1 to 8, the serial number, the SHA-256 of the image, where the settings\n"
              "came from and the backup kept before a WRITE (--backup). Filters combine; a date alone is\n"
              "the whole day.\n"
              "Exit status: 0 shown, 2 bad input or a log that cannot be read.",
              runLog, common);
  log->add_option("--since", options->since, "records from this time on (UTC)")
      ->check(timeBound())
      ->type_name("DATE");
  log->add_option("--until", options->until, "records up to this time (UTC), a date to its end")
      ->check(timeBound())
      ->type_name("DATE");
  log->add_option("--serial", options->serialNumber, "records of the pager with this serial number")
      ->type_name("S");
  addNumberOption(*log, "--address", options->address, "records of pagers with this address among 1 to 8",
                  kAnyAddress, "N");
  log->add_option("--outcome", options->outcome, "ok: \"... OK!!!\" only; failed: every other")
      ->check(oneOf({"ok", "failed"}))
      ->type_name("ok|failed");
  log->add_option("--format", options->format,
                  "table (default), csv (RFC 4180, with a header) or json (one "
                  "object per line)")
      ->check(oneOf({"table", "csv", "json"}))
      ->type_name("table|csv|json");
}

}  // namespace pager::cli
