// pagerctl refuses a setting of the shared table that no pager may get, end to end: build from a
// document, and write from an image that keeps it. Every row of the table is tested in process
// (tests/document).

#include <gtest/gtest.h>

#include "PagerctlTest.h"
#include "document/DocumentWriter.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "support/TestTime.h"
#include "support/WrongSettings.h"

namespace pager::testing {
namespace {

class WrongSettingTest : public PagerctlTest, public ::testing::WithParamInterface<test::WrongSetting> {
 protected:
  PagerSettings wrongSettings() const {
    PagerSettings settings;
    GetParam().apply(settings);
    return settings;
  }
  std::string refusal(const std::string& source) const {
    return "pagerctl: " + source + ": " + GetParam().path + ": " + GetParam().message + "\n";
  }
};

TEST_P(WrongSettingTest, BuildRefusesItAndWritesNothing) {
  writeText("doc.json", settingsDocumentText(wrongSettings(), stampAt(test::kTestStamp), CodePage(),
                                             TextForm::automatic));
  const PagerctlRun built = run({"build", "@doc.json", "-o", "@out.sav"});
  EXPECT_EQ(built.status, 2);
  EXPECT_EQ(built.err, refusal(path("doc.json")));
  EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
}

// Only what an image keeps as it is reaches write.
using WrongImageTest = WrongSettingTest;

TEST_P(WrongImageTest, WriteRefusesItAndTouchesNoPager) {
  PagerSettings settings = wrongSettings();
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  writeImage("wrong.sav", image);
  const PagerctlRun written = run({"write", "@wrong.sav", "--simulator=@pager.flash", "-q"});
  EXPECT_EQ(written.status, 2);
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(written.err, refusal(path("wrong.sav")));
  EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash"));
}

// The first row an image keeps, so that both build and write meet it.
std::vector<test::WrongSetting> keptByImage() {
  for (const test::WrongSetting& wrong : test::wrongSettings())
    if (wrong.keptByImage) return {wrong};
  return {};
}

std::string caseName(const ::testing::TestParamInfo<test::WrongSetting>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, WrongSettingTest, ::testing::ValuesIn(keptByImage()), caseName);
INSTANTIATE_TEST_SUITE_P(Table, WrongImageTest, ::testing::ValuesIn(keptByImage()), caseName);

}  // namespace
}  // namespace pager::testing
