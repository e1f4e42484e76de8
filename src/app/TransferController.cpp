#include "app/TransferController.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QThread>
#include <QWidget>

#include "files/ImageFile.h"
#include "link/ProgrammerLink.h"
#include "link/SerialReadBack.h"
#include "link/TransferRunner.h"
#include "log/TransferRecord.h"
#include "pages/PageRoster.h"

namespace pager {

namespace {

// The record of a WRITE that took its identity from a pool and then stopped before the pager: its
// backup failed, or the technician refused a duplicate.
constexpr std::string_view kNotReachedOutcome = "not written: stopped before the pager was touched";

// The serial number the pager on the programmer holds: what its backup found when it was backed
// up just now, else read back from it.
SerialReadBack pagerSerialNumber(TransferJob& job, const std::optional<BackupResult>& backup) {
  if (backup) return {false, backup->pagerSerial};
  return readBackSerialNumber(job);
}

}  // namespace

TransferController::TransferController(DeviceLibrary& library, TransferWindow window, ConfigImage& image,
                                       PagerSettings& settings, Pauses& pauses,
                                       const LocalTimeSource& localTime, std::filesystem::path readDumpFolder,
                                       LogChoice log)
    : library_(library),
      window_(std::move(window)),
      image_(image),
      settings_(settings),
      logChoice_(std::move(log)),
      link_(std::make_unique<ProgrammerLink>(library, *this)) {
  // The worker's last acts: record the transfer, then hand the controls back, on the window's
  // thread. Once the controller is going away the call is dropped.
  runner_ = std::make_unique<TransferRunner>(
      TransferJob{*link_, image, settings, *this, pauses, localTime, std::move(readDumpFolder)}, [this] {
        record();
        post([this] { end(); });
      });
}

TransferController::~TransferController() {
  // A transfer still running reports to the window and may be waiting for it: from now on its
  // reports are dropped, and the ones already on their way are let through until it has ended.
  detached_ = true;
  while (runner_->transferBusy()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(1);
  }
  runner_->wait();
  link_->closeProgrammer();
}

void TransferController::openProgrammer() {
  if (link_->isOpen()) return;
  const bool opened = link_->openProgrammer(kProgrammerSerial);
  port_.clear();
  if (opened &&
      library_.devicePort(static_cast<std::uint32_t>(link_->deviceIndex()), port_) != kDeviceSuccess)
    port_.clear();
  setTransferButtons(opened);
}

void TransferController::closeProgrammer() { link_->closeProgrammer(); }

void TransferController::setTransferButtons(bool enabled) {
  for (QWidget* button : window_.transferButtons) button->setEnabled(enabled);
}

void TransferController::startRead() {
  if (busy_) return;
  const std::optional<bool> recorded = recording(TransferKind::read);
  if (!recorded) return;
  // The pager's image comes from no file.
  begin(TransferKind::read, {}, *recorded);
  runner_->startRead();
}

void TransferController::startWrite(std::string source, std::optional<std::filesystem::path> backupFolder) {
  if (busy_) return;
  const std::optional<bool> recorded = recording(TransferKind::write);
  if (!recorded) return;
  begin(TransferKind::write, std::move(source), *recorded);
  TransferRunner::BeforeWrite guard;
  if (transfer_.recording)
    guard = [this](TransferJob& job, const std::optional<BackupResult>& backup) {
      return guardIdentity(job, backup);
    };
  TransferRunner::BeforeStart take;
  if (!transfer_.pool.empty()) take = [this](TransferJob& job) { return takeIdentity(job); };
  runner_->startWrite(std::move(backupFolder), std::move(guard), std::move(take));
}

std::optional<bool> TransferController::recording(TransferKind kind) {
  if (!logChoice_.recording) return false;
  log_ = openProgrammingLog(logChoice_.location, LogAccess::readWrite);
  const std::string& problem = log_->openProblem();
  if (problem.empty()) return true;
  // A pool's identity is known only to the log: without it the pages' identity, perhaps the pool's
  // last one, would be written again.
  if (kind == TransferKind::write && !pool_.empty()) {
    TakeResult refusal;
    refusal.message = problem;
    window_.poolRefused(pool_, refusal);
    return std::nullopt;
  }
  if (!window_.goOnWithoutLog(log_->name(), problem)) return std::nullopt;
  return false;
}

void TransferController::begin(TransferKind kind, std::string source, bool recording) {
  busy_ = true;
  // Without a log there is no pool to take from.
  const std::string pool = kind == TransferKind::write && recording ? pool_ : std::string();
  transfer_ = {kind, settings_, port_, std::move(source), kind == TransferKind::read, pool, false, recording};
  logWarnings_.clear();
  // Disabling the focused control takes the focus away from it.
  focusBefore_ = window_.window->focusWidget();
  hold(true);
}

void TransferController::end() {
  hold(false);
  if (focusBefore_ && focusBefore_->isEnabled() && focusBefore_->isVisible())
    focusBefore_->setFocus(Qt::OtherFocusReason);
  focusBefore_ = nullptr;
  busy_ = false;
  if (runner_->lastBackup() && window_.backedUp) window_.backedUp(*runner_->lastBackup());
  std::erase(logWarnings_, std::string());
  if (!logWarnings_.empty() && window_.logFailed) window_.logFailed(logWarnings_);
  window_.ended(transfer_.kind, runner_->lastResult());
}

std::optional<TransferResult> TransferController::guardIdentity(TransferJob& job,
                                                                const std::optional<BackupResult>& backup) {
  const std::uint32_t address1 = transfer_.identity.address.address[0];
  const std::string& serialNumber = transfer_.identity.function.serialNumber;
  // The pager is read only when the log holds its identity: it is then told apart by its serial
  // number.
  DuplicateFinding finding = findDuplicate(log(), address1, serialNumber, std::nullopt);
  if (finding.duplicate()) {
    const SerialReadBack pager = pagerSerialNumber(job, backup);
    if (pager.linkFailed) return TransferResult::linkFailed;
    finding = findDuplicate(log(), address1, serialNumber, pager.serialNumber);
  }
  // As in pagerctl, a log that cannot answer is a warning, and no duplicate.
  if (finding.verdict == DuplicateFinding::Verdict::logUnreadable)
    logWarnings_.push_back("duplicates were not checked (" + finding.problem + ")");
  bool write = !finding.duplicate();
  // Once the controller is going away nobody answers, and the pager stays as it is.
  if (!write) wait([&] { write = window_.writeDuplicate(finding, address1, serialNumber); });
  if (!write) return TransferResult::checkFailed;
  transfer_.reachedPager = true;
  return std::nullopt;
}

std::optional<TransferResult> TransferController::takeIdentity(TransferJob& job) {
  // The pool shows who took an identity that was never finished: this host and programmer.
  const std::string station = stampedRecord().host + (transfer_.port.empty() ? "" : " " + transfer_.port);
  const TakeResult taken = log().takeIdentity(transfer_.pool, station);
  if (taken.outcome != TakeResult::Outcome::taken) {
    wait([&] { window_.poolRefused(transfer_.pool, taken); });
    return TransferResult::checkFailed;
  }
  transfer_.identityTaken = true;
  job.settings.address.address[0] = taken.identity.address1;
  job.settings.function.serialNumber = taken.identity.serialNumber;
  job.advancesIdentity = false;
  transfer_.identity = job.settings;
  // The pages show the identity the pager gets, and keep it once it is written.
  refreshAddressPage();
  refreshFunctionPage();
  return std::nullopt;
}

ProgrammingLog& TransferController::log() { return *log_; }

void TransferController::record() {
  // An identity taken from a pool is recorded even for a pager never reached: the record gives it
  // back.
  if (!transfer_.recording || !(transfer_.reachedPager || transfer_.identityTaken)) return;
  const TransferResult result = runner_->lastResult();
  // A READ that failed decoded nothing: the settings are still the window's, no pager's.
  const PagerSettings identity = transfer_.kind == TransferKind::write ? transfer_.identity
                                 : result == TransferResult::ok        ? settings_
                                                                       : PagerSettings{};
  const std::string outcome =
      transfer_.reachedPager ? transferOutcome(transfer_.kind, result) : std::string(kNotReachedOutcome);
  logWarnings_.push_back(log().record(
      transferRecord(transfer_.kind, outcome, transfer_.port, identity, image_, transfer_.source,
                     runner_->lastBackup() ? loggedBackup(*runner_->lastBackup()) : std::string(),
                     transfer_.identityTaken ? transfer_.pool : std::string(), runner_->lastHeaderBegun())));
}

void TransferController::hold(bool held) {
  // Some controls change their settings as soon as they are touched; the settings belong to the
  // worker while it runs.
  for (const QPointer<QWidget>& control : window_.held)
    if (control) control->setEnabled(!held);
}

void TransferController::deliver(std::function<void()> action, bool waitForIt) {
  if (detached_) return;
  if (QThread::currentThread() == window_.window->thread()) {
    action();
    return;
  }
  auto unlessDetached = [this, action = std::move(action)] {
    if (!detached_) action();
  };
  if (waitForIt) {
    queue_.wait(std::move(unlessDetached));
  } else {
    queue_.post(std::move(unlessDetached));
  }
}

void TransferController::linkFailed(const PacketFailure&) {
  post([this] { setTransferButtons(false); });
}

void TransferController::showMessage(std::string_view text, MessageIcon icon) {
  const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  wait([this, message, icon] { window_.showMessage(message, icon); });
}

void TransferController::setProgressRange(int lowest, int highest) {
  post([this, lowest, highest] { window_.progress->setRange(lowest, highest); });
}

void TransferController::setProgressPosition(int position) {
  post([this, position] { window_.progress->setValue(position); });
}

void TransferController::stepProgress() {
  post([this] { window_.progress->setValue(window_.progress->value() + 1); });
}

void TransferController::refreshAllPages() {
  wait([this] { window_.refreshPage(-1); });
}

void TransferController::refreshAddressPage() {
  wait([this] { window_.refreshPage(kAddressPage); });
}

void TransferController::refreshFunctionPage() {
  wait([this] { window_.refreshPage(kFunctionPage); });
}

}  // namespace pager
