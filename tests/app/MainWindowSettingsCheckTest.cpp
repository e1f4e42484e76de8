// The window refuses, before it asks for a file or touches the pager, every setting of the
// shared table that pagerctl refuses, and shows where it lies.

#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <map>

#include "MainWindowFixture.h"
#include "PageTestSupport.h"
#include "app/PageTabs.h"
#include "link/WritePager.h"
#include "support/WrongSettings.h"

namespace pager {
namespace {

using testing::MainWindowTest;
using testing::ModalWatcher;
using testing::waitUntil;

// The page and field each problem of the table is shown at, in the English window.
const std::map<std::string, std::pair<int, QString>> kPlaces = {
    {"FrequencyOfOtherCharacters", {1, "SPF set › Frequency"}},
    {"FrequencyOfSevenCharacters", {1, "SPF set › Frequency"}},
    {"PasswordOfThreeDigits", {1, "SPF set › Handwrite Password"}},
    {"AddressPastTheLast", {0, "Address set › Address 1 › Address"}},
    {"AddressEightPastTheLast", {0, "Address set › Address 8 › Address"}},
    {"SerialNumberOfElevenDigits", {1, "SPF set › S/N"}},
    {"SerialNumberWithLetters", {1, "SPF set › S/N"}},
    {"KeySetIdOfOtherLetters", {6, "Key set 3 › ID › 8"}},
    {"MixedHeadTextPackedForChinese", {2, "Message Head 1 › Adresse 2 › Tone B"}},
    {"LongHeadTextPackedForKorean", {3, "Message Head 2 › Adresse 8 › Tone D"}},
    {"HeadTextCharacterThatPacksToAnEnd", {3, "Message Head 2 › Adresse 5 › Tone B"}},
    {"KoreanLogoOutOfStep", {1, "SPF set › Logo text"}},
};

class WindowWrongSetting : public MainWindowTest, public ::testing::WithParamInterface<test::WrongSetting> {
 protected:
  // The English window, with the wrong setting shown in its pages as LOAD or READ would show it.
  void startWithWrongSetting() {
    writeDefaultImage(2);
    start();
    GetParam().apply(window_->settings());
    window_->refreshAllPages();
  }

  // The one box of a refused SAVE or WRITE, after it was asked for with `click`.
  void expectRefusal(QPushButton* clicked, const QString& heading, const QString& ending) {
    const auto& [page, caption] = kPlaces.at(GetParam().name);
    ModalWatcher watcher;
    window_->tabControl()->tabBar()->setCurrentIndex(page == 0 ? 1 : 0);
    clicked->click();
    ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
    EXPECT_EQ(watcher.seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.seen()[0].text,
              heading + "\n• " + caption + ": " + QString::fromStdString(GetParam().message) + "\n" + ending);
    EXPECT_EQ(window_->tabControl()->tabBar()->currentIndex(), page);
    const std::string& path = GetParam().path;
    // The path within the page's group: "[7].id" of "keySets[2][7].id", "frequency" of
    // "function.frequency".
    const std::size_t within = path.starts_with("keySets") ? path.find(']') + 1 : path.find('.') + 1;
    QWidget* field = window_->page(page)->controlEditing(QString::fromStdString(path.substr(within)));
    ASSERT_NE(field, nullptr);
    // The frequency field is disabled while the frequency mode is FIX.
    if (field->isEnabled()) {
      EXPECT_EQ(window_->focusWidget(), field);
    }
  }
};

TEST_P(WindowWrongSetting, SaveRefusesItBeforeAskingForAFile) {
  startWithWrongSetting();
  expectRefusal(button(kSaveButton), "These settings cannot be saved:", "Nothing was saved.");
  EXPECT_EQ(QDir(folderPath()).entryList(QDir::Files), QStringList{"default.sav"});
}

TEST_P(WindowWrongSetting, WriteRefusesItBeforeTouchingThePager) {
  startWithWrongSetting();
  const ConfigImage before = library_.flash().toImage();
  if (identityOverflow(window_->settings())) {
    // What a series runs out into is refused in words of its own.
    ModalWatcher watcher;
    button(kWriteButton)->click();
    ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
    EXPECT_TRUE(watcher.seen()[0].text.endsWith("Nothing was written to the pager."));
  } else {
    expectRefusal(button(kWriteButton),
                  "These settings cannot be written to a pager:", "Nothing was written to the pager.");
  }
  EXPECT_FALSE(window_->transferBusy());
  EXPECT_EQ(library_.flash().toImage(), before);
}

// Every problem is listed, in the order of the tabs, in the window's language; the first one's
// page is shown.
TEST_F(MainWindowTest, TheChineseWindowListsEveryProblemInTabOrder) {
  start();  // without default.sav the window speaks Chinese
  window_->settings().function.frequency = "15x2,825";
  window_->settings().address.address[1] = 3000000;
  window_->refreshAllPages();
  ModalWatcher watcher;
  button(kSaveButton)->click();
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  EXPECT_EQ(watcher.seen()[0].text,
            QString::fromUtf8(
                "设置有误，无法保存：\n"
                "• 地址码设置 › 地址码2 › 地址码：3000000 超出范围 0..2097151\n"
                "• 功能设置 › 频率：应为频率 ddd.dddd（021.4000 至 999.9999 MHz），现为 \"15x2,825\"\n"
                "未保存任何文件。"));
  EXPECT_EQ(window_->tabControl()->tabBar()->currentIndex(), kAddressPage);
  EXPECT_EQ(window_->focusWidget(), window_->page(kAddressPage)->controlEditing("address[1]"));
}

// A text shown from bytes the code page has no character for, then edited, cannot be stored
// whole: the window says so instead of saving what is left of it.
TEST_F(MainWindowTest, AnEditedTextOfOtherBytesIsNotSavedCut) {
  start();
  HeadText& text = window_->settings().messageHeads.headText[0];
  text.fill(0);
  const std::string bytes = "x\xFFyz";
  std::copy(bytes.begin(), bytes.end(), text.begin());
  window_->refreshAllPages();
  window_->tabControl()->tabBar()->setCurrentIndex(kFirstKeySetPage - 2);
  auto* field =
      qobject_cast<QPlainTextEdit*>(window_->page(kFirstKeySetPage - 2)->controlEditing("headText[0]"));
  ASSERT_NE(field, nullptr);
  field->setEnabled(true);
  field->setFocus();
  field->moveCursor(QTextCursor::End);
  QTest::keyClick(field, Qt::Key_Backspace);
  ASSERT_EQ(field->toPlainText(), QString::fromLatin1("x\xFFy"));
  ModalWatcher watcher;
  button(kSaveButton)->click();
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  EXPECT_TRUE(watcher.seen()[0].text.contains(QString::fromUtf8("：“\u00FF”无法存入寻呼机")))
      << watcher.seen()[0].text.toStdString();
  EXPECT_EQ(window_->focusWidget(), field);
  EXPECT_EQ(QDir(folderPath()).entryList(QDir::Files), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Table, WindowWrongSetting, ::testing::ValuesIn(test::wrongSettings()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pager
