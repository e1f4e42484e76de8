#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "AppTestSupport.h"
#include "pages/DialogTemplate.h"
#include "pages/SettingBindings.h"
#include "pages/TemplateBuilder.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

const QByteArray kForm = R"({
  "id": 8, "font": { "family": "宋体", "pointSize": 9 }, "size": [200, 100],
  "controls": [
    { "id": 20, "kind": "list", "rect": [4, 4, 60, 80], "items": ["A", "B", "C"], "setting": "choice" },
    { "id": 21, "kind": "list", "rect": [4, 20, 60, 80], "items": ["X", "Y"], "setting": "wide" },
    { "id": 22, "kind": "check", "rect": [4, 36, 60, 10], "en": "On", "setting": "flag" },
    { "id": 23, "kind": "edit", "rect": [4, 50, 60, 14], "setting": "name" },
    { "id": 24, "kind": "multiline", "rect": [4, 66, 60, 24], "setting": "note" },
    { "id": 25, "kind": "edit", "rect": [70, 4, 60, 14], "setting": "unbound" }
  ]
})";

struct Fields {
  std::uint8_t choice = 1;
  std::int32_t wide = 0;
  std::uint8_t flag = 0;
  std::string name;
  std::string note;
};

class Bindings : public ::testing::Test {
 protected:
  void SetUp() override {
    buildControls(&page_, form_);
    bindings_.bindNumber("choice", fields_.choice);
    bindings_.bindNumber("wide", fields_.wide);
    bindings_.bindNumber("flag", fields_.flag);
    bindings_.bindText("name", fields_.name, 6);
    bindings_.bindText("note", fields_.note, 128);
  }
  template <class W>
  W* control(int id) {
    return controlById<W>(&page_, id);
  }

  DialogTemplate form_ = *parseDialogTemplate(kForm);
  QWidget page_;
  Fields fields_;
  SettingBindings bindings_;
};

TEST_F(Bindings, RefreshShowsEveryBoundField) {
  fields_.flag = 1;
  fields_.name = "\xB5\xD8\xD6\xB7";  // "地址" in the code page
  fields_.note = "line 1\nline 2";
  bindings_.refresh(&page_, form_);
  EXPECT_EQ(control<QComboBox>(20)->currentIndex(), 1);
  EXPECT_EQ(control<QComboBox>(21)->currentIndex(), 0);
  EXPECT_TRUE(control<QCheckBox>(22)->isChecked());
  EXPECT_EQ(control<QLineEdit>(23)->text(), QString::fromUtf8("地址"));
  EXPECT_EQ(control<QPlainTextEdit>(24)->toPlainText(), "line 1\nline 2");
}

TEST_F(Bindings, ValueOutsideTheListShowsNoSelectionAndStoresAsNone) {
  fields_.choice = 7;
  fields_.wide = 5;
  bindings_.refresh(&page_, form_);
  EXPECT_EQ(control<QComboBox>(20)->currentIndex(), -1);
  bindings_.store(&page_, form_);
  EXPECT_EQ(fields_.choice, 255);
  EXPECT_EQ(fields_.wide, -1);
}

TEST_F(Bindings, StoreTakesControlsIntoFieldsWithinTheirByteLimits) {
  control<QComboBox>(20)->setCurrentIndex(2);
  control<QCheckBox>(22)->setChecked(true);
  control<QLineEdit>(23)->setText(QString::fromUtf8("地址码设"));  // 8 bytes for a field of 6
  control<QLineEdit>(25)->setText("ignored");
  bindings_.store(&page_, form_);
  EXPECT_EQ(fields_.choice, 2);
  EXPECT_EQ(fields_.flag, 1);
  EXPECT_EQ(fields_.name, "\xB5\xD8\xD6\xB7\xC2\xEB");  // whole characters only
}

TEST_F(Bindings, BytesThatAreNoTextStillShow) {
  fields_.name = "\xFF\xFF";
  bindings_.refresh(&page_, form_);
  EXPECT_EQ(control<QLineEdit>(23)->text().size(), 2);
}

// A page of the form above whose controls wait until it is shown.
class LazyPage final : public TemplatePage {
 public:
  LazyPage(const DialogTemplate& form, Fields& fields) : TemplatePage(form, Build::whenFirstShown) {
    bindings().bindNumber("choice", fields.choice);
    bindings().bindText("name", fields.name, 6);
  }
  bool passesFunctionKeys() const override { return false; }

 protected:
  QWidget* makeControl(const ControlSpec& entry, QWidget* parent) override {
    if (entry.id != 25) return nullptr;
    auto* special = new QLineEdit(parent);
    special->setProperty("madeByThePage", true);
    return special;
  }
};

TEST(LazyPage, MakesItsControlsWhenFirstShownWithItsOwnWidgetsAndShowsTheSettingsOfThatMoment) {
  const DialogTemplate form = *parseDialogTemplate(kForm);
  Fields fields;
  LazyPage page(form, fields);
  page.initDialog();
  EXPECT_FALSE(page.hasControls());
  EXPECT_EQ(controlById(&page, 20), nullptr);
  fields.choice = 2;
  fields.name = "AB";
  page.storeSettings();  // nothing was shown, so nothing can have been typed
  EXPECT_EQ(fields.choice, 2);
  page.refreshControls();
  page.show();
  ASSERT_TRUE(page.hasControls());
  EXPECT_EQ(controlById<QComboBox>(&page, 20)->currentIndex(), 2);
  EXPECT_EQ(controlById<QLineEdit>(&page, 23)->text(), "AB");
  EXPECT_TRUE(controlById(&page, 25)->property("madeByThePage").toBool());
  EXPECT_FALSE(controlById(&page, 23)->property("madeByThePage").toBool());
  controlById<QComboBox>(&page, 20)->setCurrentIndex(0);
  page.storeSettings();
  EXPECT_EQ(fields.choice, 0);
}

}  // namespace
}  // namespace pager
