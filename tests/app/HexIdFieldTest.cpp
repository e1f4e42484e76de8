// The ID field of a key-set page, with the rule the page gives it: four hexadecimal digits in
// capitals, however the text arrives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QToolTip>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "pages/HexIdField.h"
#include "pages/PageRoster.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

constexpr int kRowOneId = 1006;

class HexField : public ::testing::Test {
 protected:
  void SetUp() override {
    page_.initDialog();
    page_.show();
    QApplication::setActiveWindow(&page_);
    field_ = page_.control<HexIdField>(kRowOneId);
    field_->setFocus();
  }
  PagerSettings settings_ = [] {
    PagerSettings english;
    english.function.language = 2;
    return english;
  }();
  KeySetTable& table_ = settings_.keySets.tables[0];
  std::unique_ptr<TemplatePage> pageMade_ = makePage(pageEntry(kFirstKeySetPage), settings_);
  TemplatePage& page_ = *pageMade_;
  HexIdField* field_ = nullptr;
};

TEST_F(HexField, TakesFourHexDigitsInUpperCaseAndDropsTheRest) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case c : {Case{"1gAz2f", "1A2F"}, Case{"b", "B"}, Case{"12 3", "123"}, Case{"abcdef", "ABCD"},
                       Case{"x-+.", ""}}) {
    field_->clear();
    QTest::keyClicks(field_, c.typed);
    EXPECT_EQ(field_->text(), c.shown) << c.typed;
  }
}

TEST_F(HexField, EditingKeysWorkAndOtherCharactersAreRefusedWithAHint) {
  QTest::keyClicks(field_, "12");
  QTest::keyClick(field_, Qt::Key_Backspace);
  EXPECT_EQ(field_->text(), "1");
  QTest::keyClick(field_, Qt::Key_Home);
  QTest::keyClick(field_, Qt::Key_Delete);
  EXPECT_EQ(field_->text(), "");
  // Input-method commits: a double-byte character, letters beyond F, full-width digits.
  const auto commit = [this](const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field_, &event);
  };
  for (const QString& committed :
       {QString::fromUtf8("字"), QStringLiteral("zq"), QString::fromUtf8("１２")}) {
    QToolTip::showText(QPoint(0, 0), "no hint", &page_);
    commit(committed);
    EXPECT_EQ(field_->text(), "") << committed.toStdString();
    EXPECT_TRUE(QToolTip::text().startsWith("Up to four hexadecimal digits"))
        << QToolTip::text().toStdString();
  }
  commit(QStringLiteral("c0"));
  EXPECT_EQ(field_->text(), "C0");
}

// A paste or a drop goes in whole or not at all: never cut to four, never with other letters.
TEST_F(HexField, PastesAndDropsAreTakenWholeOrRefused) {
  struct Case {
    const char* pasted;
    const char* shown;
  };
  for (const Case c : {Case{"zz-9xyz", ""}, Case{"12345", ""}, Case{"0x1A", ""}, Case{"be", "BE"}}) {
    field_->clear();
    QApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(field_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field_->text(), c.shown) << c.pasted;
  }
  field_->setText("1");
  field_->setCursorPosition(1);
  QMimeData dropped;
  dropped.setText("2G");
  QDropEvent drop(QPointF(field_->width() - 2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field_, &drop);
  EXPECT_EQ(field_->text(), "1");
}

// What the page shows of its table is never cut or changed, whatever it is.
TEST_F(HexField, TheTablesOwnTextIsShownAsItIs) {
  table_.rows[0].id = "zz-9xyz";
  page_.refreshControls();
  EXPECT_EQ(field_->text(), "zz-9xyz");
  page_.storeSettings();
  EXPECT_EQ(table_.rows[0].id, "zz-9xyz");
}

}  // namespace
}  // namespace pager
