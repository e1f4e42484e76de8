#pragma once
// A small tmpfs of a test's own, to make a file system full or read-only without touching any
// other. Mounting needs root; a test that cannot have one skips, saying why:
//
//   ScratchMount disk(64 * 1024);
//   if (!disk) GTEST_SKIP() << disk.whyNot();
//
// The mount is made in a mount namespace private to the thread that asks (and the processes it
// starts), so that a test killed at its time-out leaves no mount behind: the namespace goes with
// the process. The destructor unmounts it all the same, so a failed test leaves nothing either,
// and every mount has a fresh folder, so tests running side by side never meet.

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace pager::testing {

class ScratchMount {
 public:
  // A tmpfs of `bytes`, rounded up to whole pages by the kernel.
  explicit ScratchMount(std::size_t bytes) {
    if (!privateNamespace()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "pagerprog-mount-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      whyNot_ = "no folder to mount on: " + std::string(std::strerror(errno));
      return;
    }
    folder_ = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("pagerprog-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      whyNot_ = "cannot mount a tmpfs (needs root): " + std::string(std::strerror(errno));
      std::filesystem::remove(folder_);
      folder_.clear();
      return;
    }
    mounted_ = true;
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;
  ~ScratchMount() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }

  explicit operator bool() const { return mounted_; }
  // Why there is no mount, for GTEST_SKIP.
  const std::string& whyNot() const { return whyNot_; }
  const std::filesystem::path& folder() const { return folder_; }

  // From now on nothing in it can be written, by root neither.
  bool makeReadOnly() const {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   nullptr) == 0;
  }

  // Undoes makeReadOnly().
  bool makeWritable() const {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

  // Takes every free block with one file, so that no byte more can be written; true when the
  // file system is full.
  bool fill() const {
    const int fd = ::open((folder_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(4096, '\0');
    std::size_t size = block.size();
    while (size > 0) {
      const ssize_t written = ::write(fd, block.data(), size);
      if (written < 0 && errno == ENOSPC) {
        size /= 2;  // the last blocks may take less than a whole one
      } else if (written < 0 && errno != EINTR) {
        break;
      }
    }
    const bool full = ::write(fd, block.data(), 1) < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
  }

  // Undoes fill(): every block it took is free again.
  bool makeRoom() const { return ::unlink((folder_ / kFiller).c_str()) == 0; }

  // Names in the folder, without the filler, so a test can see that nothing was left behind.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().filename() != kFiller) names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  // The file that fill() makes.
  static constexpr const char* kFiller = ".filler";

  // Once per thread: a mount made afterwards is seen by this thread and the processes it starts,
  // and by nobody else.
  bool privateNamespace() {
    thread_local std::string problem = makePrivateNamespace();
    whyNot_ = problem;
    return problem.empty();
  }

  static std::string makePrivateNamespace() {
    if (::geteuid() != 0) return "mounting a scratch file system needs root";
    if (::unshare(CLONE_NEWNS) != 0)
      return "cannot make a mount namespace of its own: " + std::string(std::strerror(errno));
    // The mount that holds the temporary folder must not pass new mounts on to its peers outside;
    // in a chroot "/" may be no mount at all, so the nearest folder that is one is made private.
    for (std::filesystem::path above = std::filesystem::temp_directory_path();; above = above.parent_path()) {
      if (::mount(nullptr, above.c_str(), nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return {};
      if (errno != EINVAL || above == above.parent_path())
        return "cannot keep scratch mounts private: " + std::string(std::strerror(errno));
    }
  }

  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace pager::testing
