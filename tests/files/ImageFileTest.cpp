/*
 * Checks saving a pager image to a file and loading it back into an image and its decoded
 * settings. Saves are compared byte for byte and then tried against missing folders, size limits,
 * spoiled disks and files held open, where the old file must survive whole. Loads start from a
 * known image and known settings, so that a refused file can be shown to have changed neither. The
 * default image has rules of its own: it may be missing without a message, and its key sets are
 * not decoded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "support/FileFaults.h"
#include "support/ScratchMount.h"
#include "support/TempFolder.h"

namespace pager {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Makes content in which a shifted, cut or mixed-up copy shows. Each byte is 7 more than the one
// before, modulo 256: with seed 3 the bytes run 3, 10, 17, and after 255 at index 36 comes 6. Two
// different seeds give bytes that differ at every index, so old and new content cannot be
// confused.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return bytes;
}

// The magic is copied in last because the pattern fills the whole image and would overwrite it.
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
  // A full load takes the key sets too, while the default image leaves them at their initial
  // values; the flag lets one helper give the expected settings for both.
  if (withKeySets) decodeKeySets(image, settings.keySets);
  return settings;
}

class ImageFileTest : public testing::TempFolder {
 protected:
  fs::path path(const char* name) const { return folder() / name; }
};

// The size is compared with a literal as well, so that a change of kImageSize alone cannot go
// unnoticed: the file format is fixed at 23552 bytes.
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

// The old file is longer than an image, 30000 bytes against 23552, so a save that merely wrote
// over its start would leave a tail. The mode is checked because a new file put in its place has
// to be given the old one's permissions.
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

  // The link itself must survive: replacing it would leave real.sav with its old content.
  EXPECT_TRUE(fs::is_symlink(path("link.sav")));
  EXPECT_EQ(readBytes(path("real.sav")), bytesOf(patternImage()));
}

// One target has no parent folder and the other is itself a folder. The folder is also checked to
// be still empty, in case a temporary file was put inside it.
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
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with EFBIG, which is the error the save has to report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Copying the old limits keeps the hard limit as it was, so the soft limit can be raised again
  // below without privileges.
  rlimit small = saved;
  // 4096 bytes lie well inside the 23552 of an image, so the save fails after part of the content
  // has been written.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  const FileResult result = saveImageFile(patternImage(), path("a.sav"));

  // The limit binds the whole process, so it is put back before the checks, whose output may
  // itself go to a file.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_FALSE(result.ok);
  EXPECT_THAT(result.message, HasSubstr("File too large"));
  EXPECT_EQ(readBytes(path("a.sav")), old);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.sav"});
}

// A disk that cannot take the new file keeps the old one whole, and no temporary file.
TEST_F(ImageFileTest, SaveOntoADiskThatCannotTakeItKeepsTheOldFile) {
  for (const testing::SaveFault& fault : testing::saveFaults()) {
    SCOPED_TRACE(fault.name);
    // Each fault gets a disk of its own, so that what one fault spoils cannot decide the next
    // case.
    const testing::ScratchMount disk(testing::kSaveDiskBytes);
    if (!disk) GTEST_SKIP() << disk.whyNot();
    const fs::path target = disk.folder() / "a.sav";
    const auto old = pattern(kImageSize, 0x44);
    // The old file has to be written before the disk is spoiled, as afterwards there may be no
    // room for it.
    writeBytes(target, old);
    ASSERT_TRUE(fault.spoil(disk));

    const FileResult saved = saveImageFile(patternImage(), target);

    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message, "Cannot write \"" + target.string() + "\": " + fault.reason);
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(disk.entries(), std::vector<std::string>{"a.sav"});
  }
}

// A process that has the old file open keeps reading the old file, whole; the name gives the new
// one, whole: the save never writes into the file it replaces.
TEST_F(ImageFileTest, SaveOverAFileAnotherProcessHoldsOpenReplacesItWhole) {
  const auto old = pattern(kImageSize, 0x44);
  writeBytes(path("a.sav"), old);
  // The file is opened before the save, so this holder keeps the old file's content even after the
  // name has passed to the new file.
  testing::HeldFile other(path("a.sav"));
  ASSERT_TRUE(other.holding());

  const FileResult saved = saveImageFile(patternImage(), path("a.sav"));

  EXPECT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(readBytes(path("a.sav")), bytesOf(patternImage()));
  EXPECT_EQ(other.contentHeld(), old) << "the file the other process holds is not cut";
  EXPECT_EQ(entries(), std::vector<std::string>{"a.sav"});
}

// Only a file of exactly the image's size is an image: anything else is refused whole, the file
// and its size named, and image and settings stay as they were.
TEST_F(ImageFileTest, LoadRefusesAFileOfAnyOtherSize) {
  // The sizes include an empty file, one shorter than the four-byte magic, and the two next to the
  // right size, which catch a comparison that is off by one.
  for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{100}, kImageSize - 1,
                                 kImageSize + 1, std::size_t{30000}}) {
    SCOPED_TRACE(size);
    writeBytes(path("in.sav"), pattern(size, 0x11));
    ConfigImage image = patternImage();
    PagerSettings settings;
    // A value set by hand shows whether a refused load reset the settings or decoded into them.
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

// A missing magic is no reason to refuse: a file of the right size is loaded as it is, foreign
// first bytes included, and its settings and key sets are decoded like those of any other image.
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
    // Nothing could be read here, so there is no size to complain of. A caller can tell this
    // failure from a file of the wrong size by this field.
    EXPECT_FALSE(loaded.wrongSize);
    EXPECT_EQ(image, patternImage());
    EXPECT_EQ(settings.function.language, 7);
  }
}

// Files whose size says one thing and whose content another, and files that cannot be read at
// all: whichever files a load takes, each is refused and changes nothing.
TEST_F(ImageFileTest, LoadRefusesAFileThatIsNoImageWhateverItTells) {
  for (const testing::LoadFault& fault : testing::loadFaults()) {
    // The file is made once and loaded twice, so both kinds of source must give the same message
    // for the same file.
    const fs::path file = fault.make(folder());
    for (const ImageSource source : {ImageSource::anyFile, ImageSource::regularFile}) {
      SCOPED_TRACE(std::string(fault.name) + (source == ImageSource::anyFile ? "" : ", regular files only"));
      ConfigImage image = patternImage();
      PagerSettings settings;
      settings.function.language = 7;

      const ImageFileResult loaded = loadImageFile(file, image, settings, source);

      EXPECT_FALSE(loaded.ok);
      EXPECT_EQ(loaded.message, fault.message(file));
      EXPECT_EQ(image, patternImage());
      EXPECT_EQ(settings.function.language, 7);
    }
  }
}

// A pipe is read to its end, which comes early when its writer gives fewer bytes than an image;
// a load that takes regular files only refuses it at once, even with nobody to write into it.
TEST_F(ImageFileTest, APipeIsReadToItsEndOrRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(path("pipe.sav").c_str(), 0600), 0);
  const struct {
    const char* what;
    ImageSource source;
    std::string message;
  } cases[] = {
      {"any file, with a writer that gives 100 bytes", ImageSource::anyFile,
       testing::notAnImage(path("pipe.sav"), "100")},
      {"regular files only, no writer", ImageSource::regularFile,
       testing::cannotRead(path("pipe.sav"), "not a regular file")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The writer is made before the load and lives to the end of the round. It stays empty for the
    // second case, where the load must return although nobody will ever write.
    std::optional<testing::ShortPipeWriter> writer;
    if (c.source == ImageSource::anyFile) writer.emplace(path("pipe.sav"), 100);
    ConfigImage image = patternImage();
    PagerSettings settings;

    const ImageFileResult loaded = loadImageFile(path("pipe.sav"), image, settings, c.source);

    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.message, c.message);
    EXPECT_EQ(image, patternImage());
    EXPECT_EQ(settings, PagerSettings{});
  }
}

// The load reports failure but gives no message, which lets a caller tell a default image that was
// never made from one that is there and cannot be used.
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
  // The pattern fills the key set bytes as well, so initial values here mean that they were passed
  // over and not that there was nothing to decode.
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

// A default.sav that is there but cannot be read is reported, and read no further than it
// can be at once: a pipe with nobody to write into it would hold the start for ever.
TEST_F(ImageFileTest, UnreadableDefaultImageIsReported) {
  // Two of the cases end in "No such file or directory" or a loop although the name default.sav
  // exists. Such a link has to be reported, unlike a default image that is missing altogether. The
  // lambdas capture nothing, so they convert to the plain function pointer.
  const struct {
    const char* what;
    void (*make)(const fs::path& file);
    const char* reason;
  } cases[] = {
      {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "Is a directory"},
      {"a link to nothing", [](const fs::path& file) { fs::create_symlink("gone.sav", file); },
       "No such file or directory"},
      {"a link to itself", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
       "Too many levels of symbolic links"},
      {"a pipe without a writer", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "not a regular file"},
      {"a character device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = path(kDefaultImageName);
    c.make(file);
    ConfigImage image;
    PagerSettings settings;

    const ImageFileResult loaded = loadDefaultImage(folder(), image, settings);

    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.message, testing::cannotRead(file, c.reason));
    EXPECT_FALSE(loaded.wrongSize);
    EXPECT_EQ(image, ConfigImage{});
    EXPECT_EQ(settings, PagerSettings{});
    // The name must be free for the next case. For a link, remove takes away the link and not what
    // it leads to, so /dev/zero is not touched.
    fs::remove(file);
  }
}

}  // namespace
}  // namespace pager
