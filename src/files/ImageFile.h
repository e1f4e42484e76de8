#pragma once
// .sav image files: the 23,552 image bytes, file offset n holding image byte n, nothing else.

#include <filesystem>

#include "files/FileResult.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"

namespace pager {

inline constexpr const char* kDefaultImageName = "default.sav";

// Writes the whole image; an existing file is replaced only once the new one is complete.
FileResult saveImageFile(const ConfigImage& image, const std::filesystem::path& path);

// How much of a file makes an image.
enum class ImageFileSize {
  // The window's LOAD: up to the image's size from the start of the file. A shorter file replaces
  // only the bytes it holds, a longer one gives only its first bytes.
  upToImage,
  // pagerctl: exactly the image's size. A file of any other size, such as a settings document, is
  // refused with a message naming the file and its size.
  exact,
};

// Reads the file into the image as `size` says. Nothing checks the content. On failure the image
// is unchanged.
FileResult readImageFile(const std::filesystem::path& path, ConfigImage& image,
                         ImageFileSize size = ImageFileSize::upToImage);

// readImageFile, then decodeSettings and decodeKeySets. On failure image and settings are unchanged.
FileResult loadImageFile(const std::filesystem::path& path, ConfigImage& image, PagerSettings& settings,
                         ImageFileSize size = ImageFileSize::upToImage);

// readImageFile and loadImageFile on a file that is already open, such as standard input, read
// from where it stands and left open; `name` stands for it in a failure message. One longer than
// the image is read no further: an exact read tells only that it has more bytes than the image.
FileResult readImageFile(int fd, const std::filesystem::path& name, ConfigImage& image,
                         ImageFileSize size = ImageFileSize::upToImage);
FileResult loadImageFile(int fd, const std::filesystem::path& name, ConfigImage& image,
                         PagerSettings& settings, ImageFileSize size = ImageFileSize::upToImage);

// default.sav in `folder`, read and decoded without the key-set tables (their pages do not exist
// yet at start-up). A missing file is the normal case: not ok, with an empty message.
FileResult loadDefaultImage(const std::filesystem::path& folder, ConfigImage& image, PagerSettings& settings);

}  // namespace pager
