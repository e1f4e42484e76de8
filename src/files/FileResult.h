#pragma once
// The outcome of a file operation, for the window and the command-line tool to show.

#include <filesystem>
#include <string>
#include <string_view>

namespace pager {

struct FileResult {
  bool ok = false;
  std::string message;  // empty on success; otherwise names the file and the reason
  // A failure of fileFailure, in parts, for a caller that words it in its own language.
  std::string action;
  std::filesystem::path path;
  int error = 0;       // the errno value that explains it, or 0
  std::string reason;  // the explanation in English
};

inline FileResult fileSuccess() {
  FileResult result;
  result.ok = true;
  return result;
}

// A failure of `action` ("write", "read", ...) on `path`, explained by the errno value `error`.
FileResult fileFailure(std::string_view action, const std::filesystem::path& path, int error);
// The same, explained by `reason`.
FileResult fileFailure(std::string_view action, const std::filesystem::path& path, std::string_view reason);

}  // namespace pager
