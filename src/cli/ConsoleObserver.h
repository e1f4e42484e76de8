#pragma once
// A transfer as pagerctl shows it: on a terminal, a progress bar of pages on stderr that fits its
// width; elsewhere one line once the transfer ends; the system's messages as they stand
// (information on stdout, errors on stderr), and a line naming the packet that failed.

#include <ostream>
#include <string>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/TransferObserver.h"

namespace pager::cli {

class ConsoleObserver final : public TransferObserver {
 public:
  // `library` tells what a failed packet's status means. `quiet`: no progress at all.
  ConsoleObserver(bool quiet, const DeviceLibrary& library);

  void linkFailed(const PacketFailure& failure) override;
  void showMessage(std::string_view text, MessageIcon icon) override;
  void setProgressRange(int lowest, int highest) override;
  void setProgressPosition(int position) override;
  void stepProgress() override;
  // The pages are the window's; pagerctl has none to refresh.
  void refreshAllPages() override {}
  void refreshAddressPage() override {}
  void refreshFunctionPage() override {}

  // What the transfers from now on are called in the line that ends them off a terminal: "READ",
  // "WRITE pager 2 of 3".
  void nameTransfer(std::string name) { transferName_ = std::move(name); }
  // True when the progress is a bar on a terminal, whose line a message may have to end first.
  bool drawsBar() const { return terminal_; }

  // From now on information messages go to `out` rather than stdout.
  void informationTo(std::ostream& out) { information_ = &out; }
  // From now on information messages wait for printHeld(), for a verb whose success needs more
  // than the transfer; errors are still printed at once.
  void holdInformation() { holding_ = true; }
  // The information messages held so far, each on a line of `out`.
  void printHeld(std::ostream& out);

 private:
  void drawBar();
  // The first message after a transfer's pages ends it: the bar's line, or the line that sums it up.
  void endTransfer();

  bool terminal_;  // the bar is drawn: stderr is a terminal and not quiet
  bool summed_;    // one line sums up each transfer: stderr is no terminal and not quiet
  const DeviceLibrary& library_;
  std::string transferName_;
  int lowest_ = 0;
  int highest_ = 0;
  int position_ = 0;
  bool transferring_ = false;
  bool barShown_ = false;
  bool holding_ = false;
  std::ostream* information_;
  std::vector<std::string> held_;
};

// The width of the terminal on stderr, 80 when it does not tell.
int stderrColumns();

// "[####----] 37 of 92 pages": `done` of `total` pages as a bar in fewer than `columns` characters,
// so that no terminal wraps it; only the count, cut short, where there is no room for a bar.
std::string progressBar(int done, int total, int columns);

// "the 'h' command at 0x081200", "chunk 3 of the 'f' command": the packet as a technician
// would name it.
std::string describePacket(const ProgrammerPacket& packet);

// "sending the 'h' command at 0x081200 failed: <what the status means>".
std::string describeFailure(const PacketFailure& failure, const DeviceLibrary& library);

}  // namespace pager::cli
