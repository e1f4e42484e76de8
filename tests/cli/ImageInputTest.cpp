// The image a verb reads, in process: only a file of exactly the image's size, from a path or
// from standard input, is an image; any other is refused, naming the input and its size.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "WrongImageSizes.h"
#include "cli/VerbFiles.h"
#include "support/TempFolder.h"

namespace pager::testing {
namespace {

// Standard input from a file for as long as it lives.
class StandardInputFrom {
 public:
  explicit StandardInputFrom(const std::filesystem::path& file) : saved_(::dup(STDIN_FILENO)) {
    const int opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(opened, 0);
    EXPECT_EQ(::dup2(opened, STDIN_FILENO), STDIN_FILENO);
    ::close(opened);
  }
  ~StandardInputFrom() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

 private:
  int saved_;
};

class ImageInputTest : public TempFolder {};

TEST_F(ImageInputTest, OnlyAFileOfTheImagesSizeIsAnImage) {
  const std::string file = (folder() / "file").string();
  ConfigImage untouched;
  untouched.bytes.fill(0x5A);
  for (const WrongSize& size : wrongSizes()) {
    writeBytes(file, size.bytes);
    for (const bool standardInput : {false, true}) {
      SCOPED_TRACE(std::string(size.name) + (standardInput ? " on standard input" : " by its path"));
      // Standard input is read no further than one byte past an image.
      const std::string count = standardInput && size.bytes.size() > kImageSize
                                    ? "more than 23552"
                                    : std::to_string(size.bytes.size());
      const std::string message = (standardInput ? "standard input" : file) + ": " + count +
                                  " bytes, not a pager image (23552 bytes)";
      for (const bool decoded : {false, true}) {
        ConfigImage image = untouched;
        PagerSettings settings;
        settings.function.language = 7;
        const std::optional<StandardInputFrom> input =
            standardInput ? std::optional<StandardInputFrom>(std::in_place, file) : std::nullopt;
        const std::string path = standardInput ? "-" : file;
        const FileResult read =
            decoded ? cli::loadImageInput(path, image, settings) : cli::readImageInput(path, image);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.message, message);
        EXPECT_EQ(image, untouched);
        EXPECT_EQ(settings.function.language, 7);
      }
    }
  }
}

}  // namespace
}  // namespace pager::testing
