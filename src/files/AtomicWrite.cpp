#include "files/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

namespace pager {
namespace fs = std::filesystem;

namespace {

// Writing through a link replaces the file it points to, as writing in place would have done.
fs::path followLink(const fs::path& target) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(target, error))) return target;
  fs::path resolved = fs::weakly_canonical(target, error);
  return error ? target : resolved;
}

// A name no other save uses: the process id keeps processes apart, the counter threads and saves.
fs::path temporaryName(const fs::path& destination) {
  static std::atomic<unsigned> counter{0};
  const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return destination.parent_path() / ("." + destination.filename().string() + suffix);
}

int createTemporary(const fs::path& destination, fs::path& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = temporaryName(destination);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, const SaveCalls& calls) {
  while (!bytes.empty()) {
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// A saved file keeps the permissions its user gave it.
bool keepMode(int fd, const fs::path& destination) {
  struct stat existing {};
  if (::stat(destination.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return true;
  return ::fchmod(fd, existing.st_mode & 07777) == 0;
}

// Makes the rename itself survive a power cut. The new file is already in place, so a folder
// that cannot be synced does not make the save fail.
void syncFolder(const fs::path& folder, const SaveCalls& calls) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  calls.fsync(fd);
  ::close(fd);
}

bool fillTemporary(int fd, const fs::path& destination, std::span<const std::uint8_t> bytes,
                   const SaveCalls& calls) {
  return writeAll(fd, bytes, calls) && keepMode(fd, destination) && calls.fsync(fd) == 0;
}

}  // namespace

const SaveCalls& systemSaveCalls() {
  static constexpr SaveCalls calls{::write, ::fsync, ::rename};
  return calls;
}

FileResult writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes,
                               const SaveCalls& calls) {
  const fs::path destination = followLink(target);
  fs::path temporary;
  const int fd = createTemporary(destination, temporary);
  if (fd < 0) return fileFailure("write", target, errno);

  bool done = fillTemporary(fd, destination, bytes, calls);
  int error = errno;
  if (::close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && calls.rename(temporary.c_str(), destination.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (!done) {
    ::unlink(temporary.c_str());
    return fileFailure("write", target, error);
  }
  syncFolder(destination.parent_path(), calls);
  return fileSuccess();
}

}  // namespace pager
