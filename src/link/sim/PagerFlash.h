#pragma once
// A programmer with a pager attached, seen from the USB side: it takes the host's 34-byte
// packets and produces the replies the real programmer would, over a model of the pager's
// flash (4 KiB sectors, 256-byte pages, programming can only clear bits). Both the simulated
// library and the emulated USB device in the tests answer from this model.
//
// Not synchronised: whoever shares one PagerFlash between threads holds a lock around it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "image/ConfigImage.h"
#include "link/ProgrammerPacket.h"

namespace pager {

class PagerFlash {
 public:
  // The flash as the programmer reaches it: device addresses kFlashBase .. kFlashBase + kFlashSize - 1.
  static constexpr std::uint32_t kFlashBase = 0x080000;
  static constexpr std::uint32_t kFlashSize = 0x021000;  // up to the end of key-set sector 24

  PagerFlash();  // erased: every byte 0xFF

  // The host sent a packet; replies, if any, queue up for takeReply. True when the packet
  // completed an operation that changed the memory (an erase, the last chunk of a page), the
  // moment to save a memory kept in a file.
  bool receive(const ProgrammerPacket& packet);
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

  // The memory kept in a file across runs. loadFile takes a memory file (kFlashSize bytes) or a
  // .sav image (placed on an erased flash); anything else is refused and the memory is kept.
  // saveFile replaces the file only once the new content is complete and on the disk.
  bool loadFile(const std::filesystem::path& path);
  bool saveFile(const std::filesystem::path& path) const;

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

  bool startCommand(Command command, std::uint32_t address);
  bool programChunk(const ProgrammerPacket& packet);
  void queuePageReplies(std::uint32_t address);
  void eraseSector(std::uint32_t address);
  void programByte(std::uint32_t address, std::uint8_t value);

  std::vector<std::uint8_t> memory_;
  std::deque<ProgrammerPacket> replies_;
  std::optional<PageProgram> program_;  // a page command whose chunks are still coming
  std::vector<Corruption> corruptions_;
  std::vector<std::uint32_t> skippedSectors_;  // first addresses of the sectors an erase leaves
};

}  // namespace pager
