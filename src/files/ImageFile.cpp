#include "files/ImageFile.h"

#include <fcntl.h>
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

// Reads into the image from an open file; on failure the image is unchanged and errno tells why.
bool readIntoImage(int fd, ConfigImage& image) {
  // A read error halfway must not leave the image half overwritten.
  std::array<std::uint8_t, kImageSize> buffer;
  const ssize_t count = readPrefix(fd, buffer);
  if (count < 0) return false;
  std::copy_n(buffer.begin(), count, image.bytes.begin());
  return true;
}

// Like readImageFile, but leaves errno for the caller to tell a missing file from a broken one.
bool readIntoImage(const fs::path& path, ConfigImage& image) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = readIntoImage(fd, image);
  const int error = errno;
  ::close(fd);
  errno = error;
  return read;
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

FileResult readImageFile(const fs::path& path, ConfigImage& image) {
  if (!readIntoImage(path, image)) return fileFailure("read", path, errno);
  return fileSuccess();
}

FileResult readImageFile(int fd, const fs::path& name, ConfigImage& image) {
  if (!readIntoImage(fd, image)) return fileFailure("read", name, errno);
  return fileSuccess();
}

FileResult loadImageFile(const fs::path& path, ConfigImage& image, PagerSettings& settings) {
  return decodeLoaded(readImageFile(path, image), image, settings);
}

FileResult loadImageFile(int fd, const fs::path& name, ConfigImage& image, PagerSettings& settings) {
  return decodeLoaded(readImageFile(fd, name, image), image, settings);
}

FileResult loadDefaultImage(const fs::path& folder, ConfigImage& image, PagerSettings& settings) {
  const fs::path path = folder / kDefaultImageName;
  if (!readIntoImage(path, image)) {
    if (errno == ENOENT) return {};
    return fileFailure("read", path, errno);
  }
  decodeSettings(image, settings);
  return fileSuccess();
}

}  // namespace pager
