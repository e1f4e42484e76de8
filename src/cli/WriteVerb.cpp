// pagerctl write: the settings of an image file into pagers, one or a series.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Interruption.h"
#include "cli/NumberOption.h"
#include "cli/ProgrammerSession.h"
#include "cli/SettingsProblems.h"
#include "cli/StandardOutput.h"
#include "cli/VerbFiles.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "image/SettingsFields.h"
#include "link/SerialNumber.h"
#include "link/WritePager.h"

namespace pager::cli {

namespace {

// As many pagers as a series can count.
constexpr NumberSpec kCountRange{1, std::numeric_limits<int>::max()};
// A bigger step would take any address 1 past the last one.
constexpr NumberSpec kAddressStepRange{1, addressNumber.max};

struct WriteOptions {
  std::string imagePath;
  bool incAddress = false;                  // advance address 1 after each verified WRITE
  std::uint32_t addressStep = 1;            // by this much
  bool incSerial = false;                   // advance the serial number after each verified WRITE
  int count = 1;                            // pagers to program, one after the other
  std::optional<std::uint32_t> address;     // address 1 of the first pager instead of the image's
  std::optional<std::string> serialNumber;  // serial number of the first pager instead of the image's
  bool force = false;                       // write an image that does not begin with "SUN9"
};

// What --serial takes: ten decimal digits.
bool isSerialNumberOption(std::string_view text) {
  return text.size() == kSerialNumberDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c));
         });
}

// The technician puts the next pager on the programmer and confirms.
bool waitForNextPager(int number, int count) {
  std::cerr << "Attach pager " << number << " of " << count
            << " and press Enter (Ctrl-D stops): " << std::flush;
  std::string line;
  const bool confirmed = static_cast<bool>(std::getline(std::cin, line));
  // A terminal echoes the Enter that ends the prompt's line; after Ctrl-D, or from a file or a
  // pipe, the line is ended here.
  if (!confirmed || isatty(STDIN_FILENO) == 0) std::cerr << '\n';
  return confirmed;
}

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

// What a series that ends early reports: the options it was started with, and the serial number of
// the image, which a command that goes on need not give.
class Series {
 public:
  Series(const WriteOptions& options, const CommonOptions& common, std::string imageSerial)
      : options_(options), common_(common), imageSerial_(std::move(imageSerial)) {}

  // Two lines: pager `number`, with the identity in `settings`, and its `outcome`; how to go on.
  std::string endReport(int number, const PagerSettings& settings, const std::string& outcome) const {
    return failureLine(pagerName(number) + " (address 1 " + std::to_string(settings.address.address[0]) +
                       ", serial number " + settings.function.serialNumber + ") " + outcome) +
           failureLine("to go on: " + goOnCommand(number, settings));
  }

  // Pager `number` did not get the identity in `settings`: prints its endReport. Returns `status`.
  int endsAt(int number, const PagerSettings& settings, const std::string& outcome, int status) const {
    std::cerr << endReport(number, settings, outcome);
    return status;
  }

  // "pager 2 of 3".
  std::string pagerName(int number) const {
    return "pager " + std::to_string(number) + " of " + std::to_string(options_.count);
  }

 private:
  // The command that programs pager `number` and the rest from the identity in `settings`. An
  // address 1 or serial number past its limit shows as its option's placeholder, for the
  // technician to pick another.
  std::string goOnCommand(int number, const PagerSettings& settings) const {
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
    words.push_back(std::to_string(options_.count - number + 1));
    if (common_.simulator)
      words.push_back(common_.simulator->empty() ? "--simulator" : "--simulator=" + *common_.simulator);
    if (common_.quiet) words.emplace_back("-q");
    std::string command;
    for (const std::string& word : words) command += (command.empty() ? "" : " ") + shellWord(word);
    return command;
  }

  const WriteOptions& options_;
  const CommonOptions& common_;
  std::string imageSerial_;
};

