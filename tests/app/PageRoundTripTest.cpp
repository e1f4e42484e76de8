// Every control of the address, function settings and message-head pages, set as a technician would, goes
// through storeSettings, the encoder, the decoder and refreshControls of a fresh page, and
// shows the same again: no control is dead, none edits another's setting.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "image/ImageCodec.h"
#include "pages/ControlValue.h"
#include "pages/DialogTemplate.h"
#include "pages/PageRoster.h"
#include "pages/TemplateBuilder.h"
#include "support/TestTime.h"

namespace pager {
namespace {

using PageMaker = std::function<std::unique_ptr<TemplatePage>(PagerSettings&)>;

struct PageCase {
  const char* name;
  PageMaker make;
  // Controls whose setting the image does not hold, or holds fixed, on purpose.
  std::set<int> notKept;
  // Positions picked in lists that decide whether other controls can be used.
  std::map<int, int> picks;
  // Some controls with their English and Chinese captions.
  std::vector<std::tuple<int, const char*, const char*>> captions;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

QString shown(const QWidget* control) {
  if (qobject_cast<const QLineEdit*>(control)) return controlString(control);
  return QString::number(controlNumber(control));
}

std::unique_ptr<TemplatePage> makeAddressPage(PagerSettings& s) {
  return makePage(pageEntry(kAddressPage), s);
}

std::unique_ptr<TemplatePage> makeFunctionPage(PagerSettings& s) {
  return makePage(pageEntry(kFunctionPage), s);
}

class PageRoundTrip : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageRoundTrip, EveryControlKeepsWhatItWasGiven) {
  PagerSettings typed;
  typed.function.language = 2;
  const std::unique_ptr<TemplatePage> page = GetParam().make(typed);
  page->initDialog();
  page->show();
  QApplication::setActiveWindow(page.get());
  const DialogTemplate& form = page->pageTemplate();
  testing::setEveryControl(*page, GetParam().picks);

  page->storeSettings();
  ConfigImage image;
  encodeImage(typed, image, test::kTestLocalTime);

  PagerSettings decoded;
  decodeSettings(image, decoded);
  const std::unique_ptr<TemplatePage> fresh = GetParam().make(decoded);
  fresh->initDialog();
  int kept = 0;
  for (const ControlSpec& entry : form.controls) {
    if (entry.setting.isEmpty() || GetParam().notKept.contains(entry.id)) continue;
    EXPECT_EQ(shown(fresh->control(entry.id)), shown(page->control(entry.id)))
        << "control " << entry.id << " (" << entry.setting.toStdString() << ")";
    ++kept;
  }
  EXPECT_GT(kept, 40);
}

// Chinese captions when the pager language at start-up is Chinese, the English ones otherwise;
// list items stay as they are.
TEST_P(PageRoundTrip, CaptionsFollowTheLanguageOfTheStart) {
  for (const std::uint8_t language : {0, 5}) {
    PagerSettings settings;
    settings.function.language = language;
    const std::unique_ptr<TemplatePage> page = GetParam().make(settings);
    page->initDialog();
    for (const auto& [id, english, chinese] : GetParam().captions)
      EXPECT_EQ(controlText(page->control(id)), QString::fromUtf8(language == 0 ? chinese : english)) << id;
  }
}

// The increment boxes are the technician's choice for the run: no image, and no refresh, sets
// them; the next store takes them.
TEST(IncBox, RefreshLeavesItAndStoreTakesIt) {
  struct Case {
    PageMaker make;
    int box;
    std::function<std::uint8_t&(PagerSettings&)> inc;
  };
  const Case cases[] = {
      {makeAddressPage, 1002, [](PagerSettings& s) -> std::uint8_t& { return s.address.inc; }},
      {makeFunctionPage, 1008, [](PagerSettings& s) -> std::uint8_t& { return s.function.serialNumberInc; }},
  };
  for (const Case& c : cases) {
    PagerSettings settings;
    const std::unique_ptr<TemplatePage> page = c.make(settings);
    page->initDialog();
    page->show();
    testing::press(*page, c.box);
    c.inc(settings) = 0;
    page->refreshControls();
    EXPECT_TRUE(testing::checked(*page, c.box));
    page->storeSettings();
    EXPECT_EQ(c.inc(settings), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageRoundTrip,
    ::testing::Values(
        PageCase{"address",
                 makeAddressPage,
                 // The types of addresses 1 to 4 are fixed; the alert type is always written 1; the
                 // increment box stays in the window.
                 {1011, 1012, 1013, 1014, 1018, 1023, 1027, 1031, 1038, 1046, 1051, 1056, 1002},
                 {},
                 {{1093, "Address 1", "地址码1"},
                  {1100, "Address  2", "地址码2"},
                  {1115, "Stop ALert", "报警停止"},
                  {1178, "Urgent", "紧急CALL"},
                  {1002, "Inc", "Inc"}}},
        PageCase{"function",
                 makeFunctionPage,
                 // Not in the image: serial INC, private password, operate pager, beep mode, the
                 // on/off radio pair; "less than 10 messages" and OTA are written fixed; the
                 // word/byte mode only for Korean.
                 {1008, 1025, 1038, 1050, 1061, 1062, 1040, 1023, 1069},
                 // PLL, so that the frequency can be typed; English.
                 {{1055, 1}, {1030, 2}},
                 {{1116, "Logo text", "开机提示语"},
                  {1141, "Menu select", "菜单设置"},
                  {1056, "Enable select Zoom", "显示选择字体菜单"},
                  {1008, "INC", "INC"}}},
        PageCase{
            "messageHead1",
            [](PagerSettings& s) { return makePage(pageEntry(kFirstMessageHeadPage), s); },
            // "+ RX Mesg" is always written 1.
            {1068, 1069, 1070, 1071, 1076, 1077, 1078, 1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087},
            {},
            {{1142, "Adresse 1", "第1地址"},
             {1145, "Key 1", "按键 1"},
             {1143, "Key 4", "按键 4"},
             {1177, "Music", "报警音"},
             {1002, "Enable", "允许"}}},
        PageCase{
            "messageHead2",
            [](PagerSettings& s) { return makePage(pageEntry(kFirstMessageHeadPage + 1), s); },
            {1072, 1073, 1074, 1075, 1088, 1089, 1090, 1091, 1095, 1094, 1093, 1092, 1096, 1097, 1098, 1099},
            {},
            {{1168, "Adresse 8", "第8地址"}, {1143, "Tone A", "音调A"}, {1145, "Tone  B", "音调B"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pager
