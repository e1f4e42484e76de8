#pragma once
// Files that go wrong under a save or a load, one table each, for the core and for both faces
// (the window and pagerctl) to meet the same cases and say the same of them.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/ConfigImage.h"
#include "support/ScratchMount.h"

namespace pager::testing {

// A process that writes `bytes` into the pipe `fifo` once a reader opens it, then closes it: the
// reader meets the end of the file after fewer bytes than it was promised. Ended and reaped when
// it goes, whether or not anything read it.
class ShortPipeWriter {
 public:
  ShortPipeWriter(const std::filesystem::path& fifo, std::size_t bytes) {
    // Made before the fork: the child of a process with threads may only make system calls.
    const std::vector<char> content(bytes, 'S');
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
      ::_exit(1);
    ::_exit(0);
  }
  ShortPipeWriter(const ShortPipeWriter&) = delete;
  ShortPipeWriter& operator=(const ShortPipeWriter&) = delete;
  ~ShortPipeWriter() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// Another process that holds `file` open from now on, as a viewer or a copy would, until it is
// asked what it reads there.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& file) {
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Tells that it holds the file, waits for the word, then sends back all it reads there.
      const int held = ::open(file.c_str(), O_RDONLY);
      char go = 0;
      if (held < 0 || ::write(fromChild[1], "h", 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(1);
      char buffer[4096];
      for (ssize_t count; (count = ::read(held, buffer, sizeof buffer)) > 0;)
        if (::write(fromChild[1], buffer, static_cast<std::size_t>(count)) != count) ::_exit(1);
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    go_ = toChild[1];
    content_ = fromChild[0];
    char held = 0;
    holding_ = pid_ > 0 && ::read(content_, &held, 1) == 1;
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() {
    ::close(go_);
    ::close(content_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  // Whether the other process has the file open.
  bool holding() const { return holding_; }

  // All the other process reads from the file it holds, from its start.
  std::vector<std::uint8_t> contentHeld() {
    std::vector<std::uint8_t> seen;
    if (!holding_ || ::write(go_, "g", 1) != 1) return seen;
    std::uint8_t buffer[4096];
    for (ssize_t count; (count = ::read(content_, buffer, sizeof buffer)) > 0;)
      seen.insert(seen.end(), buffer, buffer + count);
    return seen;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  int content_ = -1;
  bool holding_ = false;
};

// What a refused load says of `file`, in the core's English words.
inline std::string cannotRead(const std::filesystem::path& file, const std::string& reason) {
  return "Cannot read \"" + file.string() + "\": " + reason;
}
inline std::string notAnImage(const std::filesystem::path& file, const std::string& bytes) {
  return file.string() + ": " + bytes + " bytes, not a pager image (" + std::to_string(kImageSize) +
         " bytes)";
}

// A file no load takes, whoever reads it: made in `folder` under a name that ends in ".sav", as
// the window's file dialog wants. The files of the kernel tell a size (0) that is not what they
// hold, and /proc/self is whichever process reads it.
struct LoadFault {
  const char* name;
  std::filesystem::path (*make)(const std::filesystem::path& folder);
  std::string (*message)(const std::filesystem::path& file);
};

inline std::filesystem::path linkTo(const std::filesystem::path& folder, const char* target) {
  const std::filesystem::path link = folder / (std::filesystem::path(target).filename().string() + ".sav");
  std::filesystem::create_symlink(target, link);
  return link;
}

// How many bytes a file holds, read to its end.
inline std::size_t bytesHeld(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return static_cast<std::size_t>(
      std::distance(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

inline std::vector<LoadFault> loadFaults() {
  return {
      {"EmptyFile",
       [](const std::filesystem::path& folder) {
         std::ofstream(folder / "empty.sav").close();
         return folder / "empty.sav";
       },
       [](const std::filesystem::path& file) { return notAnImage(file, "0"); }},
      {"LinkToNothing", [](const std::filesystem::path& folder) { return linkTo(folder, "gone.bin"); },
       [](const std::filesystem::path& file) { return cannotRead(file, "No such file or directory"); }},
      // The read itself fails, at the file's first byte.
      {"ReadError", [](const std::filesystem::path& folder) { return linkTo(folder, "/proc/self/mem"); },
       [](const std::filesystem::path& file) { return cannotRead(file, "Input/output error"); }},
      // Tells 0 bytes, holds a few hundred.
      {"SmallerThanItTells",
       [](const std::filesystem::path& folder) { return linkTo(folder, "/proc/version"); },
       [](const std::filesystem::path& file) { return notAnImage(file, std::to_string(bytesHeld(file))); }},
      // Tells 0 bytes, holds the names of all the kernel's symbols.
      {"LargerThanItTells",
       [](const std::filesystem::path& folder) { return linkTo(folder, "/proc/kallsyms"); },
       [](const std::filesystem::path& file) { return notAnImage(file, "more than 23552"); }},
  };
}

// A file system that cannot take a save, and what the save says of it.
struct SaveFault {
  const char* name;
  bool (*spoil)(const ScratchMount& disk);  // after the old file is on it
  const char* reason;
};

inline std::vector<SaveFault> saveFaults() {
  return {
      {"ReadOnlyFolder", [](const ScratchMount& disk) { return disk.makeReadOnly(); },
       "Read-only file system"},
      {"FullDisk", [](const ScratchMount& disk) { return disk.fill(); }, "No space left on device"},
  };
}

// A disk for a save fault: large enough for an old image and a little more.
inline constexpr std::size_t kSaveDiskBytes = 64 * 1024;

// A simulated pager's memory file that the disk has no room for, and why a program refuses it.
struct MemoryFileFault {
  const char* name;
  std::filesystem::path file;
  std::string reason;
};

// A full disk of its own with the memory files it has no room for: one to be made, and one made
// with holes (truncate -s) while there was room, whose blocks the disk cannot give any more.
class FullMemoryDisk {
 public:
  explicit FullMemoryDisk(std::size_t memoryBytes) : disk_(256 * 1024) {
    if (!disk_) return;
    const std::filesystem::path holed = disk_.folder() / "holed.bin";
    std::ofstream(holed).close();
    std::filesystem::resize_file(holed, memoryBytes);
    filled_ = disk_.fill();
    faults_ = {
        {"ToBeMade", disk_.folder() / "new.bin",
         "no memory file of " + std::to_string(memoryBytes) + " bytes fits in the folder " +
             disk_.folder().string() + ": No space left on device"},
        {"WithHoles", holed, "its disk has no room for all of it: No space left on device"},
    };
  }

  const ScratchMount& disk() const { return disk_; }
  // Whether the disk is full; its files are no faults otherwise.
  bool filled() const { return filled_; }
  const std::vector<MemoryFileFault>& faults() const { return faults_; }

 private:
  ScratchMount disk_;
  bool filled_ = false;
  std::vector<MemoryFileFault> faults_;
};

}  // namespace pager::testing
