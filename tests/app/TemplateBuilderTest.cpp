/*
 * Checks how a dialog's JSON description becomes working widgets. The text goes through
 * parseDialogTemplate(), which yields a DialogTemplate or an error message; DialogUnits turns its
 * font-relative measures into pixels; buildControls() then makes the widgets and a ControlTable
 * that finds them by number or by place. One sample template feeds the field, unit and fixture
 * tests, so a change to it reaches all of those, while the refusals and the narrow lists bring
 * their own JSON.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "AppTestSupport.h"
#include "pages/DialogTemplate.h"
#include "pages/DialogUnits.h"
#include "pages/TemplateBuilder.h"

namespace pager {
namespace {

// The tests reach these controls both by number and by place, so their order counts: index 1 is
// list 11, index 2 is edit 12 and index 4 is the label without a number. Edits 12 and 13 say
// "unbound" because an edit with neither that nor a setting is refused.
const QByteArray kSample = R"({
  "id": 7, "caption": "Sample", "font": { "family": "宋体", "pointSize": 9 }, "size": [200, 100],
  "controls": [
    { "id": 10, "kind": "button", "rect": [4, 8, 40, 14], "en": "Go", "zh": "走", "tabStop": true },
    { "id": 11, "kind": "list", "rect": [50, 8, 60, 80], "items": ["One", "Two"], "setting": "sample.choice" },
    { "id": 12, "kind": "edit", "rect": [4, 30, 40, 14], "limit": 7, "digitsOnly": true, "hidden": true,
      "unbound": true },
    { "id": 13, "kind": "edit", "rect": [4, 50, 40, 14], "upperCase": true, "disabled": true, "unbound": true },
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

// A typo in a template stops the program with a message naming it, never a control that edits
// nothing or a null pointer later.
TEST(DialogTemplate, RefusesWhatItDoesNotKnowNamingTemplateControlAndKey) {
  struct Case {
    const char* controls;  // the template's controls, or a whole document when it starts with "!"
    const char* error;
  };
  // The template's number opens the message once it is known, hence "dialog template 4" for a bad
  // size but "a dialog template" when the id is missing. A control is likewise named by its id, or
  // by its place counted from 1 when the id is missing or not a number: "1027" in quotes gives
  // control #1.
  const Case cases[] = {
      {"!not json", "a dialog template: not JSON at byte 1"},
      {"![1]", "a dialog template: not a JSON object"},
      {"!{\"id\": 4, \"size\": [1], \"controls\": []}",
       "dialog template 4: the template: \"size\" must be a list of 2 whole numbers"},
      {"!{\"size\": [1, 1], \"controls\": []}", "a dialog template: the template: \"id\" is missing"},
      {"!{\"id\": 4, \"size\": [1, 1], \"controls\": [], \"storeOrdr\": []}",
       "dialog template 4: the template: \"storeOrdr\" is not a key of a template"},
      {R"({"id": 1026, "kind": "list", "rect": [0,0,1,1], "seting": "keyTone"})",
       "dialog template 4: control 1026: \"seting\" is not a key of a control"},
      {R"({"id": 1026, "kind": "check", "rect": [0,0,1,1], "setting": "keyTone", "hiden": true})",
       "dialog template 4: control 1026: \"hiden\" is not a key of a control"},
      {R"({"id": 1026, "kind": "check", "rect": [0,0,1,1], "setting": "keyTone"},
          {"id": 1026, "kind": "check", "rect": [0,0,1,1], "setting": "lcdContrast"})",
       "dialog template 4: control 1026: is given twice"},
      {R"({"id": "1027", "kind": "label", "rect": [0,0,1,1]})",
       "dialog template 4: control #1: \"id\" must be a whole number"},
      {R"({"id": 5, "kind": "label", "rect": [0,0,1,1], "align": "centre"})",
       "dialog template 4: control 5: \"align\" must be one of center, left, right"},
      {R"({"id": 5, "kind": "slider", "rect": [0,0,1,1]})",
       "dialog template 4: control 5: \"kind\" must be one of button, check, datetime, edit, group, hex, "
       "icon, "
       "label, list, multiline, progress, radio, tab"},
      {R"({"kind": "button", "rect": [0,0]})",
       "dialog template 4: control #1 (unnumbered): \"rect\" must be a list of 4 whole numbers"},
      {R"({"id": 5, "kind": "check", "rect": [0,0,1,1], "hidden": "yes", "setting": "keyTone"})",
       "dialog template 4: control 5: \"hidden\" must be true or false"},
      {R"({"id": 5, "kind": "edit", "rect": [0,0,1,1]})",
       "dialog template 4: control 5: \"setting\" is missing: say \"unbound\": true for a control that edits "
       "no "
       "setting"},
      {R"({"id": 5, "kind": "edit", "rect": [0,0,1,1], "setting": "logoText", "unbound": true})",
       "dialog template 4: control 5: \"unbound\" is given with a setting"},
      {R"({"id": 5, "kind": "label", "rect": [0,0,1,1], "setting": "logoText"})",
       "dialog template 4: control 5: \"setting\" is given to a control nobody edits"},
  };
  for (const Case& c : cases) {
    // A "!" case is parsed as it stands after that mark; the others are wrapped in a valid
    // template 4, so that a refusal can come only from the controls.
    const QByteArray json =
        c.controls[0] == '!' ? QByteArray(c.controls + 1)
                             : QByteArray(R"({"id": 4, "size": [1, 1], "controls": [)") + c.controls + "]}";
    QString error;
    EXPECT_FALSE(parseDialogTemplate(json, &error)) << json.constData();
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString() << "\n"
                                                              << json.constData();
  }
}

// The orders name controls that edit settings, once each; a template whose two orders are one
// gives it once.
TEST(DialogTemplate, OrdersNameBoundControlsOnce) {
  // Controls 5 and 6 have settings and label 7 has none, so 7 is a known number that an order
  // still may not name. 9 is no control at all and gets the same message.
  const QByteArray controls =
      R"("controls": [{"id": 5, "kind": "check", "rect": [0,0,1,1], "setting": "keyTone"},
    {"id": 6, "kind": "check", "rect": [0,0,1,1], "setting": "lcdContrast"},
    {"id": 7, "kind": "label", "rect": [0,0,1,1]}])";
  const auto wrapped = [&](const char* orders) {
    return QByteArray(R"({"id": 4, "size": [1, 1], )") + orders + ", " + controls + "}";
  };
  const auto shared = parseDialogTemplate(wrapped(R"("order": [6, 5])"));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->refreshOrder, (std::vector<int>{6, 5}));
  EXPECT_EQ(shared->storeOrder, (std::vector<int>{6, 5}));
  // A single "order" fills both lists and its faults are reported under "refreshOrder", which is
  // why the repeated 5 in the last case carries that name.
  const std::pair<const char*, const char*> refused[] = {
      {R"("order": [5], "storeOrder": [5])", "\"order\" is given with \"refreshOrder\" or \"storeOrder\""},
      {R"("refreshOrder": [5, 7])", "\"refreshOrder\": names control 7, which edits no setting"},
      {R"("storeOrder": [5, 9])", "\"storeOrder\": names control 9, which edits no setting"},
      {R"("order": [5, 6, 5])", "\"refreshOrder\": names control 5 twice"},
  };
  for (const auto& [orders, error] : refused) {
    QString why;
    EXPECT_FALSE(parseDialogTemplate(wrapped(orders), &why)) << orders;
    EXPECT_TRUE(why.contains(QString::fromUtf8(error))) << why.toStdString();
  }
}

TEST(DialogUnits, ConvertWithTheDialogFontsLetterWidthAndHeight) {
  const QFont font = dialogFont(*parseDialogTemplate(kSample));
  EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(kStandInFontFamily));
  const DialogUnits units(font);
  EXPECT_GT(units.baseWidth(), 0);
  EXPECT_GT(units.baseHeight(), 0);
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. Multiples of 4 and 8 keep the result exact: 8 / 4 = 2 widths across, 16 / 8 = 2
  // heights down, then 40 / 4 = 10 and 24 / 8 = 3 for the size.
  const QRect r = units.toPixels(DialogRect{8, 16, 40, 24});
  EXPECT_EQ(r, QRect(2 * units.baseWidth(), 2 * units.baseHeight(), 10 * units.baseWidth(),
                     3 * units.baseHeight()));
  // Rounded to the nearest pixel, not cut.
  EXPECT_EQ(units.toPixels(3, 0).width(), (3 * units.baseWidth() + 2) / 4);
}

class Builder : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so a test may change the widgets without
  // touching the next. The sample has to keep parsing, as the result is dereferenced unchecked.
  void SetUp() override {
    dialog_ = *parseDialogTemplate(kSample);
    controls_ = buildControls(&widget_, dialog_);
  }
  DialogTemplate dialog_;
  QWidget widget_;
  ControlTable controls_;
};

// Code that needs a control the template lacks, or has of another kind, stops at once with both
// named, never with a null pointer later.
TEST_F(Builder, AControlTheCodeNeedsMustBeThereAndOfItsKind) {
  EXPECT_EQ(&controls_.required<QPushButton>(10), controls_.byId(10));
  // A death test runs its statement in a child process, so the test goes on afterwards. 99 is not
  // in the sample; 10 is, but as a button, so asking for a QComboBox must fail too.
  EXPECT_DEATH(controls_.required(99), "dialog template 7 lacks control 99");
  EXPECT_DEATH(controls_.required<QComboBox>(10), "dialog template 7 lacks control 10, or has another kind");
}

TEST_F(Builder, NamesControlsByNumberAndPlacesThemInPixels) {
  const DialogUnits units(dialogFont(dialog_));
  EXPECT_EQ(widget_.size(), units.toPixels(200, 100));
  auto* go = controls_.byId<QPushButton>(10);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->text(), "Go");
  EXPECT_EQ(go->geometry(), units.toPixels(DialogRect{4, 8, 40, 14}));
  EXPECT_EQ(controls_.byId(99), nullptr);
}

// Closed, a list is no higher than an edit field of the template (13 dialog units), which is
// the room the templates leave above the caption under it.
TEST_F(Builder, ListStartsWithoutSelectionAndClosedNoHigherThanAnEditField) {
  auto* list = controls_.byId<QComboBox>(11);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  // QComboBox selects its first item when items are added to an empty list, so the selection has
  // to be cleared after filling.
  EXPECT_EQ(list->currentIndex(), -1);
  const DialogUnits units(dialogFont(dialog_));
  // The template's height of 80 units is not that of the closed list, which takes its own size
  // hint, capped at 13 units.
  EXPECT_EQ(list->height(),
            std::min(list->sizeHint().height(), units.toPixels(DialogRect{0, 0, 0, 13}).height()));
  EXPECT_EQ(list->focusPolicy(), Qt::ClickFocus);  // not a tab stop
}

// A list too narrow for its longest item in the dialog font shows it in a smaller one.
TEST(BuilderLists, NarrowListsTakeASmallerFontToShowTheirLongestItemWhole) {
  // Both lists hold the same items but are 56 and 120 units wide, so the smaller font of the first
  // comes from its lack of room.
  const DialogTemplate dialog = *parseDialogTemplate(R"({"id": 3, "font": {"family": "x", "pointSize": 9},
    "size": [200, 60], "controls": [
      {"id": 1, "kind": "list", "rect": [4, 4, 56, 60], "items": ["Normal", "force vibrate"], "unbound": true},
      {"id": 2, "kind": "list", "rect": [4, 24, 120, 60], "items": ["Normal", "force vibrate"], "unbound": true}]})");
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
  // setText() does not consult the validator, so the letter gets in and hasAcceptableInput() is
  // what shows that it is refused.
  digits->setText("12a");
  EXPECT_FALSE(digits->hasAcceptableInput());
  auto* upper = controls_.byId<QLineEdit>(13);
  ASSERT_NE(upper, nullptr);
  EXPECT_FALSE(upper->isEnabled());
  // The template disables this edit, and a disabled widget ignores key presses, so it is enabled
  // before typing.
  upper->setEnabled(true);
  upper->setFocus();
  QTest::keyClicks(upper, "ab1f");
  EXPECT_EQ(upper->text(), "AB1F");
}

TEST_F(Builder, HandsBackTheControlsInTemplateOrderAndGivesEveryOneItsChineseCaption) {
  // Controls without a number have a place here too. The label at index 4 can have its caption
  // checked only that way, so widgets() must keep the template's order.
  ASSERT_EQ(controls_.widgets().size(), dialog_.controls.size());
  EXPECT_EQ(controls_.widgets()[1], controls_.byId(11));
  applyChineseCaptions(controls_, dialog_);
  EXPECT_EQ(controlText(controls_.byId(10)), QString::fromUtf8("走"));
  EXPECT_EQ(controlText(controls_.widgets()[4]), QString::fromUtf8("无号"));
}

}  // namespace
}  // namespace pager
