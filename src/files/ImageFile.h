#pragma once
// .sav image files: the 23,552 image bytes, file offset n holding image byte n, nothing else.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "files/AtomicWrite.h"
#include "files/FileResult.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"

namespace pager {

inline constexpr const char* kDefaultImageName = "default.sav";

// Writes the whole image; an existing file is replaced only once the new one is complete. A pipe
// without a reader is waited for, or with PipeReader::required refused.
FileResult saveImageFile(const ConfigImage& image, const std::filesystem::path& path,
                         PipeReader reader = PipeReader::awaited);

// A file refused for not being the image's size: how many bytes it has. A file not read to its
// end (a pipe, a device, a file read from where it stood) tells only that it has more than the
// image, `known` false.
struct WrongImageSize {
  std::filesystem::path file;
  std::uintmax_t bytes = 0;
  bool known = true;
};

// A read's outcome. A file of another size than the image's, such as a settings document, is
// refused with a message naming the file and its size; `wrongSize` tells them apart, for a
// caller that words the message in its own language.
struct ImageFileResult : FileResult {
  std::optional<WrongImageSize> wrongSize;
};

// Which files a read takes. A program that must never wait, such as the window, reads regular
// files only: a pipe with no writer, or a terminal, would hold it for ever. A folder is refused
// either way, for being one.
enum class ImageSource { anyFile, regularFile };

// Why a read that takes regular files only refused another one.
inline constexpr const char* kNotARegularFile = "not a regular file";

// Reads a file of exactly the image's size into the image. Nothing checks the content. On
// failure the image is unchanged.
ImageFileResult readImageFile(const std::filesystem::path& path, ConfigImage& image,
                              ImageSource source = ImageSource::anyFile);

// readImageFile, then decodeSettings and decodeKeySets. On failure image and settings are unchanged.
ImageFileResult loadImageFile(const std::filesystem::path& path, ConfigImage& image, PagerSettings& settings,
                              ImageSource source = ImageSource::anyFile);

// readImageFile and loadImageFile on a file that is already open, such as standard input, read
// from where it stands and left open; `name` stands for it in a failure message. One longer than
// the image is read no further.
ImageFileResult readImageFile(int fd, const std::filesystem::path& name, ConfigImage& image);
ImageFileResult loadImageFile(int fd, const std::filesystem::path& name, ConfigImage& image,
                              PagerSettings& settings);

// default.sav in `folder`, read and decoded without the key-set tables (their pages do not exist
// yet at start-up), a regular file only (ImageSource::regularFile). A missing file is the normal
// case: not ok, with an empty message; a link to a missing file is no missing file, but one that
// cannot be read.
ImageFileResult loadDefaultImage(const std::filesystem::path& folder, ConfigImage& image,
                                 PagerSettings& settings);

}  // namespace pager
