/*
 * Opens a verb's inputs and outputs, with "-" turned into a standard stream, and refuses
 * combinations of files that would overwrite each other. The checks compare files by identity
 * instead of by name: identityOf finds what a path or stream really is, sameFile searches a list
 * for it, and the check functions build their refusals on the two. They only look at the files and
 * open none, so a verb has to call them before it prepares its output or opens the log.
 */
#include "cli/VerbFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "cli/Verb.h"
#include "files/ImageFile.h"
#include "log/PendingRecords.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

namespace {

constexpr const char* kStandardInputName = "standard input";
constexpr const char* kStandardOutputName = "standard output";

FileResult readStream(std::FILE* file, const std::string& name, std::string& text) {
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  // fread gives 0 both at the end of the file and on an error; only ferror tells them apart. errno
  // is copied before anything else can change it, and the part already read is dropped so that no
  // caller takes it for the whole.
  if (std::ferror(file)) {
    // A directory opens but cannot be read: EISDIR.
    const int error = errno;
    text.clear();
    return fileFailure("read", name, error);
  }
  return fileSuccess();
}

// A file as the system knows it, or, for one that does not exist yet, its full path.
using FileIdentity = std::variant<std::pair<dev_t, ino_t>, std::filesystem::path>;

// The file a path names, or the one behind the standard stream `fd` for "-", to tell whether two
// names are one file. Nothing for a character device: it takes any number of readers and writers.
std::optional<FileIdentity> identityOf(std::string_view path, int fd) {
  // An existing file is its device and inode, so a redirected stream is recognized too: with a.sav
  // as standard input, the input "-" and the output a.sav are one file. A path that stat cannot
  // find is made absolute and normalized, so new.sav and ./new.sav are equal. The two kinds of
  // identity never compare equal.
  struct stat status {};
  if (isStandardStream(path)) {
    if (::fstat(fd, &status) != 0) return std::nullopt;
  } else if (::stat(std::string(path).c_str(), &status) != 0) {
    std::error_code error;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  }
  if (S_ISCHR(status.st_mode)) return std::nullopt;
  return std::pair{status.st_dev, status.st_ino};
}

std::string describe(const VerbFile& file) { return std::string(file.role) + " " + std::string(file.path); }

// The first of `files` that is the file `identity` names.
const VerbFile* sameFile(const FileIdentity& identity, std::span<const VerbFile> files, int fd) {
  // `fd` is the stream that "-" means in this list, so inputs are searched with standard input and
  // outputs with standard output. A file without an identity matches nothing.
  for (const VerbFile& file : files) {
    if (identityOf(file.path, fd) == identity) return &file;
  }
  return nullptr;
}

}  // namespace

bool isStandardStream(std::string_view path) { return path == "-"; }

std::string inputName(std::string_view path) {
  return isStandardStream(path) ? kStandardInputName : std::string(path);
}

FileResult readTextInput(const std::string& path, std::string& text) {
  text.clear();
  if (isStandardStream(path)) return readStream(stdin, kStandardInputName, text);
  // The pointer closes the file on each way out; fclose is not called for a null pointer, so a
  // failed fopen needs no care of its own.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return fileFailure("read", path, errno);
  return readStream(file.get(), path, text);
}

FileResult readImageInput(const std::string& path, ConfigImage& image) {
  if (isStandardStream(path)) return readImageFile(STDIN_FILENO, kStandardInputName, image);
  return readImageFile(path, image);
}

FileResult loadImageInput(const std::string& path, ConfigImage& image, PagerSettings& settings) {
  if (isStandardStream(path)) return loadImageFile(STDIN_FILENO, kStandardInputName, image, settings);
  return loadImageFile(path, image, settings);
}

FileSave prepareOutput(const std::string& path) {
  if (isStandardStream(path)) return FileSave(STDOUT_FILENO, kStandardOutputName);
  return FileSave(path);
}

int checkVerbFiles(std::span<const VerbFile> inputs, std::span<const VerbFile> outputs) {
  // The first input that is "-", kept so that the message for a second one can name both roles.
  const VerbFile* standardInput = nullptr;
  for (const VerbFile& input : inputs) {
    if (!isStandardStream(input.path)) continue;
    if (standardInput != nullptr) {
      return reportFailure(std::string(standardInput->role) + " and " + std::string(input.role) +
                           " are both standard input (-), which can be read only once");
    }
    standardInput = &input;
  }
  // Each output is compared with the inputs and then only with the outputs before it, so a pair of
  // outputs is checked once and no output is compared with itself. With three outputs, the third
  // is compared with the first two.
  for (std::size_t index = 0; index < outputs.size(); ++index) {
    const VerbFile& output = outputs[index];
    const std::optional<FileIdentity> identity = identityOf(output.path, STDOUT_FILENO);
    if (!identity) continue;
    const VerbFile* same = sameFile(*identity, inputs, STDIN_FILENO);
    if (same == nullptr) same = sameFile(*identity, outputs.first(index), STDOUT_FILENO);
    if (same != nullptr) return reportFailure(describe(output) + ": the same file as " + describe(*same));
  }
  return exitSuccess;
}

int checkImageOutput(const VerbFile& output) {
  // Both conditions are needed: an output with a path passes even when the verb runs in a
  // terminal.
  if (!isStandardStream(output.path) || ::isatty(STDOUT_FILENO) == 0) return exitSuccess;
  return reportFailure(
      describe(output) +
      ": standard output is a terminal; an image is binary, so redirect it to a file or a pipe");
}

int checkLogLocation(const std::string& location, std::span<const VerbFile> outputs) {
  if (isServerLog(location)) return exitSuccess;
  const std::pair<std::filesystem::path, const char*> files[] = {
      {location, "the programming log"},
      {pendingLogPath(location), "the pending records of the programming log"},
      {fallbackPendingLogPath(location), "the pending records of the programming log"}};
  for (const auto& [file, what] : files) {
    // The -1 is no open descriptor: a location of "-" means no stream here, so its fstat fails and
    // it is skipped.
    const std::optional<FileIdentity> identity = identityOf(file.string(), -1);
    if (!identity) continue;
    // The message gives the log's own location even when a pending file is the one that clashes,
    // as that is the name the user knows.
    if (const VerbFile* same = sameFile(*identity, outputs, STDOUT_FILENO); same != nullptr)
      return reportFailure(describe(*same) + ": the same file as " + what + " " + location);
  }
  return exitSuccess;
}

}  // namespace pager::cli
