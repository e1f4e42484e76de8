#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "AppTestSupport.h"
#include "pages/DialogTemplate.h"
#include "pages/DialogUnits.h"
#include "pages/TemplateBuilder.h"

namespace pager {
namespace {

const QByteArray kSample = R"({
  "id": 7, "caption": "Sample", "font": { "family": "宋体", "pointSize": 9 }, "size": [200, 100],
  "controls": [
    { "id": 10, "kind": "button", "rect": [4, 8, 40, 14], "en": "Go", "zh": "走", "tabStop": true },
    { "id": 11, "kind": "list", "rect": [50, 8, 60, 80], "items": ["One", "Two"], "setting": "sample.choice" },
    { "id": 12, "kind": "edit", "rect": [4, 30, 40, 14], "limit": 7, "digitsOnly": true, "hidden": true },
    { "id": 13, "kind": "edit", "rect": [4, 50, 40, 14], "upperCase": true, "disabled": true },
    { "kind": "label", "rect": [120, 8, 60, 8], "en": "Unnumbered", "zh": "无号" }
  ]
})";

TEST(DialogTemplate, EveryTemplateOfTheProgramLoads) {
  for (const int id : {100, 102, 131, 133, 134, 140, 142}) {
    const DialogTemplate& dialog = dialogTemplate(id);
    EXPECT_EQ(dialog.id, id);
    EXPECT_GT(dialog.width, 0);
    EXPECT_GT(dialog.height, 0);
  }
}

TEST(DialogTemplate, ParsesEveryFieldOfAControl) {
  const auto dialog = parseDialogTemplate(kSample);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->caption, "Sample");
  EXPECT_EQ(dialog->fontFamily, QString::fromUtf8("宋体"));
  ASSERT_EQ(dialog->controls.size(), 5U);
  const ControlSpec& list = dialog->controls[1];
  EXPECT_EQ(list.kind, ControlKind::list);
  EXPECT_EQ(list.items, QStringList({"One", "Two"}));
  EXPECT_EQ(list.setting, "sample.choice");
  const ControlSpec& edit = dialog->controls[2];
  EXPECT_EQ(edit.textLimit, 7);
  EXPECT_TRUE(edit.digitsOnly && edit.hidden);
  EXPECT_EQ(dialog->controls[4].id, -1);
}

TEST(DialogTemplate, RefusesMalformedTemplates) {
  for (const QByteArray& broken :
       {QByteArray("not json"), QByteArray(R"({"size": [1]})"),
        QByteArray(R"({"size": [1, 1], "controls": [{"kind": "slider", "rect": [0,0,1,1]}]})"),
        QByteArray(R"({"size": [1, 1], "controls": [{"kind": "button", "rect": [0,0]}]})")}) {
    EXPECT_FALSE(parseDialogTemplate(broken)) << broken.constData();
  }
}

TEST(DialogUnits, ConvertWithTheDialogFontsLetterWidthAndHeight) {
  const QFont font = dialogFont(*parseDialogTemplate(kSample));
  EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kStandInFontFamily));
  const DialogUnits units(font);
  EXPECT_GT(units.baseWidth(), 0);
  EXPECT_GT(units.baseHeight(), 0);
  const QRect r = units.toPixels(DialogRect{8, 16, 40, 24});
  EXPECT_EQ(r, QRect(2 * units.baseWidth(), 2 * units.baseHeight(), 10 * units.baseWidth(),
                     3 * units.baseHeight()));
  // Rounded to the nearest pixel, not cut.
  EXPECT_EQ(units.toPixels(3, 0).width(), (3 * units.baseWidth() + 2) / 4);
}

class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = *parseDialogTemplate(kSample);
    controls_ = buildControls(&widget_, dialog_);
  }
  DialogTemplate dialog_;
  QWidget widget_;
  ControlTable controls_;
};

TEST_F(Builder, NamesControlsByNumberAndPlacesThemInPixels) {
  const DialogUnits units(dialogFont(dialog_));
  EXPECT_EQ(widget_.size(), units.toPixels(200, 100));
  auto* go = controls_.byId<QPushButton>(10);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->text(), "Go");
  EXPECT_EQ(go->geometry(), units.toPixels(DialogRect{4, 8, 40, 14}));
  EXPECT_EQ(controls_.byId(99), nullptr);
}

TEST_F(Builder, ListStartsWithoutSelectionAndClosedAtItsFontHeight) {
  auto* list = controls_.byId<QComboBox>(11);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentIndex(), -1);
  EXPECT_EQ(list->height(), list->sizeHint().height());
  EXPECT_EQ(list->focusPolicy(), Qt::ClickFocus);  // not a tab stop
}

// A list too narrow for its longest item in the dialog font shows it in a smaller one.
TEST(BuilderLists, NarrowListsTakeASmallerFontToShowTheirLongestItemWhole) {
  const DialogTemplate dialog = *parseDialogTemplate(R"({"id": 3, "font": {"family": "x", "pointSize": 9},
    "size": [200, 60], "controls": [
      {"id": 1, "kind": "list", "rect": [4, 4, 56, 60], "items": ["Normal", "force vibrate"]},
      {"id": 2, "kind": "list", "rect": [4, 24, 120, 60], "items": ["Normal", "force vibrate"]}]})");
  QWidget widget;
  const ControlTable controls = buildControls(&widget, dialog);
  EXPECT_LT(controls.byId(1)->font().pointSize(), 9);
  EXPECT_EQ(controls.byId(2)->font().pointSize(), 9);
}

TEST_F(Builder, EditsKeepTheirLimitsAndStates) {
  widget_.show();
  auto* digits = controls_.byId<QLineEdit>(12);
  ASSERT_NE(digits, nullptr);
  EXPECT_EQ(digits->maxLength(), 7);
  EXPECT_TRUE(digits->isHidden());
  digits->setText("12a");
  EXPECT_FALSE(digits->hasAcceptableInput());
  auto* upper = controls_.byId<QLineEdit>(13);
  ASSERT_NE(upper, nullptr);
  EXPECT_FALSE(upper->isEnabled());
  upper->setEnabled(true);
  upper->setFocus();
  QTest::keyClicks(upper, "ab1f");
  EXPECT_EQ(upper->text(), "AB1F");
}

TEST_F(Builder, HandsBackTheControlsInTemplateOrderAndGivesEveryOneItsChineseCaption) {
  ASSERT_EQ(controls_.widgets().size(), dialog_.controls.size());
  EXPECT_EQ(controls_.widgets()[1], controls_.byId(11));
  applyChineseCaptions(controls_, dialog_);
  EXPECT_EQ(controlText(controls_.byId(10)), QString::fromUtf8("走"));
  EXPECT_EQ(controlText(controls_.widgets()[4]), QString::fromUtf8("无号"));
}

}  // namespace
}  // namespace pager
