#pragma once
// What pagerctl write's series share, on one programmer or on all at once: the options, the image
// they start from, the lines that report a pager, and the command that goes on from where a
// series ended.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CommonOptions.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"
#include "link/TransferJob.h"
#include "link/WritePager.h"

namespace pager::cli {

struct WriteOptions {
  std::string imagePath;
  bool incAddress = false;                  // advance address 1 after each verified WRITE
  std::uint32_t addressStep = 1;            // by this much
  bool incSerial = false;                   // advance the serial number after each verified WRITE
  int count = 1;                            // pagers to program, one after the other
  std::optional<std::uint32_t> address;     // address 1 of the first pager instead of the image's
  std::optional<std::string> serialNumber;  // serial number of the first pager instead of the image's
  bool force = false;                       // write an image that does not begin with "SUN9"
  std::string programmer;                   // the port of the programmer to use; empty: the first one
  bool allProgrammers = false;              // every programmer attached, at once
  bool json = false;                        // each pager as a JSON line on stdout
};

// What --serial takes: ten decimal digits.
bool isSerialNumberOption(std::string_view text);

// The image and the settings of the first pager, as the options give them.
struct SeriesStart {
  ConfigImage image;
  PagerSettings settings;
  std::string imageSerial;  // the image's own serial number, which a command that goes on need not give
};

// Loads the image and puts the options' identity and increments into its settings; refuses (on
// stderr, returning the exit status) an image that cannot be loaded, one without "SUN9" unless
// forced, and settings the check refuses. 0 when the series may start.
int startSeries(const WriteOptions& options, const CommonOptions& common, SeriesStart& start);

// What a series that ends early reports: the pagers it did not write and how to go on.
class Series {
 public:
  Series(const WriteOptions& options, const CommonOptions& common, std::string imageSerial)
      : options_(options), common_(common), imageSerial_(std::move(imageSerial)) {}

  // Two lines: pager `number`, with the identity in `settings`, and its `outcome`; how to go on
  // with it and the pagers after it.
  std::string endReport(int number, const PagerSettings& settings, const std::string& outcome) const;
  // Prints endReport on stderr. Returns `status`.
  int endsAt(int number, const PagerSettings& settings, const std::string& outcome, int status) const;
  // "pager 2 of 3".
  std::string pagerName(int number) const;
  // "pager 2 of 3 (address 1 1234568, serial number 0000000101)".
  std::string pagerWithIdentity(int number, const PagerSettings& settings) const;
  // The command that programs `count` pagers from the identity in `settings`, on every programmer
  // at once when `allProgrammers`, else on the one the series used. An address 1 or serial number
  // past its limit shows as its option's placeholder, for the technician to pick another.
  std::string goOnCommand(const PagerSettings& settings, int count, bool allProgrammers) const;

 private:
  const WriteOptions& options_;
  const CommonOptions& common_;
  std::string imageSerial_;
};

// The technician puts the next pagers on the programmers and confirms with Enter: false at the
// end of input (Ctrl-D). `what` says which pagers: "pager 2 of 3".
bool waitForNextPagers(const std::string& what);

// "not written: no pager takes an address 1 above 2097151".
std::string overflowOutcome(IdentityOverflow overflow);
// What the next pager of a series gets, as a "next:" line on stdout; on stderr that the series has
// run out, when no pager can hold it. False when stdout has failed, this line or one before it.
bool reportNextIdentity(const PagerSettings& settings);
// Pager `number` is not written, standard output having failed after the one before it.
std::string outputFailedOutcome(int number);
// Pager `number` is not written, the series stopped by an interrupt.
std::string interruptedOutcome(int number);

// One pager written or tried, as a JSON line for scripts: the manifest row (null in a series), the
// pager's number, the programmer's port, its identity and the outcome.
std::string pagerJsonLine(std::optional<int> row, int pager, const std::string& port,
                          const PagerSettings& settings, TransferResult result);

}  // namespace pager::cli
