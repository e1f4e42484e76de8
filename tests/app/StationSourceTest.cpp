// The window's source of identities as the line takes it: the rows of a manifest not written, from
// the next one on, and each pager's outcome taken back.

#include <gtest/gtest.h>

#include "app/StationSource.h"

namespace pager {
namespace {

class StationSourceTest : public ::testing::Test {
 protected:
  // pages_ is filled before the manifest is rechecked, since the recheck takes it. The manifest is
  // a heading line and four rows, addresses 300 to 303, while the pages start at 100 with an
  // increment of 1.
  void SetUp() override {
    pages_.address.address[0] = 100;
    pages_.function.serialNumber = "0000000001";
    pages_.address.inc = 1;
    const OrderManifestRead read = [this] {
      OrderManifest manifest{"/srv/order.csv", "UTF-8", "address1\n300\n301\n302\n303\n", {}, {}};
      return recheckOrderManifest(manifest, pages_);
    }();
    ASSERT_TRUE(read.ok) << read.message;
    station_.chooseManifest(read.manifest);
  }

  // The rows of the next round of `count`, by their numbers.
  std::vector<std::size_t> round(std::size_t count) const {
    // Needs a manifest chosen, because each turn's row is dereferenced unchecked. Asking uses
    // nothing up: the same rows come again until ended() or writeNext() changes them.
    std::vector<std::size_t> rows;
    for (const PagerTurn& turn : station_.pagerSource(pages_, 1, "in.sav").upcoming(count))
      rows.push_back(*turn.row);
    return rows;
  }

  // A written pager keeps the default result and passes an empty reason.
  void ended(std::size_t row, bool written) {
    PagerOutcome outcome;
    outcome.turn.row = row;
    if (!written) outcome.result = TransferResult::checkFailed;
    station_.pagerEnded(outcome, written ? "" : "Write Error!!!");
  }

  PagerSettings pages_;
  StationSource station_;
};

TEST_F(StationSourceTest, ARoundTakesTheRowsNotWrittenAndAFailedRowComesFirstAgain) {
  EXPECT_EQ(round(2), (std::vector<std::size_t>{1, 2}));
  const PagerTurn first = station_.pagerSource(pages_, 1, "in.sav").peek();
  EXPECT_EQ(first.source, "/srv/order.csv row 1");
  EXPECT_EQ(first.settings.address.inc, 0) << "the rows number the pagers, not the pages' increments";
  ended(1, false);
  ended(2, true);
  EXPECT_EQ(station_.rowState(0).outcome, RowOutcome::failed);
  EXPECT_EQ(station_.rowState(0).reason, "Write Error!!!");
  EXPECT_EQ(round(3), (std::vector<std::size_t>{1, 3, 4}));
  EXPECT_EQ(station_.rowsLeft(), 3U);

  // writeNext(), mayWriteNext() and rowState() take indexes from 0, while a turn's row counts from
  // 1: index 3 is row 4. The round then starts at 4 and goes back to 1 and 3, skipping row 2,
  // already written.
  station_.writeNext(3);
  EXPECT_EQ(round(3), (std::vector<std::size_t>{4, 1, 3})) << "those passed over after the last";
  EXPECT_FALSE(station_.mayWriteNext(1)) << "row 2 is written";
  for (const std::size_t row : {4U, 1U, 3U}) ended(row, true);
  EXPECT_TRUE(station_.usedUp());
  EXPECT_TRUE(round(1).empty());
}

TEST_F(StationSourceTest, EachChoiceLeavesTheOthers) {
  station_.choosePool("order-17");
  EXPECT_EQ(station_.manifest(), nullptr);
  EXPECT_TRUE(station_.pagerSource(pages_, 1, "in.sav").fromPool());
  station_.chooseSeries();
  EXPECT_EQ(station_.pool(), "");
  // The second identity is 10 above the start of 100, following the 10 passed here where the
  // manifest calls pass 1.
  EXPECT_EQ(station_.pagerSource(pages_, 10, "in.sav").upcomingIdentities(2)[1].address1, 110U);
}

}  // namespace
}  // namespace pager
