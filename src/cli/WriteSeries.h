#pragma once
// What pagerctl write's series share, on one programmer or on the gang: the options, the image
// they start from, the lines that report a pager, and the command that goes on from where a
// series ended.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommonOptions.h"
#include "cli/LabelOutputOptions.h"
#include "cli/TestPager.h"
#include "document/Manifest.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"
#include "line/PagerSource.h"
#include "line/PagerTurn.h"
#include "link/PagerBackup.h"
#include "link/TransferJob.h"
#include "link/WritePager.h"

namespace pager::cli {

struct WriteOptions {
  std::string imagePath;
  bool incAddress = false;                  // advance address 1 after each verified WRITE
  std::uint32_t addressStep = 1;            // by this much
  bool incSerial = false;                   // advance the serial number after each verified WRITE
  std::optional<int> countOption;           // --count as given
  int count = 1;                            // pagers to program, one after the other (startSeries)
  std::optional<std::uint32_t> address;     // address 1 of the first pager instead of the image's
  std::optional<std::string> serialNumber;  // serial number of the first pager instead of the image's
  bool force = false;                       // write an image that does not begin with "SUN9"
  std::string programmer;                   // the port of the programmer to use; empty: the first one
  bool allProgrammers = false;              // the gang: every programmer attached, a round at a time
  bool json = false;                        // each pager as a JSON line on stdout
  std::string manifest;                     // the order manifest whose rows the pagers get; empty: none
  std::size_t fromRow = 1;                  // the manifest's first row to write
  std::string encoding = "UTF-8";           // the manifest's, read through iconv when not UTF-8
  std::optional<std::string> backup;        // the folder that keeps each pager's image before it is written
  bool allowDuplicate = false;              // write identities the programming log has seen in another pager
  bool dryRun = false;                      // print what each pager would get, touching none
  std::string pool;  // the identity pool each pager takes its address 1 and serial number from; empty: none
  TestPageOptions testPage;  // a test page after each verified WRITE
  bool label = false;        // --label: each pager's label after its "Write OK!!!", where `labels` says
  LabelOutputOptions labels;
};

// What --serial takes: ten decimal digits.
bool isSerialNumberOption(std::string_view text);

// The image, the settings of its pagers and how many to write, as the options give them.
struct SeriesStart {
  WriteOptions options;  // as given, with the count worked out
  ConfigImage image;
  std::string imageSerial;  // the image's own serial number, which a command that goes on need not give
  std::optional<PagerSource> source;
};

// Loads the image, and the manifest if there is one, and puts the options' identity and
// increments into its settings; refuses (on stderr, returning the exit status) an image that
// cannot be loaded, one without "SUN9" unless forced, settings the check refuses and a manifest
// that is not whole. 0 when the run may start.
int startSeries(const WriteOptions& options, const CommonOptions& common, SeriesStart& start);

// What a series that ends early reports: the pagers it did not write and how to go on.
class Series {
 public:
  Series(const WriteOptions& options, const CommonOptions& common, std::string imageSerial)
      : options_(options), common_(common), imageSerial_(std::move(imageSerial)) {}

  // Two lines: the pager of `turn`, with its identity, and its `outcome`; how to go on with it and
  // the pagers after it.
  std::string endReport(const PagerTurn& turn, const std::string& outcome) const;
  // Prints endReport on stderr. Returns `status`.
  int endsAt(const PagerTurn& turn, const std::string& outcome, int status) const;
  // "pager 2 of 3".
  std::string pagerName(int number) const;
  // "pager 2 of 3 (address 1 1234568, serial number 0000000101)", "pager 2 of 3 (row 5, address 1 ...",
  // "pager 2 of 3 (pool order-17, address 1 ..." and, before it has taken one from its pool, "pager 2 of 3".
  std::string pagerWithIdentity(const PagerTurn& turn) const;
  // The command that programs `count` pagers from `turn` on, on the gang when
  // `allProgrammers`, else on the one the run used, or on the one in `port` when given. An
  // address 1 or serial number past its limit shows as its option's placeholder, for the
  // technician to pick another.
  std::string goOnCommand(const PagerTurn& turn, int count, bool allProgrammers,
                          const std::string& port = {}) const;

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

// What stderr says of the backup before a pager (`line`, without "pagerctl: "), and, when that
// pager must not be written, its outcome and the exit status; the serial number the pager held, and
// what the log records of the backup (the file, kBlankPagerBackup, or nothing).
struct BackupReport {
  std::string line;
  std::optional<std::string> notWritten;
  int status = 0;
  std::optional<std::string> pagerSerial;
  std::string logged = {};
};
BackupReport reportBackup(const BackupResult& backup);

// One pager written or tried, as a JSON line for scripts: the manifest row (null in a series), the
// pager's number, the programmer's port, its identity, the pool it came from (when it did) and the
// outcome.
std::string pagerJsonLine(const PagerTurn& turn, const std::string& port, TransferResult result);

}  // namespace pager::cli
