#pragma once
// Runs the window's READ and WRITE: opens the programmer, starts a transfer on the link's worker
// thread, holds the window's controls while it runs and gives them back, keyboard focus
// included, once it has ended. What the worker reports is carried over to the window's thread:
// progress is posted; messages and page refreshes wait until the window has done them, so the
// worker goes on only after the user has dismissed a message and the pages show the settings.

#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/WindowQueue.h"
#include "link/PagerBackup.h"
#include "link/TransferJob.h"
#include "link/TransferObserver.h"

class QProgressBar;
class QWidget;

namespace pager {

class DeviceLibrary;
class ProgrammerLink;
class TransferRunner;

// What a transfer touches of the window.
struct TransferWindow {
  QWidget* window;  // its thread handles the reports; its keyboard focus is kept
  QProgressBar* progress;
  std::vector<QWidget*> transferButtons;  // READ and WRITE: usable while a programmer is open
  std::vector<QPointer<QWidget>> held;    // disabled while a transfer runs
  std::function<void(const QString& text, MessageIcon icon)> showMessage;
  std::function<void(int tab)> refreshPage;           // a page by its tab, or every page for -1
  std::function<void(TransferResult)> ended;          // the controls are back
  std::function<void(const BackupResult&)> backedUp;  // a WRITE's backup, before `ended`
};

class TransferController final : public TransferObserver {
 public:
  // Transfers of `image` and `settings`, which belong to the worker while it runs.
  TransferController(DeviceLibrary& library, TransferWindow window, ConfigImage& image,
                     PagerSettings& settings, Pauses& pauses, const LocalTimeSource& localTime,
                     std::filesystem::path readDumpFolder);
  // Stops the reports and waits for a running transfer.
  ~TransferController() override;

  // Opens the programmer unless it is open; READ and WRITE are usable while it is.
  void openProgrammer();
  void closeProgrammer();

  // Ignored while a transfer runs.
  void startRead();
  // With a `backupFolder`, the pager is READ and kept there first.
  void startWrite(std::optional<std::filesystem::path> backupFolder = std::nullopt);

  // From the start of a READ or WRITE until the window has its controls back.
  bool transferBusy() const { return busy_; }

  // TransferObserver, on the worker thread.
  void linkFailed(const PacketFailure& failure) override;
  void showMessage(std::string_view text, MessageIcon icon) override;
  void setProgressRange(int lowest, int highest) override;
  void setProgressPosition(int position) override;
  void stepProgress() override;
  void refreshAllPages() override;
  void refreshAddressPage() override;
  void refreshFunctionPage() override;

 private:
  void setTransferButtons(bool enabled);
  void hold(bool held);
  void begin();
  void end();
  // Runs `action` on the window's thread; waits for it to be done when asked to.
  void deliver(std::function<void()> action, bool waitForIt);
  void post(std::function<void()> action) { deliver(std::move(action), false); }
  void wait(std::function<void()> action) { deliver(std::move(action), true); }

  TransferWindow window_;
  WindowQueue queue_;  // outlives the worker, which runner_ joins
  std::atomic<bool> detached_{false};
  std::unique_ptr<ProgrammerLink> link_;
  std::unique_ptr<TransferRunner> runner_;
  bool busy_ = false;
  QPointer<QWidget> focusBefore_;
};

}  // namespace pager
