#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <utility>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "image/CodePage.h"
#include "image/FunctionBlock.h"
#include "pages/ControlValue.h"
#include "pages/FunctionPage.h"
#include "pages/PageRoster.h"
#include "support/TestTime.h"

namespace pager {
namespace {

using testing::checked;
using testing::pick;
using testing::position;
using testing::press;

class FunctionPageTest : public ::testing::Test {
 protected:
  void start(std::uint8_t language = 2) {
    settings_.language = language;
    page_ = std::make_unique<FunctionPage>(pageEntry(kFunctionPage).templateId, settings_,
                                           [this] { ++languagesChosen_; });
    page_->initDialog();
    page_->show();
    QApplication::setActiveWindow(page_.get());
  }
  bool shown(int id) const { return !page_->control(id)->isHidden(); }
  bool enabled(int id) const { return page_->control(id)->isEnabled(); }

  FunctionSettings settings_;
  std::unique_ptr<FunctionPage> page_;
  int languagesChosen_ = 0;
};

// Korean shows the word/byte list, Chinese the script list, Dutch the operate-pager controls
// (the list greyed, the password disabled while operatePager is 0); any other language none.
TEST_F(FunctionPageTest, LanguageShowsTheControlsThatDependOnIt) {
  struct Case {
    int language;
    bool wordByte;
    bool script;
    bool operate;
  };
  start();
  settings_.operatePager = 1;
  for (const Case c : {Case{1, true, false, false}, Case{0, false, true, false}, Case{11, false, false, true},
                       Case{2, false, false, false}, Case{13, false, false, false}}) {
    languagesChosen_ = 0;
    pick(*page_, 1030, c.language);
    EXPECT_EQ(settings_.language, c.language);
    EXPECT_GT(languagesChosen_, 0);  // the window refreshes the address page
    EXPECT_EQ(shown(1069), c.wordByte) << c.language;
    EXPECT_EQ(shown(1071), c.script) << c.language;
    for (const int id : {1043, 1044, 1038, 1025}) EXPECT_EQ(shown(id), c.operate) << c.language << " " << id;
    if (c.operate) {
      EXPECT_FALSE(enabled(1038));
      EXPECT_EQ(enabled(1025), settings_.operatePager != 0);
    } else {
      EXPECT_EQ(settings_.operatePager, 0);
    }
  }
}

TEST_F(FunctionPageTest, PrivateTimeAndWorkingHourExcludeEachOther) {
  settings_.enableSetPrivateTime = 1;
  start();
  ASSERT_TRUE(checked(*page_, 1057));
  press(*page_, 1074);
  EXPECT_TRUE(checked(*page_, 1074));
  EXPECT_FALSE(checked(*page_, 1057));
  EXPECT_EQ(settings_.enableSetWorkingHour, 1);
  EXPECT_EQ(settings_.enableSetPrivateTime, 0);
  press(*page_, 1057);
  EXPECT_TRUE(checked(*page_, 1057));
  EXPECT_FALSE(checked(*page_, 1074));
  EXPECT_EQ(settings_.enableSetPrivateTime, 1);
  EXPECT_EQ(settings_.enableSetWorkingHour, 0);
  press(*page_, 1057);  // unchecking leaves both off
  EXPECT_EQ(settings_.enableSetPrivateTime, 0);
  EXPECT_EQ(settings_.enableSetWorkingHour, 0);
}

// A frequency typed without its trailing zeros shows whole once the field loses the focus, and
// stores what the whole one stores; a start that stands for no frequency is left for the
// settings check.
TEST_F(FunctionPageTest, FrequencyFieldCompletesTheTrailingZerosAsItLosesTheFocus) {
  start();
  pick(*page_, 1055, 1);  // PLL
  auto* field = page_->control<QLineEdit>(1034);
  for (const auto& [typed, shown] : {std::pair{"152.7", "152.7000"}, std::pair{"152", "152.0000"},
                                     std::pair{"152.8250", "152.8250"}, std::pair{"15", "15"}}) {
    field->setFocus();
    field->selectAll();
    testing::type(field, typed);
    page_->control(1036)->setFocus();
    EXPECT_EQ(field->text(), shown) << typed;
    page_->storeSettings();
    EXPECT_EQ(settings_.frequency, shown) << typed;
  }
}

TEST_F(FunctionPageTest, HandlersEnableTheControlsTheyGovern) {
  start();
  page_->control<QLineEdit>(1034)->setText("43392500");
  pick(*page_, 1055, 1);  // PLL
  EXPECT_TRUE(enabled(1034));
  pick(*page_, 1055, 0);  // FIX keeps the text, which is still stored
  EXPECT_FALSE(enabled(1034));
  page_->storeSettings();
  EXPECT_EQ(settings_.frequency, "43392500");

  press(*page_, 1056);  // Enable select Zoom greys the zoom list
  EXPECT_EQ(settings_.enableSelectZoom, 1);
  EXPECT_FALSE(enabled(1041));
  press(*page_, 1056);
  EXPECT_TRUE(enabled(1041));

  pick(*page_, 1028, 0);  // no low-battery alert: no on/off times
  for (const int id : {1061, 1062, 1058, 1059, 1063, 1064}) EXPECT_FALSE(enabled(id)) << id;
  pick(*page_, 1028, 2);
  EXPECT_EQ(settings_.lowBatteryAlert, 2);
  EXPECT_TRUE(enabled(1061) && enabled(1062));
  EXPECT_FALSE(enabled(1058));
  page_->control<QAbstractButton>(1062)->click();
  EXPECT_EQ(settings_.onOffTimeEnable, 1);
  for (const int id : {1058, 1059, 1063, 1064}) EXPECT_TRUE(enabled(id)) << id;
}

// Values the lists do not have show no selection and are stored as none.
TEST_F(FunctionPageTest, UnknownValuesShowNoSelection) {
  settings_.saveMessageTotal = 0;
  start();
  settings_.language = 20;
  page_->refreshControls();
  EXPECT_EQ(position(*page_, 1030), -1);
  EXPECT_EQ(settings_.language, 255);  // read back at the refresh
  EXPECT_EQ(position(*page_, 1080), -1);
  settings_.saveMessageTotal = 7;
  page_->storeSettings();
  EXPECT_EQ(settings_.language, 255);
  EXPECT_EQ(settings_.saveMessageTotal, 0);
}

// The image pads the logo with spaces to its 20 bytes. After a refresh from it the field shows
// the logo without them and takes characters up to the limit; untouched, the logo keeps the
// bytes it came with; edited, it goes into the image padded again.
TEST_F(FunctionPageTest, LogoFromAnImageShowsWithoutItsPadding) {
  const QString welcome = QString::fromUtf8("欢迎使用 ACME");
  const std::string logo = CodePage().fromUtf8(welcome.toStdString()).text;  // 13 bytes
  const std::string padded = logo + std::string(7, ' ');
  ConfigImage image;
  const auto throughImage = [&] {
    encodeFunctionSettings(settings_, image, test::kTestStamp);
    decodeFunctionSettings(image, settings_);
  };
  settings_.language = 0;
  settings_.logoText = logo;
  throughImage();
  ASSERT_EQ(settings_.logoText, padded);
  start(0);
  auto* field = page_->control<QLineEdit>(1036);
  EXPECT_EQ(field->text(), welcome);
  page_->storeSettings();
  EXPECT_EQ(settings_.logoText, padded);

  field->setFocus();
  field->end(false);
  testing::type(field, "12345678");
  EXPECT_EQ(field->text(), welcome + "1234567");
  EXPECT_TRUE(QToolTip::text().startsWith(QString::fromUtf8("此处最多20个字节")))
      << QToolTip::text().toStdString();
  for (int i = 0; i < 5; ++i) QTest::keyClick(field, Qt::Key_Backspace);
  page_->storeSettings();
  EXPECT_EQ(settings_.logoText, logo + "12");
  throughImage();
  EXPECT_EQ(settings_.logoText, logo + "12" + std::string(5, ' '));
}

TEST_F(FunctionPageTest, HandwritePasswordTakesDigitsOnly) {
  start();
  auto* password = page_->control<QLineEdit>(1027);
  password->clear();
  password->setFocus();
  QTest::keyClicks(password, "1a2b3c4d5");
  EXPECT_EQ(password->text(), "1234");
}

}  // namespace
}  // namespace pager
