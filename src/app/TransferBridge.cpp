/*
 * Runs each report of a transfer as a lambda on the window's thread. post hands the lambda over
 * and returns, wait blocks the caller until it has run, and both go through deliver, which drops
 * reports once the bridge is detached.
 */
#include "app/TransferBridge.h"

#include <QProgressBar>
#include <QThread>

#include "app/MainWindow.h"
#include "app/ReadErrorText.h"
#include "pages/TemplatePage.h"

namespace pager {

void TransferBridge::deliver(std::function<void()> action, bool waitForIt) {
  if (detached_) return;
  // A blocking queued call to the caller's own thread would deadlock, so on the window's thread
  // the action runs at once.
  if (QThread::currentThread() == window_.thread()) {
    action();
    return;
  }
  QMetaObject::invokeMethod(
      &window_,
      [this, action = std::move(action)] {
        // detach may come between queuing and running, so the flag is read again; a waiting worker
        // is released either way, because the call still returns.
        if (!detached_) action();
      },
      waitForIt ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void TransferBridge::post(std::function<void()> action) { deliver(std::move(action), false); }

void TransferBridge::wait(std::function<void()> action) { deliver(std::move(action), true); }

void TransferBridge::linkFailed(const PacketFailure&) {
  post([this] { window_.setTransferButtons(false); });
}

void TransferBridge::showMessage(std::string_view text, MessageIcon icon) {
  const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const bool readError = text == kReadErrorMessage;
  wait([this, message, readError, icon] {
    // A READ that fails its check says why, as pagerctl does, in the window's language.
    window_.showMessage(readError ? readErrorText(window_.chineseCaptions()) : message, icon);
  });
}

void TransferBridge::setProgressRange(int lowest, int highest) {
  post([this, lowest, highest] { window_.progressBar()->setRange(lowest, highest); });
}

void TransferBridge::setProgressPosition(int position) {
  post([this, position] { window_.progressBar()->setValue(position); });
}

void TransferBridge::stepProgress() {
  post([this] {
    QProgressBar* bar = window_.progressBar();
    // The value is read on the window's thread after earlier posted steps have run, so two quick
    // steps from 4 give 6, not 5.
    bar->setValue(bar->value() + 1);
  });
}

void TransferBridge::refreshAllPages() {
  wait([this] { window_.refreshAllPages(); });
}

void TransferBridge::refreshAddressPage() {
  wait([this] {
    if (TemplatePage* page = window_.page(kAddressPage)) page->refreshControls();
  });
}

void TransferBridge::refreshFunctionPage() {
  wait([this] {
    if (TemplatePage* page = window_.page(kFunctionPage)) page->refreshControls();
  });
}

}  // namespace pager
