/*
 * Reads a file to its end in blocks and reports failures with the system's errno.
 */
#include "cli/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace pager::cli {

FileResult readTextFile(const std::filesystem::path& path, std::string& text) {
  text.clear();
  // The owning pointer closes the file on each return path, and does not call fclose when the open
  // failed.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return fileFailure("read", path, errno);
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
  if (std::ferror(file.get())) {
    // A directory opens but cannot be read: EISDIR.
    const int error = errno;
    // Drops blocks already appended before the error, so no partial text is returned.
    text.clear();
    return fileFailure("read", path, error);
  }
  return fileSuccess();
}

}  // namespace pager::cli
