#pragma once
// Runs the window's READ and WRITE: opens the programmer, starts a transfer on the link's worker
// thread, holds the window's controls while it runs and gives them back, keyboard focus
// included, once it has ended. What the worker reports is carried over to the window's thread:
// progress is posted; messages, questions and page refreshes wait until the window has done them,
// so the worker goes on only after the user has answered and the pages show the settings.
// A WRITE is a round of the production line on the one programmer, which backs the pager up,
// reserves its identity (from the pool chosen, or the pages' own) in the programming log and
// records it, in the order every face keeps; the controller is its observer. A READ is recorded
// here, off the window's thread.

#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/LogChoice.h"
#include "app/WindowQueue.h"
#include "line/LineObserver.h"
#include "link/PagerBackup.h"
#include "link/TransferJob.h"
#include "link/TransferObserver.h"
#include "log/ProgrammingLog.h"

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
  std::function<void(int tab)> refreshPage;                 // a page by its tab, or every page for -1
  std::function<void(TransferKind, TransferResult)> ended;  // the controls are back
  std::function<void(const BackupResult&)> backedUp;        // a WRITE's backup, before `ended`
  // What the programming log could not do for the transfer (record it), one warning each, before
  // `ended`.
  std::function<void(const std::vector<std::string>& warnings)> logFailed;
  // The identities a WRITE's pool passed over as used elsewhere before the one it gave, one line
  // each, before `ended`.
  std::function<void(const std::vector<std::string>& warnings)> poolPassedOver;
  // Whether a WRITE goes on although the log finds its identity in another pager, or in a pager
  // this one cannot be told from; asked before the pager is touched.
  std::function<bool(const DuplicateQuestion& question)> writeDuplicate;
  // Whether a READ or WRITE goes on without the programming log, which cannot be written
  // (`problem`): unrecorded and, for a WRITE, with its identity unchecked. Asked before the pager is
  // touched; a WRITE whose identity comes from a pool is refused instead (poolRefused).
  std::function<bool(const std::string& log, const std::string& problem)> goOnWithoutLog;
  // The pool `pool` gave a WRITE no identity (`refusal`: used up, missing, out of reach); the pager
  // is left untouched.
  std::function<void(const std::string& pool, const TakeResult& refusal)> poolRefused;
  // The log refused a WRITE's identity (another station is writing it now), or could not reserve
  // it; the pager is left untouched.
  std::function<void(const PagerOutcome& refused)> identityRefused;
  // How a WRITE's pager ended, written or not, before `ended`.
  std::function<void(const PagerOutcome& outcome)> pagerEnded = {};
};

class TransferController final : public TransferObserver, public LineObserver {
 public:
  // Transfers of `image` and `settings`, which belong to the worker while it runs, each recorded
  // in the programming log `log` chooses.
  TransferController(DeviceLibrary& library, TransferWindow window, ConfigImage& image,
                     PagerSettings& settings, Pauses& pauses, const LocalTimeSource& localTime,
                     std::filesystem::path readDumpFolder, LogChoice log);
  // Stops the reports and waits for a running transfer.
  ~TransferController() override;

  // Opens the programmer in `port` (the first one found for "") unless it is open; READ and WRITE
  // are usable while it is.
  void openProgrammer(const std::string& port = {});
  void closeProgrammer();

  // Ignored while a transfer runs.
  void startRead();
  // `source` is the image file the settings came from, for the log. With a `backupFolder`, the
  // pager is READ and kept there first. While the log records, the identity is reserved there
  // first; when another pager holds it, the pager's serial number (read back, or found by its
  // backup) tells the same pager from another, and a duplicate is written only once the window
  // agrees. A `turn` (a manifest's row) is written in place of the settings, which it replaces.
  // With a `pool`, the pager takes address 1 and the serial number from that identity pool in place
  // of the settings' own, and the settings are left with the identity it got: the pool, not the
  // increments, numbers the series.
  void startWrite(std::string source, std::string pool = {},
                  std::optional<std::filesystem::path> backupFolder = std::nullopt,
                  std::optional<PagerTurn> turn = std::nullopt);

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

  // LineObserver, on the worker thread.
  bool nextRound(const std::vector<PagerTurn>& pagers, bool first) override;
  bool writeDuplicate(const DuplicateQuestion& question) override;
  void transfersStart(RoundStep step, const std::vector<std::optional<PagerTurn>>& pagers) override;
  void transfersEnded(RoundStep step) override;
  void backedUp(std::size_t programmer, const PagerTurn& turn, const BackupResult& backup) override;
  void pagerEnded(const PagerOutcome& outcome) override;
  bool roundEnded(const std::vector<PagerOutcome>& round, const std::optional<PagerTurn>& next) override;
  void logWarnings(const std::vector<std::string>& warnings) override;

 private:
  void setTransferButtons(bool enabled);
  void hold(bool held);
  // Whether the transfer is recorded (and a WRITE guarded), opening the log the worker then uses;
  // nothing when it may not start. A log that cannot be written is refused, or left out once the
  // window agrees.
  std::optional<bool> recording(TransferKind kind, const std::string& pool);
  void begin(TransferKind kind, std::string source, std::string pool, bool recording);
  void end();
  // On the worker: the WRITE as a round of the line, and how it ended for the window.
  TransferResult writeRound(TransferJob& job, const std::optional<std::filesystem::path>& backupFolder);
  // On the worker, once a READ has ended: its record in the log, unless nobody wants one.
  void recordRead();
  // Runs `action` on the window's thread; waits for it to be done when asked to.
  void deliver(std::function<void()> action, bool waitForIt);
  void post(std::function<void()> action) { deliver(std::move(action), false); }
  void wait(std::function<void()> action) { deliver(std::move(action), true); }

  // What the log says of the transfer under way; set before the worker starts, which reads it.
  struct Transfer {
    TransferKind kind = TransferKind::read;
    std::string port;
    std::string source;
    std::string pool;                    // a WRITE's identity pool, "" for none
    bool recording = false;              // into the log, which guards a WRITE's identity too
    std::optional<PagerTurn> turn = {};  // a WRITE's pager, when not the settings'
  };

  DeviceLibrary& library_;
  TransferWindow window_;
  ConfigImage& image_;
  PagerSettings& settings_;
  LogChoice logChoice_;
  std::unique_ptr<ProgrammingLog> log_;  // the worker's, opened again as each transfer starts
  Transfer transfer_;
  std::vector<std::string> logWarnings_;   // the worker's until the window's end() takes them
  std::vector<std::string> poolWarnings_;  // the same
  std::optional<BackupResult> backup_;     // a WRITE's, the worker's until end() takes it
  std::string port_;                       // of the programmer open, "" when the library cannot tell
  WindowQueue queue_;                      // outlives the worker, which runner_ joins
  std::unique_ptr<ProgrammerLink> link_;
  std::unique_ptr<TransferRunner> runner_;
  bool busy_ = false;
  QPointer<QWidget> focusBefore_;
};

}  // namespace pager
