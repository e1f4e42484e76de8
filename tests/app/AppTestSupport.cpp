/*
 * Waits on conditions and answers modal widgets while Qt's event loop keeps running. A 10 ms timer
 * looks for the active modal widget, records what it shows, and then hands it to the answer, so
 * the record is complete before the answer closes the widget.
 */
#include "AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <cstdlib>

#include "link/sim/SimulatorFaults.h"

namespace pager::testing {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(5);
  }
  return true;
}

void closeModal(QWidget* modal) {
  // QMessageBox is itself a QDialog, so it must be tested first or message boxes would be
  // rejected.
  if (auto* box = qobject_cast<QMessageBox*>(modal))
    box->accept();
  else if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->reject();
  else
    modal->close();
}

ModalWatcher::ModalWatcher(Answer answer) : answer_(answer ? std::move(answer) : Answer(closeModal)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
  timer_.start(10);
}

void ModalWatcher::check() {
  QWidget* modal = QApplication::activeModalWidget();
  // An answer may run the event loop, where this timer ticks again; current_ keeps the widget
  // being answered from being recorded twice.
  if (!modal || modal == current_ || !modal->isVisible()) return;
  current_ = modal;
  SeenModal seen{QString::fromLatin1(modal->metaObject()->className()),
                 modal->windowTitle(),
                 {},
                 0,
                 modal->parentWidget(),
                 {}};
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.text = box->text();
    seen.icon = box->icon();
    for (const QAbstractButton* button : box->buttons()) seen.buttons << button->text();
  }
  seen_.push_back(seen);
  answer_(modal);
  current_ = nullptr;
}

SimulatorFaultVariable::SimulatorFaultVariable(const char* value) {
  ::setenv(kSimulatorFaultVariable, value, 1);
}

SimulatorFaultVariable::~SimulatorFaultVariable() { ::unsetenv(kSimulatorFaultVariable); }

}  // namespace pager::testing
