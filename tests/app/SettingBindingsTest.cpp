/*
 * Checks the link between the controls of a page and the fields of PagerSettings, in both
 * directions. Most tests build real widgets from one JSON form, then either fill the settings,
 * call refresh() and read the widgets, or change the widgets, call store() and read the settings.
 * The two sides meet in the "setting" paths of the form, which a resolver turns into places inside
 * one shared settings object. Other tests cover what typing is refused, which forms stop the
 * program, and a page that makes its controls only when it is first shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>
#include <QWidget>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "pages/DialogTemplate.h"
#include "pages/SettingBindings.h"
#include "pages/TemplateBuilder.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

// One control of every kind a page binds, over the whole settings.
const QByteArray kForm = R"({
  "id": 8, "font": { "family": "宋体", "pointSize": 9 }, "size": [300, 160],
  "controls": [
    { "id": 20, "kind": "list", "rect": [4, 4, 60, 80], "items": ["A", "B", "C"], "setting": "function.keyTone" },
    { "id": 21, "kind": "list", "rect": [4, 20, 60, 80], "items": ["X", "Y"], "setting": "function.lcdContrast" },
    { "id": 22, "kind": "check", "rect": [4, 36, 60, 10], "en": "On", "setting": "function.enableSetTime" },
    { "id": 23, "kind": "edit", "rect": [4, 50, 60, 14], "setting": "function.logoText" },
    { "id": 24, "kind": "multiline", "rect": [4, 66, 60, 40], "setting": "messageHeads.headText[3]" },
    { "id": 25, "kind": "edit", "rect": [70, 4, 60, 14], "limit": 7, "setting": "address.address[1]" },
    { "id": 26, "kind": "edit", "rect": [70, 20, 60, 14], "digitsOnly": true, "setting": "function.handwritePassword" },
    { "id": 27, "kind": "radio", "rect": [70, 36, 60, 10], "en": "Off", "value": 0, "setting": "function.onOffTimeEnable" },
    { "id": 28, "kind": "radio", "rect": [70, 48, 60, 10], "en": "On", "value": 1, "setting": "function.onOffTimeEnable" },
    { "id": 29, "kind": "list", "rect": [70, 60, 60, 80], "items": ["1", "2", "3"], "offset": 1,
      "setting": "function.saveMessageTotal" },
    { "id": 30, "kind": "edit", "rect": [140, 4, 60, 14], "unbound": true },
    { "id": 31, "kind": "edit", "rect": [140, 20, 60, 14], "setting": "function.frequency" },
    { "id": 32, "kind": "hex", "rect": [140, 36, 60, 14], "setting": "keySets[1][2].id" }
  ]
})";

// The returned function holds a reference to the settings, not a copy, so the settings object must
// outlive every binding or page that was given the resolver.
SettingResolver resolverOf(PagerSettings& settings) {
  return [&settings](std::string_view path) { return resolveSetting(settings, path); };
}

// Builds a fresh form, page and settings for each test. The bindings are made from the form alone
// and meet the widgets only in attach(), so the controls have to be built between those two steps.
class Bindings : public ::testing::Test {
 protected:
  Bindings() : bindings_(form_, resolverOf(settings_)) {
    controls_ = buildControls(&page_, form_);
    bindings_.attach(controls_, InputHints());
  }
  template <class W>
  W* control(int id) {
    return controls_.byId<W>(id);
  }
  // Looks the control up as a plain QWidget, so one helper serves both line edits and the
  // multi-line field. The text is added to what the field holds; tests that need an empty field
  // clear it first.
  void type(int id, const QString& text) {
    auto* edit = control<QWidget>(id);
    edit->setFocus();
    testing::type(edit, text);
  }

  // Members are initialised in the order they are declared, and the constructor hands form_ and
  // settings_ to bindings_. Both must therefore stay above it.
  DialogTemplate form_ = *parseDialogTemplate(kForm);
  QWidget page_;
  PagerSettings settings_;
  SettingBindings bindings_;
  ControlTable controls_;
};

// Each value differs from what an untouched control would show or lies at an edge, and refresh()
// alone must carry it over. The CR LF of the stored head text has to appear as a single line
// break. The address 2097151 is the largest number of 21 bits. The list with "offset" 1 shows a
// value one place lower: 3 - 1 gives index 2.
TEST_F(Bindings, RefreshShowsEverySettingInItsControl) {
  FunctionSettings& f = settings_.function;
  f.keyTone = 1;
  f.lcdContrast = 0;
  f.enableSetTime = 1;
  f.logoText = "\xB5\xD8\xD6\xB7";  // "地址" in the code page
  const std::string head = "line 1\r\nline 2";
  std::copy(head.begin(), head.end(), settings_.messageHeads.headText[3].begin());
  settings_.address.address[1] = 2097151;
  f.onOffTimeEnable = 1;
  f.saveMessageTotal = 3;
  bindings_.refresh();
  EXPECT_EQ(control<QComboBox>(20)->currentIndex(), 1);
  EXPECT_EQ(control<QComboBox>(21)->currentIndex(), 0);
  EXPECT_TRUE(control<QCheckBox>(22)->isChecked());
  EXPECT_EQ(control<QLineEdit>(23)->text(), QString::fromUtf8("地址"));
  EXPECT_EQ(control<QPlainTextEdit>(24)->toPlainText(), "line 1\nline 2");
  EXPECT_EQ(control<QLineEdit>(25)->text(), "2097151");
  EXPECT_TRUE(control<QRadioButton>(28)->isChecked());
  EXPECT_EQ(control<QComboBox>(29)->currentIndex(), 2);
}

// A value the list does not have shows no selection, and no selection is stored as none.
TEST_F(Bindings, ValuesOutsideTheListsShowNoSelectionAndStoreAsNone) {
  // The list has three items, so 7 has no row. The same goes for 5 in the list of two, and for 0
  // in the list with offset 1, where 0 - 1 gives -1.
  settings_.function.keyTone = 7;
  settings_.function.lcdContrast = 5;
  settings_.function.saveMessageTotal = 0;
  bindings_.refresh();
  EXPECT_EQ(control<QComboBox>(20)->currentIndex(), -1);
  EXPECT_EQ(control<QComboBox>(29)->currentIndex(), -1);
  bindings_.store();
  // Having no selection is index -1, and each field takes it in its own way. The keyTone field
  // holds it as 255, lcdContrast keeps -1, and saveMessageTotal gets the offset added back: -1 + 1
  // = 0.
  EXPECT_EQ(settings_.function.keyTone, 255);
  EXPECT_EQ(settings_.function.lcdContrast, -1);
  EXPECT_EQ(settings_.function.saveMessageTotal, 0);
}

// A stored value that matches no button still has to check one, and the last of the group is
// taken. Storing then writes that button's own value, so 5 shows as button 28 and comes back as 1;
// the 5 is not kept.
TEST_F(Bindings, TheLastRadioButtonStandsForEveryOtherValue) {
  struct Case {
    std::uint8_t shown;
    int checkedId;
  };
  // The cases share one page, so each refresh has to replace the choice left by the case before
  // it.
  for (const Case c : {Case{0, 27}, Case{1, 28}, Case{5, 28}}) {
    settings_.function.onOffTimeEnable = c.shown;
    bindings_.refresh();
    EXPECT_TRUE(control<QRadioButton>(c.checkedId)->isChecked()) << int(c.shown);
    bindings_.store();
    EXPECT_EQ(settings_.function.onOffTimeEnable, c.checkedId == 27 ? 0 : 1) << int(c.shown);
  }
}

TEST_F(Bindings, StoreTakesWhatWasTyped) {
  control<QComboBox>(20)->setCurrentIndex(2);
  // A check box reacts only to clicks on its box and caption. The default click position is the
  // middle of the widget, which may lie beyond the short caption "On", so the click is aimed near
  // the top left corner.
  QTest::mouseClick(control<QCheckBox>(22), Qt::LeftButton, {}, QPoint(4, 4));
  type(23, QString::fromUtf8("地址码"));
  // Seven characters, just what the field's limit lets in. The leading zeros must not make it
  // octal: the stored number is 12345.
  type(25, "0012345");
  type(26, "98");
  // This control is declared unbound, so store() has to pass over it.
  control<QLineEdit>(30)->setText("edits no setting");
  // The first row of a list with offset 1 stands for 1, not 0.
  control<QComboBox>(29)->setCurrentIndex(0);
  bindings_.store();
  EXPECT_EQ(settings_.function.keyTone, 2);
  EXPECT_EQ(settings_.function.enableSetTime, 1);
  EXPECT_EQ(settings_.function.logoText, "\xB5\xD8\xD6\xB7\xC2\xEB");
  EXPECT_EQ(settings_.address.address[1], 12345U);
  EXPECT_EQ(settings_.function.handwritePassword, "98");
  EXPECT_EQ(settings_.function.saveMessageTotal, 1);
  // An emptied number field is stored as 0 and does not keep the 12345 from the store before.
  control<QLineEdit>(25)->clear();
  bindings_.store();
  EXPECT_EQ(settings_.address.address[1], 0U);
}

// Typing stops at the setting's bytes in the code page and refuses what the pager cannot hold,
// saying why; nothing is cut when the page stores the text.
TEST_F(Bindings, FieldsRefuseWhatTheirSettingCannotHold) {
  // The hint is compared as a prefix only. An empty hint means that typing must raise no tooltip
  // at all.
  struct Case {
    int id;
    QString typed;
    QString shown;
    QString hint;
  };
  // Ten characters of two bytes each, which fill the 20 bytes of the logo text exactly, so that
  // one more single-byte letter is too much.
  const QString twentyBytes = QString::fromUtf8("一二三四五六七八九十");
  // Keys are judged one by one, and a refused key does not end the typing: "019" loses the 1,
  // since nothing from 010 to 019 reaches 021.4000, but the 9 still goes in and leaves "09".
  // Nineteen letters and a double-byte character would need 21 bytes, so the character stays out
  // whole. "2097152" is 2 to the power of 21, one too many, so its last digit is refused. The
  // order of the rows matters: the text of a control's last row is what gets stored below.
  const Case cases[] = {
      {23, twentyBytes + "x", twentyBytes, "At most 20 bytes here (a Chinese character takes two)"},
      // A double-byte character never goes in half.
      {23, QString(19, 'a') + QString::fromUtf8("字"), QString(19, 'a'), "At most 20 bytes"},
      {23, QString::fromUtf8("ab😀c"), "abc", QString::fromUtf8("“😀” cannot be stored in the pager")},
      {26, "12a3", "123", "Four digits"},
      {26, "123456", "1234", "Four digits"},
      // Only what can still become a frequency from 021.4000 on: no third digit after "15", no
      // "01" either.
      {31, "15x2,825", "152", "A frequency ddd.dddd, 021.4000 to 999.9999 MHz"},
      {31, "019", "09", "A frequency ddd.dddd"},
      {31, "021.4000", "021.4000", ""},
      {32, QString::fromUtf8("1a字b"), "1AB", "Up to four hexadecimal digits (0-9, A-F)"},
      {25, "2097152", "209715", "A receive address has 21 bits: 0 to 2097151"},
      {25, "9999999", "999999", "A receive address has 21 bits"},
      {25, "2097151", "2097151", ""},
  };
  page_.show();
  for (const Case& c : cases) {
    control<QLineEdit>(c.id)->clear();
    // Puts up a known tooltip first, so a hint left by an earlier case cannot pass for a new one,
    // and a case without a hint can be seen to have raised none.
    QToolTip::showText(QPoint(0, 0), "no hint", &page_);
    type(c.id, c.typed);
    EXPECT_EQ(control<QLineEdit>(c.id)->text(), c.shown) << c.typed.toStdString();
    EXPECT_TRUE(QToolTip::text().startsWith(c.hint.isEmpty() ? "no hint" : c.hint))
        << QToolTip::text().toStdString();
  }
  // Stores what the last case of each control left behind, to show that accepted text reaches the
  // settings whole.
  bindings_.store();
  EXPECT_EQ(settings_.function.logoText, "abc");
  EXPECT_EQ(settings_.address.address[1], 2097151U);
  EXPECT_EQ(settings_.function.frequency, "021.4000");
  EXPECT_EQ(settings_.keySets.tables[1].rows[2].id, "1AB");
}

// A message-head text stops taking keys at its 128 bytes, a line break counting as CR LF.
TEST_F(Bindings, MultiLineTypingStopsAtTheBytesOfTheSlot) {
  page_.show();
  auto* text = control<QPlainTextEdit>(24);
  // A disabled widget takes no keys, so the field is enabled before anything is typed.
  text->setEnabled(true);
  // 126 letters and a line break counted as two bytes make 128, so the "b" finds the slot full.
  // Backspace over the break brings it down to 126, the double-byte character fills it again, and
  // the "c" is refused.
  type(24, QString(126, 'a'));
  QTest::keyClick(text, Qt::Key_Return);
  QToolTip::showText(QPoint(0, 0), "no hint", &page_);
  type(24, "b");
  EXPECT_TRUE(QToolTip::text().startsWith("At most 128 bytes")) << QToolTip::text().toStdString();
  QTest::keyClick(text, Qt::Key_Backspace);  // the line break goes, two bytes free again
  type(24, QString::fromUtf8("字"));
  // The tooltip is reset because the earlier refusal gave the same hint; without this the last
  // check could pass on the old one.
  QToolTip::showText(QPoint(0, 0), "no hint", &page_);
  type(24, "c");
  EXPECT_EQ(text->toPlainText(), QString(126, 'a') + QString::fromUtf8("字"));
  EXPECT_TRUE(QToolTip::text().startsWith("At most 128 bytes"));
  bindings_.store();
  EXPECT_EQ(settings_.messageHeads.headText[3][127], 0xD6);  // the second byte of 字
}

// Bytes that do not decode are shown as one character each and must come back unchanged, so
// opening and storing a page does not damage settings nobody edited.
TEST_F(Bindings, TextsKeepTheirBytesThroughRefreshAndStore) {
  settings_.function.logoText = "\xFF\xFF";  // no text in the code page
  HeadText full;
  full.fill('m');
  settings_.messageHeads.headText[3] = full;
  bindings_.refresh();
  EXPECT_EQ(control<QLineEdit>(23)->text().size(), 2);
  bindings_.store();
  EXPECT_EQ(settings_.function.logoText, "\xFF\xFF");
  EXPECT_EQ(settings_.messageHeads.headText[3], full);  // 128 bytes, no terminating zero

  // A longer text set into the field keeps its first 128 bytes; a line break is CR LF.
  control<QPlainTextEdit>(24)->setPlainText("a\n" + QString(200, 'b'));
  bindings_.store();
  // This is a reference into the settings, so the checks after the next store() read the new
  // bytes.
  const HeadText& stored = settings_.messageHeads.headText[3];
  // The text takes 1 byte for "a", 2 for the line break and 125 for the first of the 200 letters,
  // which makes 128. The last byte of the slot is therefore a "b".
  EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), "a\r\nb");
  EXPECT_EQ(stored.back(), 'b');
  // Cut between whole characters: a double-byte one that would end past the slot stays out.
  control<QPlainTextEdit>(24)->setPlainText(QString(127, 'c') + QString::fromUtf8("字"));
  bindings_.store();
  // 127 letters plus two bytes would make 129, so the last character is dropped and its place
  // becomes zero. The "b" left there by the store before must not survive.
  EXPECT_EQ(std::string(stored.begin(), stored.end()), std::string(127, 'c') + '\0');
}

// A text shown from bytes that are no text in the code page takes nothing more until the
// characters it cannot store are gone, so that no edit of it is cut when it is stored.
TEST_F(Bindings, AMultiLineTextOfOtherBytesTakesNothingUntilTheyAreGone) {
  settings_.messageHeads.headText[3][0] = 'x';
  settings_.messageHeads.headText[3][1] = 0xFF;
  bindings_.refresh();
  page_.show();
  auto* text = control<QPlainTextEdit>(24);
  text->setEnabled(true);
  text->setFocus();
  // The cursor has to stand behind the unstorable character, because the Backspace below is meant
  // to delete that one and not the "x".
  text->moveCursor(QTextCursor::End);
  type(24, "y");
  EXPECT_EQ(text->toPlainText(), QString::fromLatin1("x\xFF"));
  // The hint names the character already in the field, not the "y" just typed, since that is what
  // blocks the input.
  EXPECT_TRUE(QToolTip::text().contains(QString::fromLatin1("\xFF"))) << QToolTip::text().toStdString();
  QTest::keyClick(text, Qt::Key_Backspace);
  type(24, "y");
  EXPECT_EQ(text->toPlainText(), "xy");
  bindings_.store();
  // Read as a C string, so the comparison ends at the first zero. It shows that "y" replaced the
  // 0xFF byte and that a zero follows it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(settings_.messageHeads.headText[3].data())), "xy");
}

using BindingsDeathTest = Bindings;

TEST(BindingsDeathTest, ATemplateThatNamesNoSettingStopsTheProgram) {
  // In this style the child process starts the test program anew and runs this test up to the
  // death statement, instead of going on from a fork, which is unreliable once other threads
  // exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PagerSettings settings;
  // The message is a regular expression matched against the error output, hence the escaped
  // parentheses in the first case.
  struct Case {
    const char* control;
    const char* message;
  };
  const Case cases[] = {
      {R"({ "id": 5, "kind": "list", "rect": [0,0,1,1], "setting": "function.langauge" })",
       R"(dialog template 9: control 5 \(setting "function.langauge"\) names no setting)"},
      {R"({ "id": 6, "kind": "check", "rect": [0,0,1,1], "setting": "function.logoText" })",
       "control 6 .* cannot be shown by a control of its kind"},
  };
  for (const Case& c : cases) {
    const QByteArray json = QByteArray(R"({"id": 9, "size": [10, 10], "controls": [)") + c.control + "]}";
    // Parsing succeeds here, because the parser does not know which settings exist. The wrong path
    // or wrong kind comes to light only when the bindings are constructed, before any widget is
    // made.
    const DialogTemplate form = *parseDialogTemplate(json);
    EXPECT_DEATH(SettingBindings(form, resolverOf(settings)), c.message);
  }
  // The store order names control 5 only, while control 6 is bound too. The parser lets this
  // through and the constructor of the bindings refuses it, as control 6 would otherwise never be
  // stored.
  const DialogTemplate unordered = *parseDialogTemplate(R"({"id": 9, "size": [10, 10], "storeOrder": [5],
    "controls": [{ "id": 5, "kind": "check", "rect": [0,0,1,1], "setting": "function.keyTone" },
                 { "id": 6, "kind": "check", "rect": [0,0,1,1], "setting": "function.enableSetTime" }]})");
  EXPECT_DEATH(SettingBindings(unordered, resolverOf(settings)),
               "control 6 .* is missing from the store order");
}

// A page of the form above whose controls wait until it is shown.
class LazyPage final : public TemplatePage {
 public:
  LazyPage(const DialogTemplate& form, PagerSettings& settings)
      : TemplatePage(form, Build::whenFirstShown, resolverOf(settings), 2) {}

 protected:
  // Returning null leaves the control to the usual builder. Only control 30 is made here, with a
  // property by which the test can tell it from the others.
  QWidget* makeControl(const ControlSpec& entry, QWidget* parent) override {
    if (entry.id != 30) return nullptr;
    auto* special = new QLineEdit(parent);
    special->setProperty("madeByThePage", true);
    return special;
  }
};

TEST(LazyPage, MakesItsControlsWhenFirstShownWithItsOwnWidgetsAndShowsTheSettingsOfThatMoment) {
  const DialogTemplate form = *parseDialogTemplate(kForm);
  PagerSettings settings;
  LazyPage page(form, settings);
  page.initDialog();
  EXPECT_FALSE(page.hasControls());
  EXPECT_EQ(page.control(20), nullptr);
  // Changed after initDialog() and before the page is shown, so the lists can show these values
  // only if they are read when the controls are made.
  settings.function.keyTone = 2;
  settings.function.logoText = "AB";
  page.storeSettings();  // nothing was shown, so nothing can have been typed
  EXPECT_EQ(settings.function.keyTone, 2);
  // A refresh without controls must be harmless, and show() must still fill them afterwards.
  page.refreshControls();
  page.show();
  ASSERT_TRUE(page.hasControls());
  EXPECT_EQ(page.control<QComboBox>(20)->currentIndex(), 2);
  EXPECT_EQ(page.control<QLineEdit>(23)->text(), "AB");
  EXPECT_TRUE(page.control(30)->property("madeByThePage").toBool());
  EXPECT_FALSE(page.control(23)->property("madeByThePage").toBool());
  page.control<QComboBox>(20)->setCurrentIndex(0);
  page.storeSettings();
  EXPECT_EQ(settings.function.keyTone, 0);
}

}  // namespace
}  // namespace pager
