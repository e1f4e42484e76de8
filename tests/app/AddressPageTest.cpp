/*
 * Drives the address page through its own controls and checks what reaches AddressSettings. A test
 * that needs particular values puts them into settings_ first, then calls start(), which builds
 * and shows the page from them. Index i of the two number tables goes with entry i of the matching
 * settings array.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "AppTestSupport.h"
#include "PageTestSupport.h"
#include "pages/AddressPage.h"
#include "pages/ControlValue.h"
#include "pages/PageRoster.h"

namespace pager {
namespace {

using testing::position;

constexpr int kAddressFields[] = {1020, 1021, 1025, 1029, 1030, 1045, 1050, 1055};
constexpr int kUrgentLists[] = {1116, 1117, 1118, 1119, 1120, 1121, 1122, 1123};

class AddressPageTest : public ::testing::Test {
 protected:
  void start(std::uint8_t language = 2) {
    page_ = std::make_unique<AddressPage>(pageEntry(kAddressPage).templateId, settings_, language);
    page_->initDialog();
    page_->show();
    QApplication::setActiveWindow(page_.get());
  }
  // Comes before page_ so that it is destroyed after the page that stores into it.
  AddressSettings settings_;
  std::unique_ptr<AddressPage> page_;
};

TEST_F(AddressPageTest, AddressesShowInDecimalAndStoreWhatWasTyped) {
  settings_.address = {1, 2097151, 0, 0, 0, 0, 0, 77};
  start();
  EXPECT_EQ(controlString(page_->control(1021)), "2097151");
  auto* first = page_->control<QLineEdit>(kAddressFields[0]);
  first->clear();
  first->setFocus();
  // The leading zeros do not mean octal: 0012345 is stored as 12345 and shows as 12345 after the
  // refresh.
  QTest::keyClicks(first, "0012345");
  page_->control<QLineEdit>(kAddressFields[7])->clear();
  page_->storeSettings();
  EXPECT_EQ(settings_.address[0], 12345U);
  EXPECT_EQ(settings_.address[7], 0U);  // an empty field
  page_->refreshControls();
  EXPECT_EQ(first->text(), "12345");
}

TEST_F(AddressPageTest, UrgentValueTheListLacksShowsNoSelectionAndStoresNone) {
  settings_.urgent[3] = 6;
  start();
  EXPECT_EQ(position(*page_, kUrgentLists[3]), -1);
  page_->storeSettings();
  EXPECT_EQ(settings_.urgent[3], 255);
}

// The hidden alert-type lists decide whether the alert melody can be chosen, and are read back
// into the settings whenever the melody lists are updated.
TEST_F(AddressPageTest, AlertMelodyOnlyForAFixedAlert) {
  // Type 2 in entry 0 enables control 1033, 0 in entry 1 keeps 1034 greyed, and 7 in entry 3 comes
  // back as 255 without a storeSettings call.
  settings_.alertType = {2, 0, 1, 7, 0, 0, 0, 0};
  start();
  EXPECT_TRUE(page_->control(1033)->isEnabled());
  EXPECT_FALSE(page_->control(1034)->isEnabled());
  EXPECT_EQ(settings_.alertType[3], 255);
  page_->control<QComboBox>(1023)->setCurrentIndex(2);
  // setCurrentIndex does not send activated, which Qt keeps for picks by the user, so the test
  // sends it to run the page's handler.
  emit page_->control<QComboBox>(1023)->activated(2);
  EXPECT_EQ(settings_.alertType[1], 2);
  EXPECT_TRUE(page_->control(1034)->isEnabled());
}

TEST_F(AddressPageTest, TypesOfTheFirstFourAreFixed) {
  start();
  for (const int id : {1011, 1012, 1013, 1014}) EXPECT_FALSE(page_->control(id)->isEnabled()) << id;
  for (const int id : {1015, 1016, 1017, 1022}) EXPECT_TRUE(page_->control(id)->isEnabled()) << id;
}

}  // namespace
}  // namespace pager
