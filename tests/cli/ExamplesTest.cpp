// The example documents build, and show gives each back exactly as it is written.

#include <gtest/gtest.h>

#include "PagerctlTest.h"

namespace pager::testing {
namespace {

class ExamplesTest : public PagerctlTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The path leads into the source tree and has no @, unlike the files the tests create.
  std::string example() const { return std::string(PAGERPROG_SOURCE_DIR "/examples/") + GetParam(); }
};

TEST_P(ExamplesTest, BuildsAndShowsBackUnchanged) {
  // With "keep" the document's own stamp goes into the image; a new one would make the shown text
  // differ from the file.
  const PagerctlRun built = run({"build", example(), "--stamp", "keep", "-o", "@example.sav"});
  ASSERT_EQ(built.status, 0) << built.err;
  const PagerctlRun shown = run({"show", "@example.sav"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  std::ifstream in(example(), std::ios::binary);
  // The braces matter: with parentheses this line would declare a function. Binary mode above
  // keeps line ends untranslated, so the comparison is exact.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(shown.out, text);
}

TEST_P(ExamplesTest, ShownDocumentBuildsBackByteForByte) {
  ASSERT_EQ(run({"build", example(), "-o", "@example.sav"}).status, 0);
  ASSERT_EQ(run({"show", "@example.sav"}, outputTo("@shown.json")).status, 0);
  // The first build was given no --stamp, so the rebuild must take over the stamp that show
  // printed for the two images to match in every byte.
  const PagerctlRun built =
      run({"build", "-", "--stamp", "keep", "-o", "@rebuilt.sav"}, inputFrom("@shown.json"));
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(readImage("rebuilt.sav"), readImage("example.sav"));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExamplesTest,
                         ::testing::Values("english-pager.json", "chinese-pager.json"));

}  // namespace
}  // namespace pager::testing
