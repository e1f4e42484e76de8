// What a run would write, before any pager: its identities, a pool's next free ones with nothing
// reserved, and its texts as the pager would hold them, decoded back from the code page.

#include <gtest/gtest.h>

#include "line/RunPreview.h"
#include "support/LineCases.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

class RunPreviewTest : public testing::TempFolder {
 protected:
  static PreviewVisitor collect(std::vector<PagerPreview>& shown) {
    return [&shown](const PagerPreview& pager) { shown.push_back(pager); };
  }
};

TEST_F(RunPreviewTest, ShowsEachRowsTextsAsThePagerWouldHoldThem) {
  const PagerSettings image = test::lineSettings();
  ManifestResult manifest = readManifest("address1,logoText\n300,小谢\n301,Сл\n", CodePage(), image);
  ASSERT_TRUE(manifest.ok) << manifest.message;
  const PagerSource source = PagerSource::manifest(image, std::move(manifest.rows), 0, "orders.csv");

  std::vector<PagerPreview> shown;
  const RunPreview preview = previewRun(nullptr, source, 2, image, CodePage(), collect(shown));

  ASSERT_TRUE(preview.ok);
  EXPECT_EQ(preview.pagers, 2U);
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[0].turn.identity(), (Identity{300, test::kLineSerial}));
  EXPECT_EQ(shown[0].turn.row, 1U);
  using Texts = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(shown[0].texts, (Texts{{"logoText", "小谢"}}));
  EXPECT_EQ(shown[1].texts, (Texts{{"logoText", "Сл"}}));
}

// The pool's free identities in the order it hands them out, those another pager holds passed
// over; the log is left as it was.
TEST_F(RunPreviewTest, APoolShowsItsNextFreeIdentitiesAndReservesNone) {
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog((folder() / "log.sqlite3").string());
  ASSERT_TRUE(log->createPool(test::linePool()).ok);
  ASSERT_EQ(log->record(test::otherStationRecord(TransferKind::write, "Write OK!!!",
                                                 {test::kLineAddress + 1, "0000000002"})),
            "");
  const PagerSource source = PagerSource::pool(test::lineSettings(), test::kLinePool, "in.sav");

  std::vector<PagerPreview> shown;
  const RunPreview preview =
      previewRun(log.get(), source, 2, test::lineSettings(), CodePage(), collect(shown));

  ASSERT_TRUE(preview.ok) << preview.message;
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[0].turn.identity(), (Identity{test::kLineAddress, test::kLineSerial}));
  EXPECT_EQ(shown[1].turn.identity(), (Identity{test::kLineAddress + 2, "0000000003"}));
  EXPECT_EQ(shown[1].turn.number, 2);
  EXPECT_TRUE(log->openReservations().reservations.empty());
  EXPECT_EQ(log->showPool(test::kLinePool).taken, 0U) << "nothing taken";
}

}  // namespace
}  // namespace pager
