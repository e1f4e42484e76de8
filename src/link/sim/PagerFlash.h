#pragma once
// A programmer with a pager attached, seen from the USB side: it takes the host's 34-byte
// packets and produces the replies the real programmer would, over a model of the pager's
// flash (4 KiB sectors, 256-byte pages, programming can only clear bits). Both the simulated
// library and the emulated USB device in the tests answer from this model. Its memory is held in
// the process, or in a memory file shared with it (useFile).
//
// Not synchronised: whoever shares one PagerFlash between threads holds a lock around it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/ConfigImage.h"
#include "link/ProgrammerPacket.h"
#include "link/sim/MappedFile.h"

namespace pager {

class PagerFlash {
 public:
  // The flash as the programmer reaches it: device addresses kFlashBase .. kFlashBase + kFlashSize - 1.
  static constexpr std::uint32_t kFlashBase = 0x080000;
  static constexpr std::uint32_t kFlashSize = 0x021000;  // up to the end of key-set sector 24

  PagerFlash();  // erased: every byte 0xFF, held in the process
  // The memory may live in a file's mapping, which a copy must not share.
  PagerFlash(const PagerFlash&) = delete;
  PagerFlash& operator=(const PagerFlash&) = delete;

  // The host sent a packet; replies, if any, queue up for takeReply.
  void receive(const ProgrammerPacket& packet);
  bool hasReply() const { return !replies_.empty(); }
  ProgrammerPacket takeReply();
  // Drops unread replies, as unplugging the programmer would.
  void clearReplies() { replies_.clear(); }

  // Addresses outside the flash read as 0xFF; writes there are dropped.
  std::uint8_t at(std::uint32_t deviceAddress) const;
  void setAt(std::uint32_t deviceAddress, std::uint8_t value);

  // Place an image where a WRITE would put it, or read it back as a READ would.
  void loadImage(const ConfigImage& image);
  ConfigImage toImage() const;

  // What useFile made of a file.
  enum class FileUse {
    kept,       // the memory is the file's bytes from now on: a memory file (kFlashSize bytes),
                // or a missing one, made holding the memory as it was
    imageRead,  // a .sav image, placed on an erased flash held in the process; the file is only read
    notKept,    // a missing file that could not be made: the memory, as it was, is held in the process
    refused,    // a file of another size, or a memory file that cannot be written: nothing changed
  };
  // The memory kept in a file across runs and processes. Every byte programmed or erased is in a
  // kept file at once and stays there when the process is killed; nothing syncs it to the disk.
  FileUse useFile(const std::filesystem::path& path);

  // A pager fault: reading the page at pageAddress returns byte `offset` with its bits inverted.
  void corruptReadBack(std::uint32_t pageAddress, std::size_t offset);
  // A pager fault: an erase of the sector that holds `address` is answered, but the sector keeps
  // its bytes.
  void skipErase(std::uint32_t address);
  void clearFaults() {
    corruptions_.clear();
    skippedSectors_.clear();
  }

 private:
  struct PageProgram {
    std::uint8_t letter;
    std::uint32_t address;
  };
  struct Corruption {
    std::uint32_t pageAddress;
    std::size_t offset;
  };

  void startCommand(Command command, std::uint32_t address);
  void programChunk(const ProgrammerPacket& packet);
  void queuePageReplies(std::uint32_t address);
  void eraseSector(std::uint32_t address);
  void programByte(std::uint32_t address, std::uint8_t value);

  FileUse makeFile(const std::filesystem::path& path);
  FileUse readImage(const std::filesystem::path& path);
  void holdInFile(MappedFile file);
  void holdInProcess();

  std::vector<std::uint8_t> ownMemory_;  // the memory while no file holds it
  MappedFile file_;                      // the memory file that holds it, if any
  std::span<std::uint8_t> memory_;       // the memory, in one of the two
  std::deque<ProgrammerPacket> replies_;
  std::optional<PageProgram> program_;  // a page command whose chunks are still coming
  std::vector<Corruption> corruptions_;
  std::vector<std::uint32_t> skippedSectors_;  // first addresses of the sectors an erase leaves
};

// Whether useFile can take up a file: a memory file it can write, a .sav image it can read, or a
// missing file it can make (the folder is there and takes a new file). A program checks the file
// it was given when it starts, so that a pager is never programmed into a memory nobody keeps.
struct MemoryFileCheck {
  bool usable = false;
  std::string reason;  // why not, without the path: "the folder /x does not exist"
};
MemoryFileCheck checkMemoryFile(const std::filesystem::path& path);

}  // namespace pager
