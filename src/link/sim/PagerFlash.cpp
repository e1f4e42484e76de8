#include "link/sim/PagerFlash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "files/AtomicWrite.h"
#include "files/ImageFile.h"

namespace pager {

namespace {

constexpr std::uint8_t kErased = 0xFF;

std::string systemMessage(int error) { return std::generic_category().message(error); }

// Whether `path` opens with `flags`; the system's message when not.
std::optional<std::string> openProblem(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return systemMessage(errno);
  ::close(fd);
  return std::nullopt;
}

// Whether the disk has every block of a memory file for `fd`: a store through the mapping into a
// block the disk cannot give ends the process (SIGBUS) instead of failing where it can be said.
std::optional<std::string> spaceProblem(int fd) {
  const int error = ::posix_fallocate(fd, 0, PagerFlash::kFlashSize);
  if (error != 0) return systemMessage(error);
  return std::nullopt;
}

// A missing file, which useFile makes in its folder.
MemoryFileCheck checkMissingFile(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 && errno == ENOENT)
    return {false, "the folder " + folder.string() + " does not exist"};
  // The file is made beside its name, then renamed to it: the folder must take a new file.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return {false, "no file can be made in the folder " + folder.string() + ": " + systemMessage(errno)};
  // ... and have room for it. A file without a name tries, and goes when closed; a file system
  // that makes none is not asked.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return {true, {}};
  const std::optional<std::string> problem = spaceProblem(fd);
  ::close(fd);
  if (problem) {
    return {false, "no memory file of " + std::to_string(PagerFlash::kFlashSize) +
                       " bytes fits in the folder " + folder.string() + ": " + *problem};
  }
  return {true, {}};
}

// An existing memory file, which useFile maps for writing.
MemoryFileCheck checkExistingFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return {false, "it cannot be written: " + systemMessage(errno)};
  // A file made with holes (truncate -s) gets its blocks now, or is refused for want of them.
  const std::optional<std::string> problem = spaceProblem(fd);
  ::close(fd);
  if (problem) return {false, "its disk has no room for all of it: " + *problem};
  return {true, {}};
}

// A path through a file, as if it were a folder: names that file.
MemoryFileCheck checkPathThroughFile(const std::filesystem::path& path) {
  for (std::filesystem::path above = path.parent_path(); !above.empty() && above != above.parent_path();
       above = above.parent_path()) {
    struct stat status {};
    if (::stat(above.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
      return {false, above.string() + " is a file, not a folder"};
  }
  return {false, systemMessage(ENOTDIR)};
}

}  // namespace

PagerFlash::PagerFlash() : ownMemory_(kFlashSize, kErased), memory_(ownMemory_) {}

void PagerFlash::receive(const ProgrammerPacket& packet) {
  if (packet[1] == kCommandMarker) {
    program_.reset();  // a new command abandons a page whose chunks did not all come
    startCommand(static_cast<Command>(packet[0]), commandAddress(packet));
  } else if (program_ && packet[0] == program_->letter && packet[1] >= kChunkMarker &&
             packet[1] < kChunkMarker + kChunksPerPage) {
    programChunk(packet);
  }
}

ProgrammerPacket PagerFlash::takeReply() {
  ProgrammerPacket reply{};
  if (replies_.empty()) return reply;
  reply = replies_.front();
  replies_.pop_front();
  return reply;
}

void PagerFlash::startCommand(Command command, std::uint32_t address) {
  switch (command) {
    case Command::readPage:
      queuePageReplies(address);
      return;
    case Command::eraseSector: {
      eraseSector(address);
      ProgrammerPacket reply{};
      reply[0] = static_cast<std::uint8_t>(command);
      reply[1] = kCommandMarker;
      replies_.push_back(reply);
      return;
    }
    case Command::writeHeader:
      // The programmer erases and rewrites this page by itself, keeping the rest of its sector.
      for (std::uint32_t i = 0; i < kPageSize; ++i) setAt(address + i, kErased);
      program_ = PageProgram{static_cast<std::uint8_t>(command), address};
      return;
    case Command::programPage:
      program_ = PageProgram{static_cast<std::uint8_t>(command), address};
      return;
  }
  // An unknown letter: the programmer ignores it.
}

void PagerFlash::programChunk(const ProgrammerPacket& packet) {
  const std::uint32_t chunk = packet[1] - kChunkMarker;
  const std::uint32_t start = program_->address + chunk * kChunkSize;
  for (std::uint32_t i = 0; i < kChunkSize; ++i) programByte(start + i, packet[kPacketDataOffset + i]);
  if (chunk + 1 == kChunksPerPage) program_.reset();
}

void PagerFlash::queuePageReplies(std::uint32_t address) {
  for (std::uint32_t chunk = 0; chunk < kChunksPerPage; ++chunk) {
    ProgrammerPacket reply{};
    reply[0] = static_cast<std::uint8_t>(Command::readPage);
    reply[1] = static_cast<std::uint8_t>(kChunkMarker + chunk);
    for (std::uint32_t i = 0; i < kChunkSize; ++i) {
      reply[kPacketDataOffset + i] = at(address + chunk * kChunkSize + i);
    }
    replies_.push_back(reply);
  }
  for (const Corruption& c : corruptions_) {
    if (c.pageAddress != address) continue;
    auto& reply = replies_[replies_.size() - kChunksPerPage + c.offset / kChunkSize];
    reply[kPacketDataOffset + c.offset % kChunkSize] ^= 0xFF;
  }
}

void PagerFlash::eraseSector(std::uint32_t address) {
  const std::uint32_t start = address - address % kSectorSize;
  if (std::find(skippedSectors_.begin(), skippedSectors_.end(), start) != skippedSectors_.end()) return;
  for (std::uint32_t i = 0; i < kSectorSize; ++i) setAt(start + i, kErased);
}

void PagerFlash::programByte(std::uint32_t address, std::uint8_t value) {
  // Programming can only clear bits; setting them back takes an erase.
  setAt(address, at(address) & value);
}

std::uint8_t PagerFlash::at(std::uint32_t deviceAddress) const {
  if (deviceAddress < kFlashBase || deviceAddress - kFlashBase >= kFlashSize) return kErased;
  return memory_[deviceAddress - kFlashBase];
}

void PagerFlash::setAt(std::uint32_t deviceAddress, std::uint8_t value) {
  if (deviceAddress < kFlashBase || deviceAddress - kFlashBase >= kFlashSize) return;
  memory_[deviceAddress - kFlashBase] = value;
}

void PagerFlash::loadImage(const ConfigImage& image) {
  for (std::size_t offset = 0; offset < kImageSize; offset += kPageSize) {
    const auto page = image.page(offset);
    std::copy(page.begin(), page.end(), memory_.begin() + (deviceAddress(offset) - kFlashBase));
  }
}

ConfigImage PagerFlash::toImage() const {
  ConfigImage image;
  for (std::size_t offset = 0; offset < kImageSize; offset += kPageSize) {
    const auto from = memory_.begin() + (deviceAddress(offset) - kFlashBase);
    std::copy_n(from, kPageSize, image.page(offset).begin());
  }
  return image;
}

PagerFlash::FileUse PagerFlash::useFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error == std::errc::no_such_file_or_directory) return makeFile(path);
  if (error) return FileUse::refused;
  if (size == kImageSize) return readImage(path);
  MappedFile file = MappedFile::open(path, kFlashSize);
  if (!file) return FileUse::refused;
  holdInFile(std::move(file));
  return FileUse::kept;
}

