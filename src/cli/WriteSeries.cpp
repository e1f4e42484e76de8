/*
 * Checks a write run's options and inputs, builds the one source its pagers' identities come from,
 * and words what the run reports. startSeries() fills a SeriesStart with the resolved count, the
 * image and its own serial number, and a source that is a manifest, a pool or a counter. Series
 * then names pagers and builds the command that resumes the run, which must repeat the options
 * that shaped it. The free functions at the end prompt for the next pagers and turn outcomes into
 * text, JSON or a status.
 */
#include "cli/WriteSeries.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/SettingsProblems.h"
#include "cli/StandardOutput.h"
#include "cli/Verb.h"
#include "cli/VerbFiles.h"
#include "image/SettingsCheck.h"
#include "image/SettingsFields.h"
#include "link/SerialNumber.h"
#include "link/TransferObserver.h"
#include "log/ProgrammingLog.h"
#include "log/TransferRecord.h"

namespace pager::cli {

namespace {

// A word as a shell reads it back unchanged.
std::string shellWord(const std::string& word) {
  // An empty word counts as not plain: unquoted, it would vanish from the command and shift the
  // words after it. The cast is needed because isalnum is undefined for a negative char.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("%+,-./:=@_").find(c) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
  // escaped quote and opens them again: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// "an address 1 above 2097151": the identities of `overflow`, which no pager takes.
std::string overflowLimits(IdentityOverflow overflow) {
  // With both limits passed the two phrases are joined by "or"; with neither the text is empty, so
  // callers ask only after an overflow.
  std::string limits;
  if (overflow.address) limits = "an address 1 above " + std::to_string(addressNumber.max);
  if (overflow.address && overflow.serialNumber) limits += " or ";
  if (overflow.serialNumber) limits += "a serial number of more than ten digits";
  return limits;
}

// A JSON string of ASCII text; anything else is escaped.
std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      quoted += "\\u00";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

}  // namespace

// The length must match exactly, so a short number is refused and not padded. goOnCommand() uses
// the same test to decide whether a serial number can be named in the command.
bool isSerialNumberOption(std::string_view text) {
  return text.size() == kSerialNumberDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c));
         });
}

namespace {

// The rows of the manifest that the options name, over the image's settings; nothing after saying
// why on stderr.
std::optional<std::vector<ManifestRow>> manifestRows(const WriteOptions& options, const CodePage& codePage,
                                                     const PagerSettings& image) {
  std::string text;
  if (const FileResult read = readTextInput(options.manifest, text); !read.ok) {
    reportFailure("--manifest: " + read.message);
    return std::nullopt;
  }
  ManifestResult manifest = readManifest(text, codePage, image);
  if (!manifest.ok) {
    reportFailure(inputName(options.manifest) + " " + manifest.message);
    return std::nullopt;
  }
  // Rows count from 1, so --from 12 of 12 rows passes and leaves one row. startSeries() relies on
  // this when it subtracts fromRow from the row count, which would otherwise wrap around.
  if (options.fromRow > manifest.rows.size()) {
    reportFailure("--from " + std::to_string(options.fromRow) + ": " + inputName(options.manifest) + " has " +
                  std::to_string(manifest.rows.size()) + (manifest.rows.size() == 1 ? " row" : " rows"));
    return std::nullopt;
  }
  // A member of a local object is not moved implicitly on return; without std::move the rows would
  // be copied.
  return std::move(manifest.rows);
}

}  // namespace

