#include "files/TextInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace pager {

namespace {

std::string limitName(std::size_t limit) {
  const std::string bytes = std::to_string(limit) + " bytes";
  return limit == kTextInputLimit ? std::string(kTextInputLimitName) + " (" + bytes + ")" : bytes;
}

// `size` when the file tells it, as a regular file does.
FileResult tooLarge(const std::filesystem::path& name, std::optional<std::uintmax_t> size,
                    std::size_t limit) {
  const std::string bytes = size ? std::to_string(*size) + " bytes, " : std::string();
  return fileFailure("read", name, bytes + "more than the " + limitName(limit) + " an input may hold");
}

// Why a file of this kind is not read at all, or nothing when it may be. A terminal is the one
// character device that ends (Ctrl-D): a document may be typed or pasted into it.
std::optional<FileResult> refusedKind(int fd, const struct stat& status, const std::filesystem::path& name,
                                      std::size_t limit) {
  if (S_ISDIR(status.st_mode)) return fileFailure("read", name, EISDIR);
  if (S_ISCHR(status.st_mode) && ::isatty(fd) != 1)
    return fileFailure("read", name, "a character device, not a file");
  if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > limit)
    return tooLarge(name, static_cast<std::uintmax_t>(status.st_size), limit);
  return std::nullopt;
}

}  // namespace

FileResult readTextInput(int fd, const std::filesystem::path& name, std::string& text, std::size_t limit) {
  text.clear();
  struct stat status {};
  if (::fstat(fd, &status) != 0) return fileFailure("read", name, errno);
  if (std::optional<FileResult> refused = refusedKind(fd, status, name, limit)) return std::move(*refused);
  // One byte past the limit shows a file that holds more, whatever its size said (a pipe, a file
  // that grew, a file of the kernel's that tells 0).
  char buffer[65536];
  while (text.size() <= limit) {
    const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, limit + 1 - text.size()));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      text.clear();
      return fileFailure("read", name, error);
    }
    if (count == 0) return fileSuccess();
    text.append(buffer, static_cast<std::size_t>(count));
  }
  text.clear();
  return tooLarge(name, std::nullopt, limit);
}

FileResult readTextInput(const std::filesystem::path& path, std::string& text, std::size_t limit) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fileFailure("read", path, errno);
  FileResult result = readTextInput(fd, path, text, limit);
  ::close(fd);
  return result;
}

}  // namespace pager
