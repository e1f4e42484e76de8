#pragma once
// Carries what a transfer reports on its worker thread over to the main window's thread. Progress
// is posted; messages and page refreshes wait until the window has done them, so the worker
// goes on only after the user has dismissed a message and the pages show the settings.

#include <atomic>
#include <functional>

#include "link/TransferObserver.h"

namespace pager {

class MainWindow;

class TransferBridge final : public TransferObserver {
 public:
  explicit TransferBridge(MainWindow& window) : window_(window) {}

  // From now on reports are dropped: the window is going away.
  void detach() { detached_ = true; }

  void linkFailed(const PacketFailure& failure) override;
  void showMessage(std::string_view text, MessageIcon icon) override;
  void setProgressRange(int lowest, int highest) override;
  void setProgressPosition(int position) override;
  void stepProgress() override;
  void refreshAllPages() override;
  void refreshAddressPage() override;
  void refreshFunctionPage() override;

 private:
  // Runs `action` on the window's thread; waits for it to be done when asked to.
  void deliver(std::function<void()> action, bool waitForIt);
  void post(std::function<void()> action);
  void wait(std::function<void()> action);

  MainWindow& window_;
  std::atomic<bool> detached_{false};
};

}  // namespace pager
