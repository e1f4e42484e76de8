/*
 * Gives tests the means to work a MainWindow from outside: prepare its default image or the
 * simulated pager, press its buttons and menu items, answer its boxes and end it. Boxes are
 * answered by a ModalWatcher set up before the click or trigger that opens them. A transfer goes
 * on after its click has returned, so its outcome is read only after transferEnded.
 */
#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cctype>

#include "app/IdentityPoolDialog.h"
#include "app/PageTabs.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"

namespace pager::testing {

std::string endingName(Ending ending) {
  switch (ending) {
    case Ending::exitButton:
      return "ExitButton";
    case Ending::enterOnExit:
      return "EnterOnExit";
    case Ending::escape:
      return "Escape";
    case Ending::closeBox:
      return "CloseBox";
    // Handled by the return after the switch; with no default here, compilers can warn of an
    // Ending without a case.
    case Ending::altF4:
      break;
  }
  return "AltF4";
}

void endWindow(MainWindow& window, Ending ending) {
  switch (ending) {
    case Ending::exitButton:
      mainButton(window, kExitButton)->click();
      break;
    case Ending::enterOnExit:
      // EXIT is the window's default command; Enter outside the pages' fields reaches it.
      QTest::keyClick(window.tabControl()->tabBar(), Qt::Key_Return);
      break;
    case Ending::escape:
      // Sent where a real key press would go, to the widget with the focus, or to the window when
      // there is none.
      QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Escape);
      break;
    case Ending::closeBox:
      window.close();
      break;
    case Ending::altF4:
      // Answered by the window itself when no window manager takes the key; it is no READ.
      QApplication::setActiveWindow(&window);
      QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier);
      break;
  }
}

bool transferEnded(const MainWindow& window, const ModalWatcher& watcher, std::size_t messages) {
  constexpr int kTransferTimeoutMs = 60000;
  const bool ended =
      waitUntil([&] { return !window.transferBusy() && watcher.count() >= messages; }, kTransferTimeoutMs);
  // Carries out what is still queued, which may bring one more box. That is why the wait accepts
  // at least `messages` but the result demands exactly that many: with 1 expected and 2 shown it
  // is false.
  QCoreApplication::processEvents();
  return ended && watcher.count() == messages;
}

void MainWindowTest::writeDefaultImage(PagerSettings settings) {
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  ASSERT_TRUE(saveImageFile(image, path(kDefaultImageName).toStdString()).ok);
}

void MainWindowTest::writeDefaultImage(std::uint8_t language) {
  PagerSettings settings;
  // Everything but the language stays at its default.
  settings.function.language = language;
  writeDefaultImage(settings);
}

std::string testName(std::string name) {
  // GoogleTest names may not hold spaces or punctuation: "a-b c" becomes "a_b_c". The cast is
  // needed because isalnum is undefined for negative char values.
  std::ranges::replace_if(
      name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

void MainWindowTest::putPager(const std::optional<PagerSettings>& held) {
  // With nothing held, the flash stays as it was.
  if (!held) return;
  PagerSettings settings = *held;
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  library_.flash().loadImage(image);
}

WriteAnswered MainWindowTest::writeAnswering(bool yes, std::size_t boxes) {
  std::size_t questions = 0;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // A Yes button marks the question; other modals are closed and not counted as questions,
    // though `boxes` includes both.
    if (box && box->button(QMessageBox::Yes)) {
      ++questions;
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      return;
    }
    closeModal(modal);
  });
  button(kWriteButton)->click();
  EXPECT_TRUE(transferEnded(*window_, watcher, boxes));
  return {questions, watcher.seen()};
}

QAction* MainWindowTest::menuItem(const char* name) const {
  for (QAction* item : window_->actions())
    if (item->objectName() == name) return item;
  return nullptr;
}

void MainWindowTest::choosePool(const std::string& pool) {
  ModalWatcher watcher([&pool](QWidget* modal) {
    auto* dialog = dynamic_cast<IdentityPoolDialog*>(modal);
    if (!dialog) return closeModal(modal);
    auto* pools = dialog->findChild<QListWidget*>("pools");
    // Matches the whole name, so that a pool whose name merely contains it is not picked.
    const QList<QListWidgetItem*> items = pools->findItems(QString::fromStdString(pool), Qt::MatchExactly);
    if (!items.isEmpty()) pools->setCurrentItem(items.front());
    dialog->findChild<QPushButton*>(pool.empty() ? "noPool" : "use")->click();
  });
  menuItem("identityPool")->trigger();
  // A second box, closed by the callback above, would fail here.
  ASSERT_EQ(watcher.count(), 1U);
}

void MainWindowTest::showSettings(const PagerSettings& settings) {
  window_->settings() = settings;
  // Assigning the settings does not change the controls; the pages have to be told to show them.
  window_->refreshAllPages();
}

}  // namespace pager::testing
