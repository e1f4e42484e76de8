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

// Reads up to the image's size from the start of the file into the image: a shorter file replaces
// only the bytes it holds, a longer one gives only its first bytes. Nothing checks the content.
// On failure the image is unchanged.
FileResult readImageFile(const std::filesystem::path& path, ConfigImage& image);

// readImageFile, then decodeSettings and decodeKeySets. On failure image and settings are unchanged.
FileResult loadImageFile(const std::filesystem::path& path, ConfigImage& image, PagerSettings& settings);

// readImageFile and loadImageFile on a file that is already open, such as standard input, read
// from where it stands and left open; `name` stands for it in a failure message.
FileResult readImageFile(int fd, const std::filesystem::path& name, ConfigImage& image);
FileResult loadImageFile(int fd, const std::filesystem::path& name, ConfigImage& image,
                         PagerSettings& settings);

// default.sav in `folder`, read and decoded without the key-set tables (their pages do not exist
// yet at start-up). A missing file is the normal case: not ok, with an empty message.
FileResult loadDefaultImage(const std::filesystem::path& folder, ConfigImage& image, PagerSettings& settings);

}  // namespace pager