// Each failure is reported on stderr and ends the setup with its status. The caller may use
// start.source only after exitSuccess, since the earlier returns leave it empty.
int startSeries(const WriteOptions& options, const CommonOptions& common, SeriesStart& start) {
  start.options = options;
  // One pager is the default; a manifest replaces this count below with the rows it has left.
  start.options.count = options.countOption.value_or(1);
  std::vector<VerbFile> inputs{{"IMAGE", options.imagePath}};
  if (!options.manifest.empty()) inputs.push_back({"--manifest", options.manifest});
  std::vector<VerbFile> outputs;
  if (common.trace) outputs.push_back({"--trace", *common.trace});
  if (const int status = checkVerbFiles(inputs, outputs); status != exitSuccess) return status;
  // The error_code overload does not throw, so a path that cannot be examined is reported as no
  // folder.
  std::error_code error;
  if (options.backup && !std::filesystem::is_directory(*options.backup, error))
    return reportFailure("--backup " + *options.backup + ": no such folder");
  // Reading the image uses up standard input, so waitForNextPagers() would find no Enter there. A
  // manifest is refused here even with --count 1, which also covers image and manifest both read
  // from standard input.
  if (isStandardStream(options.imagePath) && (start.options.count > 1 || !options.manifest.empty())) {
    return reportFailure(
        (options.manifest.empty() ? "--count " + std::to_string(start.options.count) : "--manifest") +
        ": standard input holds the image (-), so it cannot confirm the next pagers");
  }
  PagerSettings settings;
  const FileResult loaded = loadImageInput(options.imagePath, start.image, settings);
  if (!loaded.ok) return reportFailure(loaded.message);
  if (!start.image.hasMagic() && !options.force) {
    return reportFailure(
        inputName(options.imagePath) +
        ": does not begin with \"SUN9\", an erased or foreign image (--force writes it all the same)");
  }
  // Kept before --serial or a row can replace it: Series compares against it to see whether the
  // image alone supplies a pager's serial number.
  start.imageSerial = settings.function.serialNumber;
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  if (!options.manifest.empty()) {
    // Each row brings its own identity, so the image's increments are cleared before the rows are
    // laid over its settings.
    settings.address.inc = 0;
    settings.function.serialNumberInc = 0;
    std::optional<std::vector<ManifestRow>> rows = manifestRows(options, *codePage, settings);
    if (!rows) return exitBadInput;
    // With 12 rows and --from 5, 8 are left: no --count gives 8, --count 3 gives 3 and --count 10
    // is cut to 8.
    const int left = static_cast<int>(rows->size() - options.fromRow + 1);
    start.options.count = std::min(options.countOption.value_or(left), left);
    if (isStandardStream(options.manifest) && start.options.count > 1) {
      return reportFailure(
          "--manifest -: standard input holds the manifest, so it cannot confirm the next pagers "
          "(--count 1 writes one row)");
    }
    // The source takes a zero-based index, so --from 5 becomes 4.
    start.source.emplace(
        PagerSource::manifest(settings, std::move(*rows), options.fromRow - 1, options.manifest));
    return exitSuccess;
  }
  // Identities are taken from the pool later, pager by pager, so the check here sees the one
  // stored in the image.
  if (!options.pool.empty()) {
    start.source.emplace(PagerSource::pool(settings, options.pool, options.imagePath));
    return refuseProblems(inputName(options.imagePath), checkSettings(settings, *codePage));
  }
  if (options.address) settings.address.address[0] = *options.address;
  if (options.serialNumber) settings.function.serialNumber = *options.serialNumber;
  // Both increments are set outright, so one stored in the image has no effect unless its option
  // is given.
  settings.address.inc = options.incAddress ? 1 : 0;
  settings.function.serialNumberInc = options.incSerial ? 1 : 0;
  // A first identity already out of range still returns success below; the gang's loop then finds
  // a round of size 0 and ends the run with overflowOutcome().
  start.source.emplace(PagerSource::series(settings, options.addressStep, options.imagePath));
  // The series' own increments are checked pager by pager; the rest of the settings here.
  if (identityOverflow(settings)) return exitSuccess;
  return refuseProblems(inputName(options.imagePath), checkSettings(settings, *codePage));
}

// The pager named was not written, so the count includes it: stopping at pager 5 of 12 gives 12 -
// 5 + 1, --count 8.
std::string Series::endReport(const PagerTurn& turn, const std::string& outcome) const {
  return failureLine(pagerWithIdentity(turn) + " " + outcome) +
         failureLine("to go on: " +
                     goOnCommand(turn, options_.count - turn.number + 1, options_.allProgrammers));
}

int Series::endsAt(const PagerTurn& turn, const std::string& outcome, int status) const {
  std::cerr << endReport(turn, outcome);
  return status;
}

