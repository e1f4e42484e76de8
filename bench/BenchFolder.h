#pragma once
// A benchmark's own temporary folder, gone with it: its logs, and the state and data folders of
// whatever it runs, so that records that cannot be kept wait there and not in the user's.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace pager::bench {

class BenchFolder {
 public:
  BenchFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "pagerprog-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return;
    path_ = folder;
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  // Empty when no folder could be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pager::bench
