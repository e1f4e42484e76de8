/*
 * Drives one key set page through its real controls and compares what is typed or pressed with the
 * settings beneath it. The tests share one PagerSettings object, which the page shows and writes
 * back when storeSettings is called. Text typed into a field is therefore checked twice: in the
 * control at once, and in the table after a store. Two tests also pass the settings through a
 * ConfigImage to see what decoding makes of erased or empty IDs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "image/ImageCodec.h"
#include "image/KeySetBlock.h"
#include "pages/ControlValue.h"
#include "pages/PageRoster.h"
#include "pages/TemplatePage.h"
#include "support/TestTime.h"

namespace pager {
namespace {

class KeySetPageTest : public ::testing::Test {
 protected:
  void start() {
    settings_.function.language = 2;
    page_ = makePage(pageEntry(kFirstKeySetPage + 6), settings_);
    page_->initDialog();
    page_->show();
    QApplication::setActiveWindow(page_.get());
  }
  // Index 6 must stay in step with the kFirstKeySetPage + 6 that start() opens; otherwise the
  // tests would look at a table the page doesn't edit.
  KeySetTable& table() { return settings_.keySets.tables[6]; }
  QLineEdit* field(int id) const { return page_->control<QLineEdit>(id); }
  void typeInto(int id, const QString& text) {
    field(id)->clear();
    field(id)->setFocus();
    testing::type(field(id), text);
  }

  PagerSettings settings_;
  std::unique_ptr<TemplatePage> page_;
};

// The control numbers follow no rule; each reaches its own row's setting, keyEnable index
// 4 × (row − 1) + (key − 1) of the table.
TEST_F(KeySetPageTest, EveryBoxReachesItsRowAndKey) {
  struct Case {
    int control;
    int row;  // 1 to 40
    int key;  // 1 to 4
  };
  start();
  for (const Case c : {Case{1240, 21, 4}, Case{1004, 2, 1}, Case{1021, 5, 3}, Case{1208, 1, 1},
                       Case{1259, 40, 4}, Case{1201, 40, 3}}) {
    // Each case begins with an empty table shown on the page, so ticks from earlier cases can't
    // add to the count of keys below.
    table() = KeySetTable{};
    page_->refreshControls();
    testing::press(*page_, c.control);
    page_->storeSettings();
    // Rows and keys count from 1 in the cases and from 0 in the table: control 1240 is row 21, key
    // 4, so rows[20].keyEnable[3].
    const auto& row = table().rows[static_cast<std::size_t>(c.row - 1)];
    EXPECT_EQ(row.keyEnable[static_cast<std::size_t>(c.key - 1)], 1) << c.control;
    int on = 0;
    for (const KeySetRow& r : table().rows)
      on += r.keyEnable[0] + r.keyEnable[1] + r.keyEnable[2] + r.keyEnable[3];
    EXPECT_EQ(on, 1) << c.control;
  }
}

TEST_F(KeySetPageTest, FieldsTakeWhatTheirRowHolds) {
  start();
  // The g and z are refused and the letters kept become capitals, which leaves 1, A, 2 and F.
  typeInto(1202, "1gAz2f");  // row 11's ID field
  EXPECT_EQ(field(1202)->text(), "1A2F");
  typeInto(1025, QString(43, 'n'));  // row 2's name stops at 42 bytes
  EXPECT_EQ(field(1025)->text(), QString(42, 'n'));
  // The limit counts stored bytes: of these 23 characters 21 fit, at two bytes each, which gives
  // the 42 checked after the store.
  typeInto(1203, QString::fromUtf8("一二三四五六七八九十一二三四五六七八九十一二三"));
  EXPECT_EQ(field(1203)->text().size(), 21);
  page_->storeSettings();
  EXPECT_EQ(table().rows[10].id, "1A2F");
  EXPECT_EQ(table().rows[1].tableName, std::string(42, 'n'));
  EXPECT_EQ(table().rows[0].tableName.size(), 42U);

  // Store and refresh with no decode in between change nothing.
  const KeySetTable stored = table();
  page_->refreshControls();
  page_->storeSettings();
  EXPECT_EQ(table(), stored);
  EXPECT_EQ(field(1202)->text(), "1A2F");
}

TEST_F(KeySetPageTest, ErasedRegionShowsIdsOf0000AndEveryKeyOn) {
  ConfigImage erased;
  for (const ImageRegion region : {keySetIdArea, keySetNameArea}) {
    auto bytes = erased.region(region);
    std::fill(bytes.begin(), bytes.end(), 0xFF);
  }
  // Decoded before start(), so the page opens on the erased values and needs no refresh.
  decodeKeySets(erased, settings_.keySets);
  start();
  for (const int id : {1006, 1202, 1197}) EXPECT_EQ(field(id)->text(), "0000") << id;
  for (const int id : {1208, 1004, 1240, 1201}) EXPECT_TRUE(testing::checked(*page_, id)) << id;
  EXPECT_EQ(field(1203)->text(), "");
}

TEST_F(KeySetPageTest, AClearedIdComesBackAs0000) {
  table().rows[3].id = "BEEF";
  start();
  field(1014)->clear();
  page_->storeSettings();
  ConfigImage image;
  // Storing alone isn't enough here: the 0000 is looked for after an encode, a decode and a
  // refresh.
  encodeImage(settings_, image, test::kTestLocalTime);
  decodeKeySets(image, settings_.keySets);
  page_->refreshControls();
  EXPECT_EQ(field(1014)->text(), "0000");
}

}  // namespace
}  // namespace pager
