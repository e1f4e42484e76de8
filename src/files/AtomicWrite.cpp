#include "files/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace pager {
namespace fs = std::filesystem;

namespace {

// The most symbolic links the system follows in one path.
constexpr int kMaxLinks = 40;

// The file at the end of the symbolic links that `path` names, which may not exist yet: writing
// through a link replaces the file it points to, as writing in place would have done. Nothing
// when the links do not end within the system's limit.
std::optional<fs::path> linkTarget(fs::path path) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path next = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::nullopt;
}

// A name no other save uses: the process id keeps processes apart, the counter threads and saves.
fs::path temporaryName(const fs::path& destination) {
  static std::atomic<unsigned> counter{0};
  // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) about "." + a string.
  std::string name = ".";
  name += destination.filename().string();
  name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return destination.parent_path() / name;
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

// Opens a device or a pipe to be written in place. Without O_NONBLOCK the open of a pipe waits
// for a reader; with it, a pipe that has none fails at once (ENXIO), and one that has one is
// written as usual once the flag is off again.
int openInPlace(const fs::path& target, bool pipe, PipeReader reader, int& error) {
  const bool refuseWithoutReader = pipe && reader == PipeReader::required;
  const int fd =
      ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (refuseWithoutReader ? O_NONBLOCK : 0));
  error = fd < 0 ? errno : 0;
  if (fd >= 0 && refuseWithoutReader && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

const SaveCalls& systemSaveCalls() {
  static constexpr SaveCalls calls{::write, ::fsync, ::rename};
  return calls;
}

FileSave::FileSave(const fs::path& target, const SaveCalls& calls, PipeReader reader)
    : target_(target), calls_(&calls) {
  struct stat status {};
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) {
    prepared_ = fileFailure("write", target, errno);
  } else if (exists && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    const bool pipe = S_ISFIFO(status.st_mode);
    int error = 0;
    fd_ = openInPlace(target, pipe, reader, error);
    if (fd_ >= 0)
      prepared_ = fileSuccess();
    else if (pipe && error == ENXIO)
      prepared_ = fileFailure("write", target, kPipeWithoutReader);
    else
      prepared_ = fileFailure("write", target, error);
  } else if (exists && S_ISDIR(status.st_mode)) {
    prepared_ = fileFailure("write", target, EISDIR);
  } else if (exists && !S_ISREG(status.st_mode)) {
    prepared_ = fileFailure("write", target, "not a regular file, a character device or a pipe");
  } else if (const std::optional<fs::path> destination = linkTarget(target); !destination) {
    prepared_ = fileFailure("write", target, ELOOP);
  } else {
    destination_ = *destination;
    fd_ = createTemporary(destination_, temporary_);
    prepared_ = fd_ < 0 ? fileFailure("write", target, errno) : fileSuccess();
    if (fd_ < 0) temporary_.clear();
  }
}

FileSave::FileSave(int fd, fs::path name, const SaveCalls& calls)
    : target_(std::move(name)), fd_(fd), ownsFd_(false), calls_(&calls), prepared_(fileSuccess()) {}

FileSave::FileSave(FileSave&& other) noexcept
    : target_(std::move(other.target_)),
      destination_(std::move(other.destination_)),
      temporary_(std::exchange(other.temporary_, {})),
      reserved_(other.reserved_),
      appended_(other.appended_),
      fd_(std::exchange(other.fd_, -1)),
      ownsFd_(other.ownsFd_),
      calls_(other.calls_),
      prepared_(std::move(other.prepared_)) {}

FileSave::~FileSave() { release(); }

void FileSave::release() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

const FileResult& FileSave::reserve(std::size_t bytes) {
  if (!prepared_.ok || temporary_.empty() || bytes <= reserved_) return prepared_;
  if (const int error = ::posix_fallocate(fd_, 0, static_cast<off_t>(bytes)); error != 0) {
    prepared_ = fileFailure("write", target_, error);
    release();
  } else {
    reserved_ = bytes;
  }
  return prepared_;
}

const FileResult& FileSave::append(std::span<const std::uint8_t> bytes) {
  if (!prepared_.ok) return prepared_;
  if (writeAll(fd_, bytes, *calls_)) {
    appended_ += bytes.size();
  } else {
    prepared_ = fileFailure("write", target_, errno);
    release();
  }
  return prepared_;
}

FileResult FileSave::commit(std::span<const std::uint8_t> bytes) {
  if (!prepared_.ok) return prepared_;
  const bool inPlace = temporary_.empty();
  // Content shorter than the room reserved must not end in the reserved zeros.
  const std::size_t size = appended_ + bytes.size();
  const bool sized = reserved_ <= size || ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
  bool done = sized && writeAll(fd_, bytes, *calls_) &&
              (inPlace || (keepMode(fd_, destination_) && calls_->fsync(fd_) == 0));
  int error = errno;
  if (ownsFd_ && ::close(fd_) != 0 && done) {
    done = false;
    error = errno;
  }
  fd_ = -1;
  if (!inPlace && done && calls_->rename(temporary_.c_str(), destination_.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (!inPlace && done) {
    temporary_.clear();
    syncFolder(destination_.parent_path(), *calls_);
  }
  release();
  return done ? fileSuccess() : fileFailure("write", target_, error);
}

FileResult writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes,
                               const SaveCalls& calls, PipeReader reader) {
  return FileSave(target, calls, reader).commit(bytes);
}

}  // namespace pager
