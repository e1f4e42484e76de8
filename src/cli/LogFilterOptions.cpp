/*
 * Defines the record filters shared by the verbs that read the programming log. Validators refuse
 * bad words and times while the command line is parsed; filterOf then converts the accepted
 * strings into a LogFilter, and filterDescription words the same options for a heading. An option
 * not given stays empty throughout and restricts nothing.
 */
#include "cli/LogFilterOptions.h"

#include <algorithm>
#include <cctype>

#include "cli/NumberOption.h"

namespace pager::cli {

namespace {

// Any address a pager can hold, as the settings document numbers them.
constexpr NumberSpec kAnyAddress{0, 4294967295LL};

// For CLI11 an empty string means accepted and any other text is the error. The test uses the same
// logTimeBound that filterOf converts with, so the two agree on what a time is.
CLI::Validator timeBound() {
  return CLI::Validator(
      [](const std::string& text) {
        return logTimeBound(text, false) ? std::string()
                                         : "expected YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] (UTC)";
      },
      "");
}

// Appends one filter, with a comma only when something precedes it: "pool d" followed by address
// 17 becomes "pool d, address 17".
void describe(std::string& description, const char* name, const std::optional<std::string>& value) {
  if (!value) return;
  description += (description.empty() ? "" : ", ") + std::string(name) + " " + *value;
}

}  // namespace

LogFilter filterOf(const LogFilterOptions& options) {
  LogFilter filter;
  if (options.since) filter.since = logTimeBound(*options.since, false);
  // The flag asks for the end of the period named: --until 2026-05-01 takes in that whole day,
  // while --since with the same date begins at its start.
  if (options.until) filter.until = logTimeBound(*options.until, true);
  filter.serialNumber = options.serialNumber;
  filter.address = options.address;
  // Three cases: "ok" gives true, "failed" gives false, and without the option the field stays
  // unset, so both outcomes are kept.
  if (options.outcome) filter.ok = *options.outcome == "ok";
  if (options.kind) {
    std::string name = *options.kind;
    // The option's words are lower case and the names looked up are upper case, so "read" becomes
    // "READ". The unsigned char parameter matters because toupper is undefined for negative
    // values.
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    filter.kind = transferKindNamed(name);
  }
  filter.pool = options.pool;
  return filter;
}

std::string filterDescription(const LogFilterOptions& options) {
  std::string description;
  describe(description, "pool", options.pool);
  describe(description, "since", options.since);
  describe(description, "until", options.until);
  describe(description, "serial number", options.serialNumber);
  if (options.address) describe(description, "address", std::to_string(*options.address));
  describe(description, "outcome", options.outcome);
  describe(description, "kind", options.kind);
  return description;
}

void addLogFilterOptions(CLI::App& command, LogFilterOptions& options, FilterSet set) {
  command.add_option("--since", options.since, "records from this time on (UTC)")
      ->check(timeBound())
      ->type_name("DATE");
  command.add_option("--until", options.until, "records up to this time (UTC), a date to its end")
      ->check(timeBound())
      ->type_name("DATE");
  command.add_option("--serial", options.serialNumber, "records of the pager with this serial number")
      ->type_name("S");
  addNumberOption(command, "--address", options.address, "records of pagers with this address among 1 to 8",
                  kAnyAddress, "N");
  // The sets narrow step by step: `all` gets --outcome and --kind, `writes` only --outcome, and
  // `writtenPagers` neither.
  if (set != FilterSet::writtenPagers)
    command
        .add_option("--outcome", options.outcome, "ok: \"... OK!!!\" only; failed: every other READ or WRITE")
        ->check(oneOf({"ok", "failed"}))
        ->type_name("ok|failed");
  if (set == FilterSet::all)
    command
        .add_option("--kind", options.kind,
                    "READs only, WRITEs only, or the test pages sent after WRITEs only")
        ->check(oneOf({"read", "write", "page"}))
        ->type_name("read|write|page");
  command.add_option("--pool", options.pool, "records of pagers whose identity came from this pool")
      ->type_name("NAME");
}

CLI::Validator oneOf(std::vector<std::string> words) {
  return CLI::Validator(
      [words](const std::string& text) {
        // `words` is captured by value, as the validator outlives this call. With ok and failed,
        // the word "good" yields "expected one of ok, failed".
        if (std::ranges::find(words, text) != words.end()) return std::string();
        std::string expected;
        for (const std::string& word : words) expected += (expected.empty() ? "" : ", ") + word;
        return "expected one of " + expected;
      },
      "");
}

}  // namespace pager::cli
