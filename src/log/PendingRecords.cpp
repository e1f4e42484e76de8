#include "log/PendingRecords.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/TextInput.h"
#include "log/Digits.h"
#include "log/UserFolder.h"

namespace pager {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// A descriptor of the pending file with its lock held, closed (and unlocked) when it goes.
class LockedFile {
 public:
  LockedFile(const std::filesystem::path& path, int flags) {
    // Whoever empties the pending file removes it while holding the lock; a writer that got the
    // lock afterwards has a file nobody reads, and opens the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
      fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
      if (fd_ < 0) return;
      struct stat status {};
      if (::flock(fd_, LOCK_EX) == 0 && ::fstat(fd_, &status) == 0 && status.st_nlink > 0) return;
      ::close(fd_);
      fd_ = -1;
    }
    errno = EAGAIN;
  }
  ~LockedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Appends `line` to the pending file at `pending`: empty when it is there whole, else why not. A
// line written in part is taken back, or the next one appended would run into it and both be lost.
std::string appendPending(const std::filesystem::path& pending, const std::string& line) {
  std::error_code error;
  std::filesystem::create_directories(pending.parent_path(), error);
  if (error) return pending.parent_path().string() + ": " + error.message();
  const LockedFile file(pending, O_WRONLY | O_APPEND | O_CREAT);
  struct stat before {};
  if (file.fd() < 0 || ::fstat(file.fd(), &before) != 0) return systemError(pending.string());
  if (writeAll(file.fd(), line)) return {};
  const std::string problem = systemError(pending.string());
  // A file made for this line alone goes, as a drained one does, under the lock.
  if (before.st_size == 0 ? ::unlink(pending.c_str()) != 0 : ::ftruncate(file.fd(), before.st_size) != 0)
    return problem + ", and a part of the line stays";
  return problem;
}

// The records of a pending file's text; a line cut short by a full disk is no record.
std::vector<LogRecord> pendingRecords(std::string_view text) {
  std::vector<LogRecord> records;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (std::optional<LogRecord> record = parsePendingLine(text.substr(start, end - start)))
      records.push_back(std::move(*record));
    start = end + 1;
  }
  return records;
}

void escapeInto(std::string& line, std::string_view field) {
  for (const char c : field) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\0':
        line += "\\0";
        break;
      default:
        line += c;
    }
  }
}

std::optional<std::vector<std::string>> splitEscaped(std::string_view line) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c != '\\') {
      fields.back() += c;
    } else if (++i < line.size()) {
      const char escaped = line[i];
      const std::string_view from = "\\tnr0";
      const std::string_view to("\\\t\n\r\0", 5);
      const std::size_t at = from.find(escaped);
      if (at == std::string_view::npos) return std::nullopt;
      fields.back() += to[at];
    } else {
      return std::nullopt;
    }
  }
  return fields;
}

// Fields of a pending line: the record's up to its source, then its backup, then its pool and
// whether its header page began, then the reservation it ends and whether it was a duplicate on
// purpose. A line set aside by an earlier pagerprog ends sooner.
constexpr std::size_t kFieldsToSource = 17;
constexpr std::size_t kFieldsToBackup = 18;
constexpr std::size_t kFieldsToPool = 20;
constexpr std::size_t kFields = 22;

bool isFlag(const std::string& field) { return field == "0" || field == "1"; }

}  // namespace

std::filesystem::path pendingLogPath(const std::filesystem::path& database) {
  return database.string() + ".pending";
}

std::filesystem::path fallbackPendingLogPath(const std::filesystem::path& database) {
  std::string text = database.string();
  std::string name = text.substr(text.find_last_of('/') + 1);
  if (!isServerLog(text)) {
    // The same database named from another folder, or through a link, is one file here; two
    // databases of one name in two folders are two.
    std::error_code error;
    std::filesystem::path absolute =
        std::filesystem::weakly_canonical(std::filesystem::absolute(database), error);
    if (error) absolute = std::filesystem::absolute(database, error).lexically_normal();
    text = absolute.native();
    name = database.filename().string();
  }
  const std::string hash =
      sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).substr(0, 16);
  // The name is only a help to whoever looks; cut, it leaves room for the hash within a file name.
  return userFolder("XDG_STATE_HOME", ".local/state") / (name.substr(0, 128) + "-" + hash + ".pending");
}

std::string pendingLine(const LogRecord& record) {
  std::vector<std::string> fields{
      record.time, record.host, record.user, record.port, std::string(kindName(record.kind)), record.outcome};
  for (const std::uint32_t address : record.address) fields.push_back(std::to_string(address));
  fields.insert(fields.end(), {record.serialNumber, record.imageSha256, record.source, record.backup,
                               record.pool, record.headerBegun ? "1" : "0",
                               std::to_string(record.reservation), record.duplicateAllowed ? "1" : "0"});
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    escapeInto(line, fields[i]);
  }
  return line;
}

std::optional<LogRecord> parsePendingLine(std::string_view line) {
  const std::optional<std::vector<std::string>> fields = splitEscaped(line);
  if (!fields || (fields->size() != kFieldsToSource && fields->size() != kFieldsToBackup &&
                  fields->size() != kFieldsToPool && fields->size() != kFields))
    return std::nullopt;
  const std::vector<std::string>& f = *fields;
  const std::optional<TransferKind> kind = transferKindNamed(f[4]);
  if (!kind) return std::nullopt;
  LogRecord record;
  record.time = f[0];
  record.host = f[1];
  record.user = f[2];
  record.port = f[3];
  record.kind = *kind;
  record.outcome = f[5];
  for (std::size_t i = 0; i < record.address.size(); ++i) {
    if (!allDigits(f[6 + i]) || f[6 + i].size() > 10) return std::nullopt;
    const unsigned long long address = std::stoull(f[6 + i]);
    if (address > 0xFFFFFFFFULL) return std::nullopt;
    record.address[i] = static_cast<std::uint32_t>(address);
  }
  record.serialNumber = f[14];
  record.imageSha256 = f[15];
  record.source = f[16];
  if (f.size() >= kFieldsToBackup) record.backup = f[17];
  if (f.size() >= kFieldsToPool) {
    if (!isFlag(f[19])) return std::nullopt;
    record.pool = f[18];
    record.headerBegun = f[19] == "1";
  }
  if (f.size() == kFields) {
    if (!allDigits(f[20]) || f[20].empty() || f[20].size() > 18 || !isFlag(f[21])) return std::nullopt;
    record.reservation = std::stoll(f[20]);
    record.duplicateAllowed = f[21] == "1";
  }
  return record;
}

std::string PendingRecords::setAside(const LogRecord& record, const std::string& why) const {
  const std::string line = pendingLine(record) + '\n';
  std::string problems;
  for (const std::filesystem::path& pending : files_) {
    const std::string problem = appendPending(pending, line);
    if (problem.empty())
      return "not recorded (" + why + "); kept in " + pending.string() + " until the log can be written";
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  return "not recorded (" + why + "), and lost: " + problems;
}

std::string PendingRecords::addTo(const Adder& add) const {
  for (const std::filesystem::path& pending : files_) {
    const LockedFile file(pending, O_RDWR);
    if (file.fd() < 0) {
      if (errno == ENOENT) continue;
      return systemError(pending.string());
    }
    std::string text;
    if (const FileResult read = readTextInput(file.fd(), pending, text); !read.ok) return read.message;
    if (std::string problem = add(pendingRecords(text)); !problem.empty()) return problem;
    ::unlink(pending.c_str());
  }
  return {};
}

}  // namespace pager
