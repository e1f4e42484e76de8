// pagerctl pool: the identity pools of the programming log, from which several stations' pagers
// take their address 1 and serial number without two pagers ever getting the same one.

#include <algorithm>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CommonOptions.h"
#include "cli/NumberOption.h"
#include "cli/ReservationText.h"
#include "cli/TextColumns.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "image/SettingValues.h"
#include "log/IdentityPool.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

namespace {

// Which subcommand was given; its callback sets this and runPool branches on it.
enum class PoolAction { create, show, list };

// One object serves all three subcommands: NAME of create and of show both land in name, and
// format is used by show alone. The ranges stay text until givenRanges splits them.
struct PoolOptions {
  PoolAction action = PoolAction::list;
  std::string name;
  std::string addresses;  // FROM..TO
  // What each pager's address adds to the previous one's: from 1000 with step 8 the next would be
  // 1008.
  std::uint32_t addressStep = 1;
  std::string serials;  // FROM..TO
  std::string format = "table";
};

// Whatever an address field holds; the pool's own range is the core's to check.
constexpr NumberSpec kAddressField{0, std::numeric_limits<std::uint32_t>::max()};

// The ranges that create's options give; nothing after saying on stderr why they give none.
std::optional<PoolRanges> givenRanges(const PoolOptions& options) {
  // Turns the option texts into ranges but judges only their form; whether the ranges make a
  // usable pool is left to poolRangeProblems. The first fault found ends the reading.
  PoolRanges ranges;
  ranges.name = options.name;
  ranges.addressStep = options.addressStep;
  const auto addresses = splitRange(options.addresses);
  if (!addresses) {
    reportFailure("--address " + options.addresses + ": expected FROM..TO, such as 1000..1999");
    return std::nullopt;
  }
  // Both ends go through the same reading, each with a pointer to the field it fills: "1000..1999"
  // sets addressFirst to 1000 and addressLast to 1999, while "1000..x" is refused with "x is no
  // address".
  for (const auto& [text, value] : {std::pair{addresses->first, &ranges.addressFirst},
                                    std::pair{addresses->second, &ranges.addressLast}}) {
    // The field's upper limit is the largest 32-bit value, so a number read without fault fits the
    // cast below.
    const NumberReading reading = readDecimalNumber(text, kAddressField);
    if (reading.fault != NumberFault::none) {
      reportFailure("--address " + options.addresses + ": " + text + " is no address");
      return std::nullopt;
    }
    *value = static_cast<std::uint32_t>(reading.number);
  }
  const auto serials = splitRange(options.serials);
  if (!serials) {
    reportFailure("--serial " + options.serials + ": expected FROM..TO, such as 0000001000..0000001999");
    return std::nullopt;
  }
  // Serial numbers stay text: read as numbers, "0000001000" would lose its leading zeros, and the
  // pool keeps the width of the first one.
  ranges.serialFirst = serials->first;
  ranges.serialLast = serials->second;
  return ranges;
}

// Checks in three steps, each reached only when the one before passed: the form of the options,
// the ranges themselves, then the log, which may still refuse the pool. Nothing is written to the
// log before the first two are through.
int create(ProgrammingLog& log, const PoolOptions& options) {
  const std::optional<PoolRanges> ranges = givenRanges(options);
  if (!ranges) return exitBadInput;
  const std::vector<std::string> problems = poolRangeProblems(*ranges);
  // Prints each problem before giving up, so that the user can correct them in one go.
  for (const std::string& problem : problems) std::cerr << failureLine(problem);
  if (!problems.empty()) return exitBadInput;
  const PoolResult created = log.createPool(*ranges);
  if (!created.ok) return reportFailure(created.message);
  std::cout << "pool " << ranges->name << ": " << poolSize(*ranges) << " identities\n";
  return exitSuccess;
}

// The three lists of printJson share this shape. The ordered type keeps the keys in the order
// written here.
nlohmann::ordered_json entriesJson(const std::vector<PoolEntry>& entries) {
  // Made an array from the start: a default value would be null, and a list without entries would
  // print as null instead of [].
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PoolEntry& entry : entries) {
    list.push_back({{"address", entry.identity.address1},
                    {"serial", entry.identity.serialNumber},
                    {"state", identityStateName(entry.state)},
                    {"station", entry.station},
                    {"time", entry.time}});
  }
  return list;
}