PagerFlash::FileUse PagerFlash::makeFile(const std::filesystem::path& path) {
  // Complete before it has its name, so no run ever finds half a memory file.
  MappedFile file;
  if (writeFileAtomically(path, memory_).ok) file = MappedFile::open(path, kFlashSize);
  if (!file) {
    holdInProcess();
    return FileUse::notKept;
  }
  holdInFile(std::move(file));
  return FileUse::kept;
}

PagerFlash::FileUse PagerFlash::readImage(const std::filesystem::path& path) {
  ConfigImage image;
  if (!readImageFile(path, image).ok) return FileUse::refused;
  holdInProcess();
  std::fill(memory_.begin(), memory_.end(), kErased);
  loadImage(image);
  return FileUse::imageRead;
}

void PagerFlash::holdInFile(MappedFile file) {
  file_ = std::move(file);
  memory_ = file_.bytes();
  ownMemory_ = {};
}

void PagerFlash::holdInProcess() {
  if (!file_) return;
  ownMemory_.assign(memory_.begin(), memory_.end());
  memory_ = ownMemory_;
  file_ = {};
}

void PagerFlash::corruptReadBack(std::uint32_t pageAddress, std::size_t offset) {
  corruptions_.push_back({pageAddress, offset % kPageSize});
}

void PagerFlash::skipErase(std::uint32_t address) {
  skippedSectors_.push_back(address - address % kSectorSize);
}

MemoryFileCheck checkMemoryFile(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return checkMissingFile(path);
    if (errno == ENOTDIR) return checkPathThroughFile(path);
    return {false, systemMessage(errno)};
  }
  if (S_ISDIR(status.st_mode)) return {false, "it is a folder"};
  if (!S_ISREG(status.st_mode)) return {false, "it is not a regular file"};
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size == kImageSize) {
    if (const auto problem = openProblem(path, O_RDONLY)) return {false, "it cannot be read: " + *problem};
    return {true, {}};
  }
  if (size != PagerFlash::kFlashSize) {
    return {false, "it holds " + std::to_string(size) + " bytes: neither a memory file (" +
                       std::to_string(PagerFlash::kFlashSize) + " bytes) nor a .sav image (" +
                       std::to_string(kImageSize) + " bytes)"};
  }
  return checkExistingFile(path);
}

}  // namespace pager
