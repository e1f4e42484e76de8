#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QToolTip>
#include <algorithm>
#include <set>
#include <vector>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "pages/MessageHeadPage.h"
#include "pages/PageRoster.h"

namespace pager {
namespace {

// Entry 21 (address 6, tone B) on the second page.
constexpr int kEnable = 1011;
constexpr int kText = 1034;
constexpr int kRxMesg = 1089;
constexpr std::size_t kEntry = 21;

// The message-head page of tab `tab`.
std::unique_ptr<MessageHeadPage> messageHeadPage(int tab, MessageHeadSettings& settings,
                                                 const FunctionSettings& function) {
  const PageEntry& entry = pageEntry(tab);
  return std::make_unique<MessageHeadPage>(entry.templateId, entry.first, settings, function);
}

class MessageHeadPageTest : public ::testing::Test {
 protected:
  void start() {
    function_.language = 2;
    page_ = messageHeadPage(kFirstMessageHeadPage + 1, settings_, function_);
    page_->initDialog();
    page_->show();
    QApplication::setActiveWindow(page_.get());
  }
  QPlainTextEdit* text() const { return page_->control<QPlainTextEdit>(kText); }

  MessageHeadSettings settings_;
  FunctionSettings function_;
  std::unique_ptr<MessageHeadPage> page_;
};

TEST_F(MessageHeadPageTest, EnableGreysTheTextButKeepsIt) {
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

TEST_F(MessageHeadPageTest, RefreshShowsAFullSlotWholeAndEnablesWhatIsEnabled) {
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
TEST_F(MessageHeadPageTest, TextTakesWhatItsPackingKeepsForTheLanguageNow) {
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

// The controls drawn inside one tone box of a page.
struct ToneBox {
  QString caption;
  QCheckBox* enable = nullptr;
  QComboBox* music = nullptr;
  QPlainTextEdit* text = nullptr;
};

template <class W>
W* shownInside(const QWidget& page, const QRect& area) {
  W* found = nullptr;
  for (W* control : page.findChildren<W*>(Qt::FindDirectChildrenOnly)) {
    if (control->isHidden() || !area.contains(control->geometry())) continue;
    EXPECT_EQ(found, nullptr) << "two in one box";
    found = control;
  }
  return found;
}

// The boxes that hold no other box: the tone boxes, not the address boxes around them.
std::vector<ToneBox> toneBoxes(const QWidget& page) {
  const QList<QGroupBox*> boxes = page.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
  std::vector<ToneBox> tones;
  for (const QGroupBox* box : boxes) {
    const QRect area = box->geometry();
    if (std::any_of(boxes.begin(), boxes.end(),
                    [&](const QGroupBox* other) { return other != box && area.contains(other->geometry()); }))
      continue;
    tones.push_back({box->title(), shownInside<QCheckBox>(page, area), shownInside<QComboBox>(page, area),
                     shownInside<QPlainTextEdit>(page, area)});
  }
  return tones;
}

int enabledTexts(const QWidget& page) {
  const QList<QPlainTextEdit*> texts = page.findChildren<QPlainTextEdit*>(Qt::FindDirectChildrenOnly);
  return static_cast<int>(std::count_if(texts.begin(), texts.end(), [](auto* t) { return t->isEnabled(); }));
}

// Each tone box holds the "Enable" box, the melody and the text of one message head: ticking
// "Enable" ungreys the text beside it, and what the box's controls are given goes to one head.
TEST(MessageHeadBoxes, EachBoxEditsOneHeadWithAllItsControls) {
  for (const int firstEntry : {0, 16}) {
    MessageHeadSettings settings;
    FunctionSettings function;
    function.language = 2;
    const std::unique_ptr<MessageHeadPage> page =
        messageHeadPage(kFirstMessageHeadPage + (firstEntry == 0 ? 0 : 1), settings, function);
    page->initDialog();
    page->show();
    QApplication::setActiveWindow(page.get());
    const std::vector<ToneBox> boxes = toneBoxes(*page);
    ASSERT_EQ(boxes.size(), 16U);
    std::set<std::size_t> heads;
    for (const ToneBox& box : boxes) {
      SCOPED_TRACE(QStringLiteral("first head %1, box %2").arg(firstEntry).arg(box.caption).toStdString());
      ASSERT_TRUE(box.enable && box.music && box.text);
      settings = MessageHeadSettings();
      page->refreshControls();
      QTest::keyClick(box.enable, Qt::Key_Space);
      EXPECT_TRUE(box.text->isEnabled());
      EXPECT_EQ(enabledTexts(*page), 1);
      testing::pick(*page, box.music->objectName().toInt(), 9);
      box.text->setFocus();
      testing::type(box.text, "x");
      page->storeSettings();

      const auto enabled = std::find(settings.enable.begin(), settings.enable.end(), 1);
      ASSERT_NE(enabled, settings.enable.end());
      EXPECT_EQ(std::count(enabled + 1, settings.enable.end(), 1), 0);
      const auto head = static_cast<std::size_t>(enabled - settings.enable.begin());
      EXPECT_EQ(settings.music[head], 9);
      EXPECT_EQ(settings.headText[head][0], 'x');
      heads.insert(head);
    }
    EXPECT_EQ(heads.size(), 16U);
    EXPECT_EQ(static_cast<int>(*heads.begin()), firstEntry);
  }
}

}  // namespace
}  // namespace pager
