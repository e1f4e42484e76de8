#pragma once
// Helpers for driving the window in tests: readable QStrings in failures, waiting with the event
// loop running, answering modal boxes (which run their own loop), and a start folder per test.

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

class QWidget;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace pager::testing {

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// What a modal widget showed when it appeared.
struct SeenModal {
  QString className;
  QString title;
  QString text;  // a message box's text
  int icon = 0;  // a message box's QMessageBox::Icon
  QWidget* owner = nullptr;
  QStringList buttons;  // a message box's button texts, in the order of its buttons
};

// Hands every modal widget that appears to `answer`, which must close it. The check runs from a
// timer, so it also runs inside the nested loop of a box opened by a click or a worker.
class ModalWatcher {
 public:
  using Answer = std::function<void(QWidget* modal)>;
  // By default message boxes are confirmed and any other modal widget is rejected.
  explicit ModalWatcher(Answer answer = {});

  const std::vector<SeenModal>& seen() const { return seen_; }
  std::size_t count() const { return seen_.size(); }

 private:
  void check();

  Answer answer_;
  QTimer timer_;
  QWidget* current_ = nullptr;
  std::vector<SeenModal> seen_;
};

void closeModal(QWidget* modal);

// PAGERCTL_SIMULATOR_FAULT set to `value` for as long as this lives.
class SimulatorFaultVariable {
 public:
  explicit SimulatorFaultVariable(const char* value);
  ~SimulatorFaultVariable();
  SimulatorFaultVariable(const SimulatorFaultVariable&) = delete;
  SimulatorFaultVariable& operator=(const SimulatorFaultVariable&) = delete;
};

// Every test starts the window in its own, empty folder (not the process's current one).
class StartFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  QString path(const QString& name) const { return folder_.filePath(name); }
  QString folderPath() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
};

}  // namespace pager::testing