std::string Series::pagerName(int number) const {
  return "pager " + std::to_string(number) + " of " + std::to_string(options_.count);
}

std::string Series::pagerWithIdentity(const PagerTurn& turn) const {
  // Until the pool has given an identity, the settings do not hold this pager's own, so none is
  // shown.
  if (turn.awaitsIdentity) return pagerName(turn.number);
  const PagerSettings& settings = turn.settings;
  return pagerName(turn.number) + " (" + (turn.row ? "row " + std::to_string(*turn.row) + ", " : "") +
         (turn.pool.empty() ? "" : "pool " + turn.pool + ", ") + "address 1 " +
         std::to_string(settings.address.address[0]) + ", serial number " + settings.function.serialNumber +
         ")";
}

// Collects plain words and quotes them at the end. The pool, the manifest row or the counter
// options say where identities come from, in that order of precedence. allProgrammers overrides
// any port, and a given port overrides the run's own --programmer, so a gang can send one failed
// pager back to its programmer.
std::string Series::goOnCommand(const PagerTurn& turn, int count, bool allProgrammers,
                                const std::string& port) const {
  const PagerSettings& settings = turn.settings;
  std::vector<std::string> words{"pagerctl", "write", options_.imagePath};
  if (!options_.pool.empty()) {
    // Whichever identities the pool has left.
    words.insert(words.end(), {"--pool", options_.pool});
  } else if (turn.row) {
    // The manifest's rows give the identities.
    words.insert(words.end(), {"--manifest", options_.manifest, "--from", std::to_string(*turn.row)});
  } else {
    if (options_.incAddress) words.emplace_back("--inc-address");
    if (options_.addressStep != 1) {
      words.emplace_back("--address-step");
      words.push_back(std::to_string(options_.addressStep));
    }
    if (options_.incSerial) words.emplace_back("--inc-serial");
  }
  if (options_.force) words.emplace_back("--force");
  if (options_.allowDuplicate) words.emplace_back("--allow-duplicate");
  if (options_.backup) words.insert(words.end(), {"--backup", *options_.backup});
  if (!turn.row && options_.pool.empty()) {
    const IdentityOverflow overflow = identityOverflow(settings);
    words.emplace_back("--address");
    // A number past its limit would be refused again, so the word ADDRESS or SERIAL takes its
    // place for the user to fill in.
    words.push_back(overflow.address ? "ADDRESS" : std::to_string(settings.address.address[0]));
    // The image's own serial number needs no option, which takes ten digits only.
    const std::string& serial = settings.function.serialNumber;
    // A serial number such as "AB12" that is still the image's own is left out, and the next run
    // reads it from the image again. One of ten digits is named even when unchanged.
    if (isSerialNumberOption(serial) || serial != imageSerial_) {
      words.emplace_back("--serial");
      words.push_back(overflow.serialNumber ? "SERIAL" : serial);
    }
  }
  // Stated even for one pager: without it a manifest run would go on to its last row.
  words.emplace_back("--count");
  words.push_back(std::to_string(count));
  if (allProgrammers) {
    words.emplace_back("--all-programmers");
  } else if (!port.empty() || !options_.programmer.empty()) {
    words.emplace_back("--programmer");
    words.push_back(port.empty() ? options_.programmer : port);
  }
  if (options_.json) words.emplace_back("--json");
  if (common_.simulator)
    words.push_back(common_.simulator->empty() ? "--simulator" : "--simulator=" + *common_.simulator);
  if (common_.simulatorCount != 1) {
    words.emplace_back("--simulator-count");
    words.push_back(std::to_string(common_.simulatorCount));
  }
  // The log that the run checked its identities against and recorded its pagers in.
  if (common_.logDatabase) words.insert(words.end(), {"--log-db", *common_.logDatabase});
  if (common_.noLog) words.emplace_back("--no-log");
  if (common_.quiet) words.emplace_back("-q");
  std::string command;
  // Quoting word by word keeps a space inside a path apart from the spaces that separate the
  // words.
  for (const std::string& word : words) command += (command.empty() ? "" : " ") + shellWord(word);
  return command;
}

