#include "cli/WriteSeries.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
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

namespace pager::cli {

namespace {

// A word as a shell reads it back unchanged.
std::string shellWord(const std::string& word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("%+,-./:=@_").find(c) != std::string_view::npos;
  });
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// "an address 1 above 2097151": the identities of `overflow`, which no pager takes.
std::string overflowLimits(IdentityOverflow overflow) {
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

bool isSerialNumberOption(std::string_view text) {
  return text.size() == kSerialNumberDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c));
         });
}

int startSeries(const WriteOptions& options, const CommonOptions& common, SeriesStart& start) {
  if (isStandardStream(options.imagePath) && options.count > 1) {
    return reportFailure("--count " + std::to_string(options.count) +
                         ": standard input holds the image (-), so it cannot confirm the next pagers");
  }
  const FileResult loaded = loadImageInput(options.imagePath, start.image, start.settings);
  if (!loaded.ok) return reportFailure(loaded.message);
  if (!start.image.hasMagic() && !options.force) {
    return reportFailure(
        inputName(options.imagePath) +
        ": does not begin with \"SUN9\", an erased or foreign image (--force writes it all the same)");
  }
  PagerSettings& settings = start.settings;
  start.imageSerial = settings.function.serialNumber;
  if (options.address) settings.address.address[0] = *options.address;
  if (options.serialNumber) settings.function.serialNumber = *options.serialNumber;
  settings.address.inc = options.incAddress ? 1 : 0;
  settings.function.serialNumberInc = options.incSerial ? 1 : 0;
  // The series' own increments are checked pager by pager; the rest of the settings here.
  if (identityOverflow(settings)) return exitSuccess;
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  return refuseProblems(inputName(options.imagePath), checkSettings(settings, *codePage));
}

std::string Series::endReport(int number, const PagerSettings& settings, const std::string& outcome) const {
  return failureLine(pagerWithIdentity(number, settings) + " " + outcome) +
         failureLine("to go on: " +
                     goOnCommand(settings, options_.count - number + 1, options_.allProgrammers));
}

int Series::endsAt(int number, const PagerSettings& settings, const std::string& outcome, int status) const {
  std::cerr << endReport(number, settings, outcome);
  return status;
}

std::string Series::pagerName(int number) const {
  return "pager " + std::to_string(number) + " of " + std::to_string(options_.count);
}

std::string Series::pagerWithIdentity(int number, const PagerSettings& settings) const {
  return pagerName(number) + " (address 1 " + std::to_string(settings.address.address[0]) +
         ", serial number " + settings.function.serialNumber + ")";
}

std::string Series::goOnCommand(const PagerSettings& settings, int count, bool allProgrammers) const {
  const IdentityOverflow overflow = identityOverflow(settings);
  std::vector<std::string> words{"pagerctl", "write", options_.imagePath};
  if (options_.incAddress) words.emplace_back("--inc-address");
  if (options_.addressStep != 1) {
    words.emplace_back("--address-step");
    words.push_back(std::to_string(options_.addressStep));
  }
  if (options_.incSerial) words.emplace_back("--inc-serial");
  if (options_.force) words.emplace_back("--force");
  words.emplace_back("--address");
  words.push_back(overflow.address ? "ADDRESS" : std::to_string(settings.address.address[0]));
  // The image's own serial number needs no option, which takes ten digits only.
  const std::string& serial = settings.function.serialNumber;
  if (isSerialNumberOption(serial) || serial != imageSerial_) {
    words.emplace_back("--serial");
    words.push_back(overflow.serialNumber ? "SERIAL" : serial);
  }
  words.emplace_back("--count");
  words.push_back(std::to_string(count));
  if (allProgrammers) {
    words.emplace_back("--all-programmers");
  } else if (!options_.programmer.empty()) {
    words.emplace_back("--programmer");
    words.push_back(options_.programmer);
  }
  if (options_.json) words.emplace_back("--json");
  if (common_.simulator)
    words.push_back(common_.simulator->empty() ? "--simulator" : "--simulator=" + *common_.simulator);
  if (common_.simulatorCount != 1) {
    words.emplace_back("--simulator-count");
    words.push_back(std::to_string(common_.simulatorCount));
  }
  if (common_.quiet) words.emplace_back("-q");
  std::string command;
  for (const std::string& word : words) command += (command.empty() ? "" : " ") + shellWord(word);
  return command;
}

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
  return "not written: standard output failed after pager " + std::to_string(number - 1) +
         ", the last one written";
}

std::string interruptedOutcome(int number) {
  if (number == 1) return "not written: interrupted";
  return "not written: interrupted after pager " + std::to_string(number - 1) + ", the last one written";
}

std::string pagerJsonLine(std::optional<int> row, int pager, const std::string& port,
                          const PagerSettings& settings, TransferResult result) {
  static constexpr std::string_view kOutcomes[] = {"ok", "write-error", "link-error"};
  static constexpr std::string_view kMessages[] = {kWriteOkMessage, kWriteErrorMessage, kLinkFailureMessage};
  const auto index = static_cast<std::size_t>(result);
  return "{\"row\":" + (row ? std::to_string(*row) : std::string("null")) +
         ",\"pager\":" + std::to_string(pager) + ",\"programmer\":" + jsonString(port) +
         ",\"address\":" + std::to_string(settings.address.address[0]) +
         ",\"serial\":" + jsonString(settings.function.serialNumber) +
         ",\"outcome\":" + jsonString(kOutcomes[index]) + ",\"message\":" + jsonString(kMessages[index]) +
         "}";
}

}  // namespace pager::cli