// Prints the report as one object on one line. The count "taken" and the list "unfinished" speak
// of the same identities; scripts read these key names, so renaming one breaks them.
void printJson(const PoolReport& report) {
  const PoolRanges& ranges = report.ranges;
  const nlohmann::ordered_json shown{
      {"name", ranges.name},
      {"address",
       {{"first", ranges.addressFirst}, {"last", ranges.addressLast}, {"step", ranges.addressStep}}},
      {"serial", {{"first", ranges.serialFirst}, {"last", ranges.serialLast}}},
      {"size", report.size},
      {"written", report.written},
      {"spoiled", report.spoiled},
      {"taken", report.taken},
      {"free", report.free},
      {"usedElsewhere", report.usedElsewhere},
      {"unfinished", entriesJson(report.unfinished)},
      {"spoiledIdentities", entriesJson(report.spoiledEntries)},
      {"usedElsewhereIdentities", entriesJson(report.usedElsewhereEntries)}};
  // With the default error handler, dump throws on a string that is not valid UTF-8; replace puts
  // a substitute character in its place, so an odd station name does not cost the whole report.
  std::cout << shown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// The identities of one state under a heading, in columns; nothing when there are none.
void printEntries(const std::string& heading, const std::vector<PoolEntry>& entries) {
  // Returning before the heading keeps an empty state from leaving a bare title in the output.
  if (entries.empty()) return;
  // The column titles are the first row, so they count towards the column widths like the entries
  // do.
  std::vector<std::vector<std::string>> rows{{"ADDRESS", "SERIAL", "STATION", "TIME"}};
  for (const PoolEntry& entry : entries)
    rows.push_back(
        {std::to_string(entry.identity.address1), entry.identity.serialNumber, entry.station, entry.time});
  std::cout << '\n' << heading << ":\n";
  for (const std::string& line : alignedLines(rows)) std::cout << "  " << line << '\n';
}

// The identities taken and not finished are the pool's open reservations, read in the report's
// one transaction, so that the list agrees with the counts.
std::vector<OpenReservation> reservationsOf(const PoolReport& report) {
  // Recasts the report's entries in the type that printReservations takes, so that pool show words
  // them as pagerctl log does. An entry does not carry its pool's name, so that comes from the
  // report's ranges.
  std::vector<OpenReservation> reservations;
  for (const PoolEntry& entry : report.unfinished) {
    // Filled by position: the order here has to follow the order of the fields in OpenReservation,
    // and a swap of two strings such as station and time would still compile.
    reservations.push_back({entry.reservation,
                            {entry.identity.address1, entry.identity.serialNumber},
                            entry.station,
                            entry.time,
                            report.ranges.name});
  }
  return reservations;
}

// Counts first, then the lists behind them: open reservations, identities used elsewhere, spoiled
// ones. Written identities appear only as a count. The line "unfinished" shows the value that the
// JSON calls "taken".
void printTable(const PoolReport& report) {
  const PoolRanges& ranges = report.ranges;
  std::cout << "pool:       " << ranges.name << '\n'
            << "address 1:  " << ranges.addressFirst << ".." << ranges.addressLast << ", step "
            << ranges.addressStep << '\n'
            << "serial:     " << ranges.serialFirst << ".." << ranges.serialLast << '\n'
            << "size:       " << report.size << '\n'
            << "written:    " << report.written << '\n'
            << "spoiled:    " << report.spoiled << '\n'
            << "unfinished: " << report.taken << '\n'
            << "free:       " << report.free << '\n';
  // A pool that no pager outside it ever met says nothing of them.
  if (report.usedElsewhere > 0) std::cout << "elsewhere:  " << report.usedElsewhere << '\n';
  printReservations(reservationsOf(report), std::cout);
  printEntries("used elsewhere (a pager outside the pool holds it: passed over)",
               report.usedElsewhereEntries);
  printEntries("spoiled", report.spoiledEntries);
}

// Takes one report from the log and prints it in either form, so that counts and lists come from
// the same reading. A failed report is told on stderr and nothing goes to stdout.
int show(ProgrammingLog& log, const PoolOptions& options) {
  const PoolReport report = log.showPool(options.name);
  if (!report.ok) return reportFailure(report.message);
  if (options.format == "json") {
    printJson(report);
    return exitSuccess;
  }
  printTable(report);
  return exitSuccess;
}

// A log without pools prints nothing and still counts as success.
int list(ProgrammingLog& log) {
  const PoolNames pools = log.listPools();
  if (!pools.ok) return reportFailure(pools.message);
  for (const std::string& name : pools.names) std::cout << name << '\n';
  return exitSuccess;
}

// Opens the log in the way the action needs, then hands it on. Only create opens it for writing.
int runPool(const PoolOptions& options, const CommonOptions& common) {
  // Showing and listing only read the log, so that a read-only one can be shown.
  const std::unique_ptr<ProgrammingLog> log = options.action == PoolAction::create
                                                  ? openProgrammingLog(chosenLogLocation(common))
                                                  : openLogToRead(common);
  switch (options.action) {
    case PoolAction::create:
      return create(*log, options);
    case PoolAction::show:
      return show(*log, options);
    // Leaves the switch for the return at the end, so that each path through the function returns
    // a status.
    case PoolAction::list:
      break;
  }
  return list(*log);
}

}  // namespace

