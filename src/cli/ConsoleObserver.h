#pragma once
// A transfer as pagerctl shows it: a progress bar of pages on stderr, the system's messages as
// they stand (information on stdout, errors on stderr), and a line naming the packet that failed.

#include <string>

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

 private:
  void drawBar();
  void endBar();

  bool quiet_;
  const DeviceLibrary& library_;
  int lowest_ = 0;
  int highest_ = 0;
  int position_ = 0;
  bool barShown_ = false;
};

// "the 'h' command at 0x081200", "chunk 3 of the 'f' command": the packet as a technician
// would name it.
std::string describePacket(const ProgrammerPacket& packet);

}  // namespace pager::cli
