#pragma once
// Replaces a file's content all at once: readers and later loads see either the old file or the
// complete new one, never a truncated or half-written file.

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

// Writes `bytes` to a temporary file beside `target`, flushes it to the disk and renames it over
// `target`. On failure `target` is untouched and the temporary file is removed. A symbolic link
// at `target` is kept and the file it points to is replaced; an existing file keeps its mode.
FileResult writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                               const SaveCalls& calls = systemSaveCalls());

}  // namespace pager
