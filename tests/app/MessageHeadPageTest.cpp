#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QToolTip>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "pages/CCanMessage2.h"

namespace pager {
namespace {

// Entry 21 (address 6, tone B) on the second page.
constexpr int kEnable = 1011;
constexpr int kText = 1034;
constexpr int kRxMesg = 1089;
constexpr std::size_t kEntry = 21;

class MessageHeadPage : public ::testing::Test {
 protected:
  void start() {
    function_.language = 2;
    page_ = std::make_unique<CCanMessage2>(settings_, function_);
    page_->initDialog();
    page_->show();
    QApplication::setActiveWindow(page_.get());
  }
  QPlainTextEdit* text() const { return page_->control<QPlainTextEdit>(kText); }

  MessageHeadSettings settings_;
  FunctionSettings function_;
  std::unique_ptr<CCanMessage2> page_;
};

TEST_F(MessageHeadPage, EnableGreysTheTextButKeepsIt) {
  start();
  EXPECT_FALSE(text()->isEnabled());
  testing::press(*page_, kEnable);
  EXPECT_TRUE(text()->isEnabled());
  EXPECT_TRUE(page_->control(kRxMesg)->isEnabled());
  text()->setFocus();
  testing::type(text(), "Call");
  QTest::keyClick(text(), Qt::Key_Return);  // Enter makes a new line here
  testing::type(text(), "home");
  testing::press(*page_, kEnable);
  EXPECT_FALSE(text()->isEnabled());
  EXPECT_EQ(settings_.enable[kEntry], 0);  // the settings wait for the next store
  page_->storeSettings();
  EXPECT_EQ(settings_.enable[kEntry], 0);
  const std::string stored(settings_.headText[kEntry].begin(), settings_.headText[kEntry].begin() + 11);
  EXPECT_EQ(stored, std::string("Call\r\nhome\0", 11));
}

TEST_F(MessageHeadPage, RefreshShowsAFullSlotWholeAndEnablesWhatIsEnabled) {
  settings_.enable[kEntry] = 1;
  settings_.music[kEntry] = 13;  // not in the list
  settings_.headText[kEntry].fill('x');
  start();
  EXPECT_EQ(text()->toPlainText(), QString(128, 'x'));
  EXPECT_TRUE(text()->isEnabled());
  page_->storeSettings();
  EXPECT_EQ(settings_.music[kEntry], 255);
  HeadText full;
  full.fill('x');
  EXPECT_EQ(settings_.headText[kEntry], full);
}

// A text takes no more than its packing keeps under the pager language the function page holds
// now: typed, committed or pasted. A change of language limits what is typed from then on.
TEST_F(MessageHeadPage, TextTakesWhatItsPackingKeepsForTheLanguageNow) {
  start();
  function_.language = 0;  // as the function page sets it when Chinese is picked
  testing::press(*page_, kEnable);
  text()->setFocus();
  const QString pair = QString::fromUtf8("A中");  // five packed bytes for three
  for (int i = 0; i < 30; ++i) testing::type(text(), pair);
  EXPECT_EQ(text()->toPlainText(), pair.repeated(25) + "A");  // 76 bytes
  EXPECT_TRUE(QToolTip::text().startsWith("In the chosen language the pager keeps only the first 76 bytes"))
      << QToolTip::text().toStdString();
  // GBK 81 40: packed, its first byte ends the text.
  text()->clear();
  testing::type(text(), QString::fromUtf8("ab丂"));
  EXPECT_EQ(text()->toPlainText(), "ab");
  QApplication::clipboard()->setText(QString::fromUtf8("中").repeated(64));  // 128 bytes, 126 kept
  text()->selectAll();
  QTest::keyClick(text(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text()->toPlainText(), "ab");

  function_.language = 2;  // copied as it is: all 128 bytes
  text()->selectAll();
  QTest::keyClick(text(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text()->toPlainText(), QString::fromUtf8("中").repeated(64));
  page_->storeSettings();
  EXPECT_EQ(settings_.headText[kEntry][127], 0xD0);
}

}  // namespace
}  // namespace pager