// The prompt goes to stderr, which leaves stdout to the results. An empty line confirms, and so
// does a last line without a newline; false means that the read failed, and the caller checks
// whether an interrupt was the cause.
bool waitForNextPagers(const std::string& what) {
  std::cerr << "Attach " << what << " and press Enter (Ctrl-D stops): " << std::flush;
  std::string line;
  const bool confirmed = static_cast<bool>(std::getline(std::cin, line));
  // A terminal echoes the Enter that ends the prompt's line; after Ctrl-D, or from a file or a
  // pipe, the line is ended here.
  if (!confirmed || isatty(STDIN_FILENO) == 0) std::cerr << '\n';
  return confirmed;
}

std::string overflowOutcome(IdentityOverflow overflow) {
  return "not written: no pager takes " + overflowLimits(overflow);
}

// The result tells only whether stdout still works: a series that has run out is reported on
// stderr and can still return true.
bool reportNextIdentity(const PagerSettings& settings) {
  if (const IdentityOverflow overflow = identityOverflow(settings)) {
    std::cerr << failureLine("the series has run out: no pager takes " + overflowLimits(overflow));
  } else {
    std::cout << "next: address=" << settings.address.address[0]
              << " serial=" << settings.function.serialNumber << '\n';
  }
  return standardOutputWorks();
}

std::string outputFailedOutcome(int number) {
  // number is the next pager, not yet written, so 5 names pager 4 as the last one.
  return "not written: standard output failed after pager " + std::to_string(number - 1) +
         ", the last one written";
}

std::string interruptedOutcome(int number) {
  if (number == 1) return "not written: interrupted";
  return "not written: interrupted after pager " + std::to_string(number - 1) + ", the last one written";
}

// An empty notWritten lets the WRITE go ahead, which includes a blank pager that has no backup
// file. The two failures fill it in and carry the exit status, and prepare() then refuses the
// pager.
BackupReport reportBackup(const BackupResult& backup) {
  switch (backup.outcome) {
    case BackupResult::Outcome::saved:
      return {"backup: " + backup.file.string(), std::nullopt, exitSuccess, backup.pagerSerial,
              loggedBackup(backup)};
    case BackupResult::Outcome::blankPager:
      return {std::string(kBlankPagerBackup), std::nullopt, exitSuccess, std::nullopt, loggedBackup(backup)};
    case BackupResult::Outcome::linkFailed:
      return {"no backup: the READ before the WRITE failed", "not written: its backup failed",
              exitLinkFailure, std::nullopt};
    case BackupResult::Outcome::notSaved:
      break;
  }
  // The pager's serial number is passed on here too, while a failed link has none to give.
  return {"--backup: " + backup.message, "not written: its backup could not be saved", exitBadInput,
          backup.pagerSerial};
}

std::string pagerJsonLine(const PagerTurn& turn, const std::string& port, TransferResult result) {
  const PagerSettings& settings = turn.settings;
  static constexpr std::string_view kOutcomes[] = {"ok", "write-error", "link-error"};
  static constexpr std::string_view kMessages[] = {kWriteOkMessage, kWriteErrorMessage, kLinkFailureMessage};
  // Both tables are indexed by the enumerator's value, so their order must follow TransferResult,
  // and a new result needs an entry in each.
  const auto index = static_cast<std::size_t>(result);
  // A pager without a manifest row has "row" as null, while "pool" is left out altogether. The
  // serial number is a string, which keeps its leading zeros.
  return "{\"row\":" + (turn.row ? std::to_string(*turn.row) : std::string("null")) +
         ",\"pager\":" + std::to_string(turn.number) + ",\"programmer\":" + jsonString(port) +
         ",\"address\":" + std::to_string(settings.address.address[0]) +
         ",\"serial\":" + jsonString(settings.function.serialNumber) +
         (turn.pool.empty() ? std::string() : ",\"pool\":" + jsonString(turn.pool)) +
         ",\"outcome\":" + jsonString(kOutcomes[index]) + ",\"message\":" + jsonString(kMessages[index]) +
         "}";
}

}  // namespace pager::cli
