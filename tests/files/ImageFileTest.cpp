#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return bytes;
}

ConfigImage patternImage() {
  ConfigImage image;
  const auto bytes = pattern(kImageSize, 3);
  std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
  std::copy(imageMagic.begin(), imageMagic.end(), image.bytes.begin());
  return image;
}

std::vector<std::uint8_t> bytesOf(const ConfigImage& image) {
  return {image.bytes.begin(), image.bytes.end()};
}

// The settings the codec itself gives for `image`, starting from the initial settings.
PagerSettings decoded(const ConfigImage& image, bool withKeySets) {
  PagerSettings settings;
  decodeSettings(image, settings);
  if (withKeySets) decodeKeySets(image, settings.keySets);
  return settings;
}

class ImageFileTest : public testing::TempFolder {
 protected:
  fs::path path(const char* name) const { return folder() / name; }
};

TEST_F(ImageFileTest, SavedFileIsTheImageByteForByteAndLoadsBack) {
  const ConfigImage image = patternImage();
  const FileResult saved = saveImageFile(image, path("a.sav"));
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_TRUE(saved.message.empty());

  const auto bytes = readBytes(path("a.sav"));
  EXPECT_EQ(bytes.size(), 23552u);
  EXPECT_EQ(bytes, bytesOf(image));

  ConfigImage loaded;
  ASSERT_TRUE(readImageFile(path("a.sav"), loaded).ok);
  EXPECT_EQ(loaded, image);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.sav"});
}

TEST_F(ImageFileTest, SaveReplacesAnExistingFileAndKeepsItsMode) {
  writeBytes(path("a.sav"), pattern(30000, 0xAA));
  ASSERT_EQ(::chmod(path("a.sav").c_str(), 0640), 0);

  ASSERT_TRUE(saveImageFile(patternImage(), path("a.sav")).ok);

  EXPECT_EQ(readBytes(path("a.sav")), bytesOf(patternImage()));
  EXPECT_EQ(fs::status(path("a.sav")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.sav"});
}

TEST_F(ImageFileTest, SaveThroughALinkReplacesTheLinkedFile) {
  writeBytes(path("real.sav"), pattern(10, 1));
  fs::create_symlink("real.sav", path("link.sav"));

  ASSERT_TRUE(saveImageFile(patternImage(), path("link.sav")).ok);

  EXPECT_TRUE(fs::is_symlink(path("link.sav")));
  EXPECT_EQ(readBytes(path("real.sav")), bytesOf(patternImage()));
}

TEST_F(ImageFileTest, FailedSaveNamesFileAndReasonAndLeavesNothingBehind) {
  struct Case {
    const char* target;
    const char* reason;
  };
  fs::create_directory(path("folder.sav"));
  for (const Case& c :
       {Case{"missing/a.sav", "No such file or directory"}, Case{"folder.sav", "Is a directory"}}) {
    SCOPED_TRACE(c.target);
    const FileResult saved = saveImageFile(patternImage(), path(c.target));
    EXPECT_FALSE(saved.ok);
    EXPECT_THAT(saved.message, HasSubstr(path(c.target).string()));
    EXPECT_THAT(saved.message, HasSubstr(c.reason));
  }
  EXPECT_TRUE(fs::is_empty(path("folder.sav")));
  EXPECT_EQ(entries(), std::vector<std::string>{"folder.sav"});
}

// A write that fails halfway (here: the file size limit, which binds root too) must keep the old file.
TEST_F(ImageFileTest, SaveFailingMidWriteKeepsTheOldFile) {
  const auto old = pattern(100, 9);
  writeBytes(path("a.sav"), old);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  const FileResult result = saveImageFile(patternImage(), path("a.sav"));

  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, HasSubstr("File too large"));
  EXPECT_EQ(readBytes(path("a.sav")), old);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.sav"});
}

// Only a file of exactly the image's size is an image: anything else is refused whole, the file
// and its size named, and image and settings stay as they were.
TEST_F(ImageFileTest, LoadRefusesAFileOfAnyOtherSize) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{100}, kImageSize - 1,
                                 kImageSize + 1, std::size_t{30000}}) {
    SCOPED_TRACE(size);
    writeBytes(path("in.sav"), pattern(size, 0x11));
    ConfigImage image = patternImage();
    PagerSettings settings;
    settings.function.language = 7;

    const ImageFileResult loaded = loadImageFile(path("in.sav"), image, settings);

    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.message, path("in.sav").string() + ": " + std::to_string(size) +
                                  " bytes, not a pager image (23552 bytes)");
    ASSERT_TRUE(loaded.wrongSize);
    EXPECT_EQ(loaded.wrongSize->file, path("in.sav"));
    EXPECT_EQ(loaded.wrongSize->bytes, size);
    EXPECT_TRUE(loaded.wrongSize->known);
    EXPECT_EQ(image, patternImage());
    EXPECT_EQ(settings.function.language, 7);
  }
}

