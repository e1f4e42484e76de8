#pragma once
// The safe save. A regular file's content is replaced all at once: readers and later loads see
// either the old file or the complete new one, never a truncated or half-written file. Nothing
// but a regular file, or a missing one, is ever replaced: a symbolic link stays and the file it
// points to is replaced; a character device (a terminal, /dev/null) or a pipe has no content to
// keep, so it is opened and written in place, as a redirection would; a folder, a block device
// (its start holds a file system an image would destroy) or a socket is refused.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "files/FileResult.h"

namespace pager {

// The system calls whose failure a save must survive without losing the old file. Tests pass
// their own to make one of them fail; everything else uses systemSaveCalls().
struct SaveCalls {
  ssize_t (*write)(int fd, const void* bytes, std::size_t count);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

const SaveCalls& systemSaveCalls();

// What a save does with a pipe that nobody reads yet: waits for a reader, as a redirection does,
// or, in a program that must never wait (the window), refuses it.
enum class PipeReader { awaited, required };
inline constexpr const char* kPipeWithoutReader = "a pipe that nobody reads";

// A save prepared before its content exists, so that a file that cannot be written is known
// before the work that makes the content: for a regular or missing file the temporary file is
// made beside it (beside the file a symbolic link points to), a device or pipe is opened.
class FileSave {
 public:
  explicit FileSave(const std::filesystem::path& target, const SaveCalls& calls = systemSaveCalls(),
                    PipeReader reader = PipeReader::awaited);
  // A file that is already open, such as standard output: written in place and left open; `name`
  // stands for it in a failure message.
  FileSave(int fd, std::filesystem::path name, const SaveCalls& calls = systemSaveCalls());
  FileSave(FileSave&& other) noexcept;
  FileSave& operator=(FileSave&&) = delete;
  // A save that was never committed removes its temporary file; the target stays as it was.
  ~FileSave();

  // Whether the save could be prepared, and if not, why.
  const FileResult& prepared() const { return prepared_; }

  // Takes the room for `bytes` of content on the disk now, so that a full disk shows before the
  // work that makes the content rather than after it; a file written in place takes none. Gives
  // prepared(), which a disk without the room makes a failure.
  const FileResult& reserve(std::size_t bytes);

  // Writes a part of the content now, ahead of what commit writes: content made a part at a time
  // (a large export) is never held whole. A part that cannot be written makes the save a failure,
  // which prepared() and commit give.
  const FileResult& append(std::span<const std::uint8_t> bytes);

  // Writes `bytes` after the parts appended: a temporary file is flushed to the disk and renamed over the
  // target, which keeps its mode. On failure the target is untouched and the temporary file is removed. A
  // save commits once.
  FileResult commit(std::span<const std::uint8_t> bytes);

 private:
  void release();

  std::filesystem::path target_;       // as the caller named it
  std::filesystem::path destination_;  // the file renamed over: the target, its links followed
  std::filesystem::path temporary_;    // empty when written in place
  std::size_t reserved_ = 0;           // bytes of the temporary file that reserve took
  std::size_t appended_ = 0;           // bytes written by append
  int fd_ = -1;
  bool ownsFd_ = true;
  const SaveCalls* calls_;
  FileResult prepared_;
};

// FileSave(target).commit(bytes).
FileResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                               const SaveCalls& calls = systemSaveCalls(),
                               PipeReader reader = PipeReader::awaited);

}  // namespace pager
