/*
 * Types and pastes into a CLimitInputEdit in a shown, active window and checks its text. Typed
 * ASCII characters are filtered to hexadecimal digits, while a character beyond ASCII gets in. A
 * paste is only cut to four characters and put in upper case.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "pages/CLimitInputEdit.h"

namespace pager {
namespace {

class HexField : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    // setFocus takes effect only in the active window, so the window is made active first.
    QApplication::setActiveWindow(&window_);
    field_->setFocus();
  }
  QWidget window_;
  CLimitInputEdit* field_ = new CLimitInputEdit(&window_);
};

TEST_F(HexField, TakesFourHexDigitsInUpperCaseAndDropsTheRest) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // In the first case g and z are dropped and a and f become capitals; in the fourth the field is
  // full at ABCD, so e and f have no effect.
  for (const Case c : {Case{"1gAz2f", "1A2F"}, Case{"b", "B"}, Case{"12 3", "123"}, Case{"abcdef", "ABCD"},
                       Case{"x-+.", ""}}) {
    field_->clear();
    QTest::keyClicks(field_, c.typed);
    EXPECT_EQ(field_->text(), c.shown) << c.typed;
  }
}

TEST_F(HexField, EditingKeysAndCharactersBeyondAsciiGoThrough) {
  QTest::keyClicks(field_, "12");
  QTest::keyClick(field_, Qt::Key_Backspace);
  EXPECT_EQ(field_->text(), "1");
  QTest::keyClick(field_, Qt::Key_Home);
  QTest::keyClick(field_, Qt::Key_Delete);
  EXPECT_EQ(field_->text(), "");
  testing::type(field_, QString::fromUtf8("字"));
  EXPECT_EQ(field_->text(), QString::fromUtf8("字"));
}

// A paste is not filtered, only limited; the page's own text is never cut.
TEST_F(HexField, PasteIsLimitedNotFilteredAndSetTextIsNotCut) {
  QApplication::clipboard()->setText("zz-9xyz");
  QTest::keyClick(field_, Qt::Key_V, Qt::ControlModifier);
  // The first four characters, zz-9, stay and are capitalised; the hyphen shows that no filter
  // ran.
  EXPECT_EQ(field_->text(), "ZZ-9");
  CLimitInputEdit fresh;
  fresh.setText("123456");
  EXPECT_EQ(fresh.text(), "123456");
}

}  // namespace
}  // namespace pager
