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

// The file's first bytes, one more than the image holds so that a longer file shows. They are
// read here first, so that a read error halfway leaves the image as it was.
using FileHead = std::array<std::uint8_t, kImageSize + 1>;

// Returns the count of bytes read into `head`, or -1 with errno left for the caller to tell a
// missing file from a broken one.
ssize_t readHead(const fs::path& path, FileHead& head) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t count = readPrefix(fd, head);
  const int error = errno;
  ::close(fd);
  errno = error;
  return count;
}

void takeHead(const FileHead& head, std::size_t count, ConfigImage& image) {
  std::copy_n(head.begin(), std::min(count, kImageSize), image.bytes.begin());
}

FileResult wrongSize(const fs::path& path, std::size_t count) {
  std::string size = std::to_string(count);
  if (count > kImageSize) {
    // Only a regular file tells how long it is; a pipe or a device is not read to its end.
    std::error_code error;
    const std::uintmax_t whole = fs::file_size(path, error);
    size = error ? "more than " + std::to_string(kImageSize) : std::to_string(whole);
  }
  return {false, path.string() + ": " + size + " bytes, not a pager image (" + std::to_string(kImageSize) +
                     " bytes)"};
}

}  // namespace

FileResult saveImageFile(const ConfigImage& image, const fs::path& path) {
  return writeFileAtomically(path, image.bytes);
}

FileResult readImageFile(const fs::path& path, ConfigImage& image, ImageFileSize size) {
  FileHead head;
  const ssize_t count = readHead(path, head);
  if (count < 0) return fileFailure("read", path, errno);
  const auto bytes = static_cast<std::size_t>(count);
  if (size == ImageFileSize::exact && bytes != kImageSize) return wrongSize(path, bytes);
  takeHead(head, bytes, image);
  return fileSuccess();
}

FileResult loadImageFile(const fs::path& path, ConfigImage& image, PagerSettings& settings,
                         ImageFileSize size) {
  FileResult result = readImageFile(path, image, size);
  if (!result.ok) return result;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);
  return result;
}

FileResult loadDefaultImage(const fs::path& folder, ConfigImage& image, PagerSettings& settings) {
  const fs::path path = folder / kDefaultImageName;
  FileHead head;
  const ssize_t count = readHead(path, head);
  if (count < 0) {
    if (errno == ENOENT) return {};
    return fileFailure("read", path, errno);
  }
  takeHead(head, static_cast<std::size_t>(count), image);
  decodeSettings(image, settings);
  return fileSuccess();
}

}  // namespace pager
