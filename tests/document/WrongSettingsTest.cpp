// Every setting of the shared table that no pager may get is refused: in a settings document, and
// in an image that keeps it as it is, once decoded, as write finds it.

#include <gtest/gtest.h>

#include "DocumentRig.h"
#include "document/DocumentWriter.h"
#include "image/ImageCodec.h"
#include "image/KeySetBlock.h"
#include "image/SettingsCheck.h"
#include "support/WrongSettings.h"

namespace pager::testing {
namespace {

class WrongSettingTest : public ::testing::TestWithParam<test::WrongSetting> {
 protected:
  PagerSettings wrongSettings() const {
    PagerSettings settings;
    GetParam().apply(settings);
    return settings;
  }
  std::vector<std::string> refusal() const { return {GetParam().path + ": " + GetParam().message}; }
};

TEST_P(WrongSettingTest, DocumentIsRefused) {
  EXPECT_EQ(refusals(settingsDocumentText(wrongSettings(), stampAt(test::kTestStamp), CodePage(),
                                          TextForm::automatic)),
            refusal());
}

// Only what an image keeps as it is reaches write.
using WrongImageTest = WrongSettingTest;

TEST_P(WrongImageTest, DecodedImageIsRefused) {
  PagerSettings settings = wrongSettings();
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  PagerSettings decoded;
  decodeSettings(image, decoded);
  decodeKeySets(image, decoded.keySets);
  std::vector<std::string> problems;
  for (const SettingProblem& problem : checkSettings(decoded, CodePage()))
    problems.push_back(describeProblem(problem));
  EXPECT_EQ(problems, refusal());
}

std::vector<test::WrongSetting> keptByImage() {
  std::vector<test::WrongSetting> kept;
  for (const test::WrongSetting& wrong : test::wrongSettings())
    if (wrong.keptByImage) kept.push_back(wrong);
  return kept;
}

std::string caseName(const ::testing::TestParamInfo<test::WrongSetting>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, WrongSettingTest, ::testing::ValuesIn(test::wrongSettings()), caseName);
INSTANTIATE_TEST_SUITE_P(Table, WrongImageTest, ::testing::ValuesIn(keptByImage()), caseName);

}  // namespace
}  // namespace pager::testing
