// The example documents build, and show gives each back exactly as it is written.

#include <gtest/gtest.h>

#include "PagerctlTest.h"

namespace pager::testing {
namespace {

class ExamplesTest : public PagerctlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExamplesTest, BuildsAndShowsBackUnchanged) {
  const std::string example = std::string(PAGERPROG_SOURCE_DIR "/examples/") + GetParam();
  const PagerctlRun built = run({"build", example, "-o", "@example.sav"});
  ASSERT_EQ(built.status, 0) << built.err;
  const PagerctlRun shown = run({"show", "@example.sav"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  std::ifstream in(example, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(shown.out, text);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplesTest,
                         ::testing::Values("english-pager.json", "chinese-pager.json"));

}  // namespace
}  // namespace pager::testing