TEST_F(ImageFileTest, LoadDecodesAFileWithoutTheMagic) {
  ConfigImage foreign = patternImage();
  std::fill_n(foreign.bytes.begin(), 4, 'X');
  writeBytes(path("foreign.sav"), bytesOf(foreign));
  ConfigImage image;
  PagerSettings settings;

  const FileResult loaded = loadImageFile(path("foreign.sav"), image, settings);

  ASSERT_TRUE(loaded.ok);
  EXPECT_TRUE(loaded.message.empty());
  EXPECT_EQ(image, foreign);
  EXPECT_EQ(settings, decoded(foreign, true));
}

TEST_F(ImageFileTest, LoadThatCannotReadLeavesImageAndSettingsUnchanged) {
  fs::create_directory(path("folder.sav"));
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c :
       {Case{"missing.sav", "No such file or directory"}, Case{"folder.sav", "Is a directory"}}) {
    SCOPED_TRACE(c.name);
    ConfigImage image = patternImage();
    PagerSettings settings;
    settings.function.language = 7;

    const ImageFileResult loaded = loadImageFile(path(c.name), image, settings);

    EXPECT_FALSE(loaded.ok);
    EXPECT_THAT(loaded.message, HasSubstr(path(c.name).string()));
    EXPECT_THAT(loaded.message, HasSubstr(c.reason));
    EXPECT_FALSE(loaded.wrongSize);
    EXPECT_EQ(image, patternImage());
    EXPECT_EQ(settings.function.language, 7);
  }
}

TEST_F(ImageFileTest, MissingDefaultImageIsSilentAndChangesNothing) {
  ConfigImage image;
  PagerSettings settings;

  const FileResult loaded = loadDefaultImage(folder(), image, settings);

  EXPECT_FALSE(loaded.ok);
  EXPECT_TRUE(loaded.message.empty());
  EXPECT_EQ(image, ConfigImage{});
  EXPECT_EQ(settings, PagerSettings{});
}

TEST_F(ImageFileTest, DefaultImageDecodesSettingsButNotKeySets) {
  writeBytes(path("default.sav"), bytesOf(patternImage()));
  ConfigImage image;
  PagerSettings settings;

  ASSERT_TRUE(loadDefaultImage(folder(), image, settings).ok);

  EXPECT_EQ(image, patternImage());
  EXPECT_EQ(settings, decoded(patternImage(), false));
  EXPECT_EQ(settings.keySets, KeySetSettings{});
}

TEST_F(ImageFileTest, DefaultImageOfAnotherSizeIsRefusedAndChangesNothing) {
  writeBytes(path("default.sav"), pattern(100, 0x21));
  ConfigImage image;
  PagerSettings settings;

  const ImageFileResult loaded = loadDefaultImage(folder(), image, settings);

  EXPECT_FALSE(loaded.ok);
  ASSERT_TRUE(loaded.wrongSize);
  EXPECT_EQ(loaded.wrongSize->file, path("default.sav"));
  EXPECT_EQ(loaded.wrongSize->bytes, 100U);
  EXPECT_EQ(image, ConfigImage{});
  EXPECT_EQ(settings, PagerSettings{});
}

TEST_F(ImageFileTest, UnreadableDefaultImageIsReported) {
  fs::create_directory(path("default.sav"));
  ConfigImage image;
  PagerSettings settings;

  const FileResult loaded = loadDefaultImage(folder(), image, settings);

  EXPECT_FALSE(loaded.ok);
  EXPECT_THAT(loaded.message, HasSubstr("Is a directory"));
  EXPECT_EQ(settings, PagerSettings{});
}

}  // namespace
}  // namespace pager
