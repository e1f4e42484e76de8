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
FileResult wrongSize(int fd, const fs::path& name, std::size_t count, bool fromStart) {
  std::string size = std::to_string(count);
  if (count > kImageSize) {
    struct stat status {};
    const bool known = fromStart && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    size = known ? std::to_string(status.st_size) : "more than " + std::to_string(kImageSize);
  }
  return {false, name.string() + ": " + size + " bytes, not a pager image (" + std::to_string(kImageSize) +
                     " bytes)"};
}

// Reads an open file into the image as `size` says; on failure the image is unchanged.
FileResult readOpenImage(int fd, const fs::path& name, ConfigImage& image, ImageFileSize size,
                         bool fromStart) {
  // One byte more than the image holds, so that a longer file shows. The bytes are read here
  // first, so that a read error halfway leaves the image as it was.
  std::array<std::uint8_t, kImageSize + 1> head;
  const ssize_t count = readPrefix(fd, head);
  if (count < 0) return fileFailure("read", name, errno);
  const auto bytes = static_cast<std::size_t>(count);
  if (size == ImageFileSize::exact && bytes != kImageSize) return wrongSize(fd, name, bytes, fromStart);
  std::copy_n(head.begin(), std::min(bytes, kImageSize), image.bytes.begin());
  return fileSuccess();
}

// readImageFile; `missing` tells a file that does not exist from one that cannot be read.
FileResult readImageAt(const fs::path& path, ConfigImage& image, ImageFileSize size, bool& missing) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  missing = fd < 0 && errno == ENOENT;
  if (fd < 0) return fileFailure("read", path, errno);
  FileResult result = readOpenImage(fd, path, image, size, true);
  ::close(fd);
  return result;
}

FileResult decodeLoaded(FileResult result, const ConfigImage& image, PagerSettings& settings) {
  if (!result.ok) return result;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);
  return result;
}

}  // namespace

FileResult saveImageFile(const ConfigImage& image, const fs::path& path) {
  return writeFileAtomically(path, image.bytes);
}

FileResult readImageFile(const fs::path& path, ConfigImage& image, ImageFileSize size) {
  bool missing = false;
  return readImageAt(path, image, size, missing);
}

FileResult readImageFile(int fd, const fs::path& name, ConfigImage& image, ImageFileSize size) {
  return readOpenImage(fd, name, image, size, false);
}

FileResult loadImageFile(const fs::path& path, ConfigImage& image, PagerSettings& settings,
                         ImageFileSize size) {
  return decodeLoaded(readImageFile(path, image, size), image, settings);
}

FileResult loadImageFile(int fd, const fs::path& name, ConfigImage& image, PagerSettings& settings,
                         ImageFileSize size) {
  return decodeLoaded(readImageFile(fd, name, image, size), image, settings);
}

FileResult loadDefaultImage(const fs::path& folder, ConfigImage& image, PagerSettings& settings) {
  const fs::path path = folder / kDefaultImageName;
  bool missing = false;
  FileResult result = readImageAt(path, image, ImageFileSize::upToImage, missing);
  if (missing) return {};
  if (result.ok) decodeSettings(image, settings);
  return result;
}

}  // namespace pager
