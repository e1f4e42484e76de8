#pragma once
// A transfer as pagerctl shows it: a progress bar of pages on stderr, the system's messages as
// they stand (information on stdout, errors on stderr), and a line naming the packet that failed.

#include <ostream>
#include <string>
#include <vector>

#include "link/DeviceLibrary.h"
#include "link/TransferObserver.h"

namespace pager::cli {

class ConsoleObserver final : public TransferObserver {
 public:
  // `library` tells what a failed packet's status means.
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

  // From now on information messages wait for printHeld(), for a verb whose success needs more
  // than the transfer; errors are still printed at once.
  void holdInformation() { holding_ = true; }
  // The information messages held so far, each on a line of `out`.
  void printHeld(std::ostream& out);

 private:
  void drawBar();
  void endBar();

  bool quiet_;
  const DeviceLibrary& library_;
  int lowest_ = 0;
  int highest_ = 0;
  int position_ = 0;
  bool barShown_ = false;
  bool holding_ = false;
  std::vector<std::string> held_;
};

// "the 'h' command at 0x081200", "chunk 3 of the 'f' command": the packet as a technician
// would name it.
std::string describePacket(const ProgrammerPacket& packet);

}  // namespace pager::cli
