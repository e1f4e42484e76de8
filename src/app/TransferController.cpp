#include "app/TransferController.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QThread>
#include <QWidget>

#include "app/TransferLog.h"
#include "files/ImageFile.h"
#include "line/ProductionLine.h"
#include "link/ProgrammerLink.h"
#include "link/TransferRunner.h"
#include "log/TransferRecord.h"
#include "pages/PageRoster.h"

namespace pager {

namespace {

// How a pager the line left untouched ends for the window: as a link failure when the programmer
// failed before the WRITE, else as a WRITE that did not pass.
TransferResult refusalResult(const PagerRefusal& refusal) {
  switch (refusal.reason) {
    case PagerRefusal::Reason::backupLinkFailed:
    case PagerRefusal::Reason::serialNotRead:
      return TransferResult::linkFailed;
    default:
      return TransferResult::checkFailed;
  }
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
  // The worker's last acts: record a READ (the line records a WRITE), then hand the controls back,
  // on the window's thread. Once the controller is going away the call is dropped.
  runner_ = std::make_unique<TransferRunner>(
      TransferJob{*link_, image, settings, *this, pauses, localTime, std::move(readDumpFolder)}, [this] {
        recordRead();
        post([this] { end(); });
      });
}

TransferController::~TransferController() {
  // A transfer still running reports to the window and may be waiting for it: from now on its
  // reports are dropped, and the ones already on their way are let through until it has ended.
  queue_.detach();
  while (runner_->transferBusy()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(1);
  }
  runner_->wait();
  link_->closeProgrammer();
}

void TransferController::openProgrammer(const std::string& port) {
  if (link_->isOpen() && (port.empty() || port == port_)) return;
  link_->closeProgrammer();
  const bool opened = link_->openProgrammer(kProgrammerSerial, port);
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
  const std::optional<bool> recorded = recording(TransferKind::read, {});
  if (!recorded) return;
  // The pager's image comes from no file.
  begin(TransferKind::read, {}, {}, *recorded);
  runner_->startRead();
}

void TransferController::startWrite(std::string source, std::string pool,
                                    std::optional<std::filesystem::path> backupFolder,
                                    std::optional<PagerTurn> turn) {
  if (busy_) return;
  const std::optional<bool> recorded = recording(TransferKind::write, pool);
  if (!recorded) return;
  begin(TransferKind::write, std::move(source), std::move(pool), *recorded);
  transfer_.turn = std::move(turn);
  runner_->start(
      [this, folder = std::move(backupFolder)](TransferJob& job) { return writeRound(job, folder); });
}

std::optional<bool> TransferController::recording(TransferKind kind, const std::string& pool) {
  TransferLog opened = openTransferLog(logChoice_, kind, pool, window_.poolRefused, window_.goOnWithoutLog);
  if (!opened.mayStart) return std::nullopt;
  log_ = std::move(opened.log);
  return log_ != nullptr;
}

void TransferController::begin(TransferKind kind, std::string source, std::string pool, bool recording) {
  busy_ = true;
  // Without a log there is no pool to take from.
  if (!recording) pool.clear();
  transfer_ = {kind, port_, std::move(source), std::move(pool), recording};
  logWarnings_.clear();
  poolWarnings_.clear();
  backup_.reset();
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
  if (backup_ && window_.backedUp) window_.backedUp(*backup_);
  if (!poolWarnings_.empty() && window_.poolPassedOver) window_.poolPassedOver(poolWarnings_);
  std::erase(logWarnings_, std::string());
  if (!logWarnings_.empty() && window_.logFailed) window_.logFailed(logWarnings_);
  window_.ended(transfer_.kind, runner_->lastResult());
}

TransferResult TransferController::writeRound(TransferJob& job,
                                              const std::optional<std::filesystem::path>& backupFolder) {
  LineOptions options;
  options.backupFolder = backupFolder;
  ProductionLine line(transfer_.recording ? log_.get() : nullptr, *this, std::move(options));
  PagerTurn turn;
  turn.settings = job.settings;
  turn.pool = transfer_.pool;
  // A pool's pager gets its identity as the line reserves it.
  turn.awaitsIdentity = !transfer_.pool.empty();
  turn.source = transfer_.source;
  if (transfer_.turn) turn = *transfer_.turn;
  const LineProgrammer programmer{&job, transfer_.port};
  const std::vector<PagerOutcome> round = line.writeRound({std::move(turn)}, {&programmer, 1});
  const PagerOutcome& pager = round.front();
  return pager.refusal ? refusalResult(*pager.refusal) : pager.result;
}

void TransferController::recordRead() {
  if (transfer_.kind != TransferKind::read || !transfer_.recording) return;
  const TransferResult result = runner_->lastResult();
  // A READ that failed decoded nothing: the settings are still the window's, no pager's.
  const PagerSettings identity = result == TransferResult::ok ? settings_ : PagerSettings{};
  logWarnings_.push_back(
      log_->record(transferRecord(TransferKind::read, transferOutcome(TransferKind::read, result),
                                  transfer_.port, identity, image_, {}, {}, {}, false)));
}

void TransferController::hold(bool held) {
  // Some controls change their settings as soon as they are touched; the settings belong to the
  // worker while it runs.
  for (const QPointer<QWidget>& control : window_.held)
    if (control) control->setEnabled(!held);
}

void TransferController::deliver(std::function<void()> action, bool waitForIt) {
  if (queue_.detached()) return;
  if (QThread::currentThread() == window_.window->thread()) {
    action();
  } else if (waitForIt) {
    queue_.wait(std::move(action));
  } else {
    queue_.post(std::move(action));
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

// The window writes one pager a time: the line asks of no other round.
bool TransferController::nextRound(const std::vector<PagerTurn>&, bool) { return true; }

bool TransferController::writeDuplicate(const DuplicateQuestion& question) {
  // Once the controller is going away nobody answers, and the pager stays as it is.
  bool write = false;
  wait([&] { write = window_.writeDuplicate(question); });
  return write;
}

void TransferController::transfersStart(RoundStep step, const std::vector<std::optional<PagerTurn>>& pagers) {
  // The pages show the identity the pager gets from its pool, and keep it once it is written.
  if (step != RoundStep::write || pagers.empty() || !pagers.front() || pagers.front()->pool.empty()) return;
  refreshAddressPage();
  refreshFunctionPage();
}

void TransferController::transfersEnded(RoundStep) {}

void TransferController::backedUp(std::size_t, const PagerTurn&, const BackupResult& backup) {
  backup_ = backup;
}

void TransferController::pagerEnded(const PagerOutcome& outcome) {
  poolWarnings_ = outcome.poolWarnings;
  if (window_.pagerEnded) wait([&] { window_.pagerEnded(outcome); });
  if (!outcome.refusal) return;
  switch (outcome.refusal->reason) {
    case PagerRefusal::Reason::poolGaveNone:
      wait([&] { window_.poolRefused(transfer_.pool, outcome.refusal->take); });
      break;
    case PagerRefusal::Reason::beingWritten:
    case PagerRefusal::Reason::reservationFailed:
      wait([&] { window_.identityRefused(outcome); });
      break;
    // The technician said No, the backup says why (end), or the programmer failed and said so.
    case PagerRefusal::Reason::held:
    case PagerRefusal::Reason::backupNotSaved:
    case PagerRefusal::Reason::backupLinkFailed:
    case PagerRefusal::Reason::serialNotRead:
      break;
  }
}

bool TransferController::roundEnded(const std::vector<PagerOutcome>&, const std::optional<PagerTurn>&) {
  return true;
}

void TransferController::logWarnings(const std::vector<std::string>& warnings) {
  logWarnings_.insert(logWarnings_.end(), warnings.begin(), warnings.end());
}

}  // namespace pager