// Declares the verb and its three subcommands, which all write into the one options object. Each
// subcommand's callback only notes the action; the work is done in runPool, which must run after
// it.
void addPoolVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [pool, options] =
      addVerb(app, verbs, "pool",
              "Create and show the identity pools of the programming log\n"
              "A pool is a range of address 1 values and a range of serial numbers; write --pool gives\n"
              "each pager the next identity of the pool, so that stations sharing one log never give\n"
              "two pagers the same one. An identity whose WRITE failed goes back to the pool, or is kept\n"
              "as spoiled when the pager may hold it (its header page had begun).\n"
              "Exit status: 0 done, 2 bad input, a pool that cannot be created or shown, or a log that\n"
              "cannot be read.",
              runPool, common);
  // Exactly one subcommand has to be given, so a bare "pagerctl pool" is an error and does not
  // fall back on the default action, list.
  pool->require_subcommand(1);
  // Pools live in the programming log, so --no-log makes no sense here. The option must already be
  // on the app, as get_option throws for an unknown name.
  pool->excludes(app.get_option("--no-log"));

  CLI::App* create = pool->add_subcommand("create", "create pool NAME in the programming log");
  // Captures options by value, because the callback runs during parsing, when this function has
  // long returned.
  create->callback([options] { options->action = PoolAction::create; });
  create->add_option("NAME", options->name, "letters, digits, '-', '_' and '.', 1 to 64 of them")->required();
  create
      ->add_option("--address", options->addresses,
                   "address 1 of the pool's pagers, from FROM to TO (1 to 2097151)")
      ->required()
      ->type_name("FROM..TO");
  // Uses numberIn directly, not addNumberOption, which would add the field's full 32-bit range to
  // the help. The transform passes on plain decimal, so "010" means 10 and not octal 8.
  create
      ->add_option("--address-step", options->addressStep,
                   "what one pager's address 1 adds to the one before (default: 1), for systems that "
                   "number pagers base + N x ID")
      ->transform(numberIn(kAddressField))
      ->type_name("N");
  create
      ->add_option("--serial", options->serials,
                   "serial numbers of the pool's pagers, from FROM to TO, up to ten digits; each keeps "
                   "FROM's width")
      ->required()
      ->type_name("FROM..TO");

  CLI::App* show = pool->add_subcommand(
      "show",
      "show pool NAME: its size, the identities written, spoiled, taken and not finished (with the station "
      "and time of each reservation still open), used elsewhere, free");
  show->callback([options] { options->action = PoolAction::show; });
  show->add_option("NAME", options->name, "the pool")->required();
  // Only the two names listed pass, so show can treat whatever is not "json" as the table.
  show->add_option("--format", options->format, "table (default) or json (one object)")
      ->check(CLI::IsMember({"table", "json"}))
      ->type_name("table|json");

  CLI::App* list = pool->add_subcommand("list", "list the pools by name, one a line");
  list->callback([options] { options->action = PoolAction::list; });
}

}  // namespace pager::cli
