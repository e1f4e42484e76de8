#include "files/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/AtomicWrite.h"
#include "image/ImageCodec.h"

namespace pager {
namespace fs = std::filesystem;

namespace {

// Reads into `buffer` until it is full or the file ends; returns the count, or -1 with errno set.
ssize_t readPrefix(int fd, std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t count = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return -1;
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  return static_cast<ssize_t>(total);
}

// What a file of `count` bytes, not the image's size, is told. A regular file that `fd` read from
// its start (`fromStart`) tells how long it is; a pipe, a device or a file read from where it
// stood is not read to its end.
ImageFileResult wrongSize(int fd, const fs::path& name, std::size_t count, bool fromStart) {
  WrongImageSize size{name, count, true};
  if (count > kImageSize) {
    // The size the file gives is believed only when it agrees with what was read: a file of the
    // kernel's (/proc) tells 0 whatever it holds, and a file may have shrunk since.
    struct stat status {};
    size.known = fromStart && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                 static_cast<std::uintmax_t>(status.st_size) > kImageSize;
    size.bytes = size.known ? static_cast<std::uintmax_t>(status.st_size) : kImageSize;
  }
  const std::string bytes =
      size.known ? std::to_string(size.bytes) : "more than " + std::to_string(kImageSize);
  ImageFileResult refused;
  refused.message =
      name.string() + ": " + bytes + " bytes, not a pager image (" + std::to_string(kImageSize) + " bytes)";
  refused.wrongSize = size;
  return refused;
}

ImageFileResult imageFileResult(FileResult result) { return {std::move(result), std::nullopt}; }

// Reads an open file into the image; on failure the image is unchanged.
ImageFileResult readOpenImage(int fd, const fs::path& name, ConfigImage& image, bool fromStart) {
  // One byte more than the image holds, so that a longer file shows. The bytes are read here
  // first, so that a read error halfway leaves the image as it was.
  std::array<std::uint8_t, kImageSize + 1> head;
  const ssize_t count = readPrefix(fd, head);
  if (count < 0) return imageFileResult(fileFailure("read", name, errno));
  const auto bytes = static_cast<std::size_t>(count);
  if (bytes != kImageSize) return wrongSize(fd, name, bytes, fromStart);
  std::copy_n(head.begin(), kImageSize, image.bytes.begin());
  return imageFileResult(fileSuccess());
}

// Whether nothing at all has the name `path`: not even a link to a missing file.
bool nothingNamed(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

// readImageFile; `missing` tells a name that nothing has from a file that cannot be read.
ImageFileResult readImageAt(const fs::path& path, ConfigImage& image, ImageSource source, bool& missing) {
  // Without O_NONBLOCK the open of a pipe waits for a writer that may never come.
  const bool regularOnly = source == ImageSource::regularFile;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    const int error = errno;
    missing = error == ENOENT && nothingNamed(path);
    return imageFileResult(fileFailure("read", path, error));
  }
  missing = false;
  struct stat status {};
  ImageFileResult result;
  if (regularOnly && ::fstat(fd, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
    result = imageFileResult(fileFailure("read", path, kNotARegularFile));
  else
    result = readOpenImage(fd, path, image, true);
  ::close(fd);
  return result;
}

ImageFileResult decodeLoaded(ImageFileResult result, const ConfigImage& image, PagerSettings& settings) {
  if (!result.ok) return result;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);
  return result;
}

}  // namespace

FileResult saveImageFile(const ConfigImage& image, const fs::path& path, PipeReader reader) {
  return writeFileAtomically(path, image.bytes, systemSaveCalls(), reader);
}

ImageFileResult readImageFile(const fs::path& path, ConfigImage& image, ImageSource source) {
  bool missing = false;
  return readImageAt(path, image, source, missing);
}

ImageFileResult readImageFile(int fd, const fs::path& name, ConfigImage& image) {
  return readOpenImage(fd, name, image, false);
}

ImageFileResult loadImageFile(const fs::path& path, ConfigImage& image, PagerSettings& settings,
                              ImageSource source) {
  return decodeLoaded(readImageFile(path, image, source), image, settings);
}

ImageFileResult loadImageFile(int fd, const fs::path& name, ConfigImage& image, PagerSettings& settings) {
  return decodeLoaded(readImageFile(fd, name, image), image, settings);
}

ImageFileResult loadDefaultImage(const fs::path& folder, ConfigImage& image, PagerSettings& settings) {
  const fs::path path = folder / kDefaultImageName;
  bool missing = false;
  ImageFileResult result = readImageAt(path, image, ImageSource::regularFile, missing);
  if (missing) return {};
  if (result.ok) decodeSettings(image, settings);
  return result;
}

}  // namespace pager