// "an address 1 above 2097151": the identities of `overflow`, which no pager takes.
std::string overflowLimits(IdentityOverflow overflow) {
  std::string limits;
  if (overflow.address) limits = "an address 1 above " + std::to_string(addressNumber.max);
  if (overflow.address && overflow.serialNumber) limits += " or ";
  if (overflow.serialNumber) limits += "a serial number of more than ten digits";
  return limits;
}

std::string overflowOutcome(IdentityOverflow overflow) {
  return "not written: no pager takes " + overflowLimits(overflow);
}

// What the next pager of the series will get, once the increments have run, as a "next:" line on
// stdout. An identity no pager can hold is never offered as the next one: stderr says instead that
// the series has run out. False when stdout has failed, this line or one before it.
bool reportNextIdentity(const PagerSettings& settings) {
  if (const IdentityOverflow overflow = identityOverflow(settings)) {
    std::cerr << failureLine("the series has run out: no pager takes " + overflowLimits(overflow));
  } else {
    std::cout << "next: address=" << settings.address.address[0]
              << " serial=" << settings.function.serialNumber << '\n';
  }
  return standardOutputWorks();
}

// Pager `number` is not written: standard output failed while the one before it was reported.
std::string outputFailedOutcome(int number) {
  return "not written: standard output failed after pager " + std::to_string(number - 1) +
         ", the last one written";
}

// Pager `number` is not written, the series stopped by an interrupt.
std::string interruptedOutcome(int number) {
  if (number == 1) return "not written: interrupted";
  return "not written: interrupted after pager " + std::to_string(number - 1) + ", the last one written";
}

// WRITEs the settings of an image file into `count` pagers, waiting for Enter between two. An
// image without "SUN9" at its start, erased or foreign, is refused unless forced. After each
// verified pager it prints on stdout the identity the next one gets, as one line
// "next: address=A serial=S", or on stderr that the series has run out when no pager can hold
// that identity. A series stops before a pager whose address 1 or serial number has run past the
// last one. When it ends early, stderr names the pager it ended at, with its identity, and the
// command that programs that pager and the rest; a "next:" line that cannot be printed ends it so,
// at the pager after the one just written. A first interrupt (Ctrl-C,
// SIGTERM) ends the series so once the WRITE under way has ended, or at once while it waits for
// Enter; a second aborts the WRITE, naming the pager left half-written (Interruption.h). The file
// itself is never modified.
int runWrite(const WriteOptions& options, const CommonOptions& common) {
  if (isStandardStream(options.imagePath) && options.count > 1) {
    return reportFailure("--count " + std::to_string(options.count) +
                         ": standard input holds the image (-), so it cannot confirm the next pagers");
  }
  ConfigImage image;
  PagerSettings settings;
  const FileResult loaded = loadImageInput(options.imagePath, image, settings);
  if (!loaded.ok) return reportFailure(loaded.message);
  if (!image.hasMagic() && !options.force) {
    return reportFailure(
        inputName(options.imagePath) +
        ": does not begin with \"SUN9\", an erased or foreign image (--force writes it all the same)");
  }
  const Series series(options, common, settings.function.serialNumber);
  if (options.address) settings.address.address[0] = *options.address;
  if (options.serialNumber) settings.function.serialNumber = *options.serialNumber;
  settings.address.inc = options.incAddress ? 1 : 0;
  settings.function.serialNumberInc = options.incSerial ? 1 : 0;
  // The series' own increments are checked pager by pager below; the rest of the settings once.
  if (!identityOverflow(settings)) {
    const std::optional<CodePage> codePage = chosenCodePage(common);
    if (!codePage) return exitBadInput;
    if (const int status = refuseProblems(inputName(options.imagePath), checkSettings(settings, *codePage));
        status != exitSuccess)
      return status;
  }

  ProgrammerSession session(common);
  Interruption interruption;
  if (const int status = session.openProgrammer(); status != exitSuccess) return session.finish(status);
  TransferJob job = session.job(image, settings);
  job.addressStep = options.addressStep;
  for (int number = 1; number <= options.count; ++number) {
    if (interruption.requested())
      return session.finish(series.endsAt(number, settings, interruptedOutcome(number), exitBadInput));
    if (const IdentityOverflow overflow = identityOverflow(settings))
      return session.finish(series.endsAt(number, settings, overflowOutcome(overflow), exitBadInput));
    if (number > 1 && !waitForNextPager(number, options.count)) {
      const std::string outcome =
          interruption.requested() ? interruptedOutcome(number) : "not written: no more input";
      return session.finish(series.endsAt(number, settings, outcome, exitBadInput));
    }
    session.observer().nameTransfer(options.count > 1 ? "WRITE " + series.pagerName(number) : "WRITE");
    const std::string halfWritten = "is half-written, interrupted again: write it again";
    interruption.transferStarts((session.observer().drawsBar() ? "\n" : "") +
                                series.endReport(number, settings, halfWritten));
    const TransferResult result = writePager(job);
    interruption.transferEnded();
    if (result != TransferResult::ok)
      return session.finish(series.endsAt(number, settings, "failed", exitStatusOf(result)));
    // Whoever reads the next identity off stdout has lost it: the series ends, and goes on from
    // the pager after the one just written. After the last pager the output's own check reports it.
    if (!reportNextIdentity(settings) && number < options.count) {
      reportOutputFailure();
      return session.finish(
          series.endsAt(number + 1, settings, outputFailedOutcome(number + 1), exitBadInput));
    }
  }
  return session.finish(exitSuccess);
}

}  // namespace

void addWriteVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [write, options] = addVerb(
      app, verbs, "write",
      "WRITE the settings of an image file into pagers, verifying every page\n"
      "The file is not modified. After each pager, one line on stdout gives the identity the next one\n"
      "gets: \"next: address=A serial=S\". A series stops before a pager whose address 1 or serial\n"
      "number would run past the last one (2097151, 9999999999); after a pager whose next identity\n"
      "would, stderr says instead that the series has run out. When a series ends early, stderr\n"
      "names the pager, its address 1 and serial number, and the command that goes on from it; so\n"
      "does a series whose \"next:\" line cannot be printed, from the pager after it.\n"
      "Ctrl-C (or SIGTERM) stops the series once the pager being written has ended verified, with\n"
      "the same report; a second one aborts at once, naming the pager left half-written, to be\n"
      "written again.\n"
      "Exit status: 0 all written, 1 a failed verification, 2 bad input, a series stopped (also by\n"
      "Ctrl-C) or standard output that failed, 3 a programmer or link failure, 130 (143 for SIGTERM)\n"
      "a WRITE aborted by a second interrupt.",
      runWrite, common);
  write->add_option("IMAGE", options->imagePath, std::string(kImageFileHelp) + " (with --count 1)")
      ->required()
      ->type_name("FILE");
  CLI::Option* incAddress =
      write->add_flag("--inc-address", options->incAddress, "advance address 1 after each verified WRITE");
  write->add_flag("--inc-serial", options->incSerial, "advance the serial number after each verified WRITE");
  addNumberOption(*write, "--address-step", options->addressStep,
                  "what --inc-address adds to address 1 (default: 1), for systems that number pagers "
                  "base + N x ID",
                  kAddressStepRange, "N")
      ->needs(incAddress);
  addNumberOption(*write, "--count", options->count,
                  "pagers to program (default: 1), pressing Enter before each after the first", kCountRange,
                  "N");
  addNumberOption(*write, "--address", options->address,
                  "address 1 of the first pager, instead of the image's; a series goes on from here",
                  addressNumber, "ADDRESS");
  write
      ->add_option(
          "--serial", options->serialNumber,
          "serial number of the first pager, ten digits, instead of the image's; a series goes on from here")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return isSerialNumberOption(text) ? std::string() : "expected ten digits, such as 0000000100";
          },
          ""))
      ->type_name("SERIAL");
  write->add_flag("--force", options->force,
                  "write an image that does not begin with \"SUN9\" (an erased or foreign image), which is "
                  "refused without it");
}

}  // namespace pager::cli
