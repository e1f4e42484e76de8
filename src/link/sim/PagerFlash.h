#pragma once
// A programmer with a pager attached, seen from the USB side: it takes the host's 34-byte
// packets and produces the replies the real programmer would, over a model of the pager's
// flash (4 KiB sectors, 256-byte pages, programming can only clear bits). Both the simulated
// library and the emulated USB device in the tests answer from this model.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <vector>

#include "image/ConfigImage.h"
#include "link/ProgrammerPacket.h"

namespace pager {

class PagerFlash {
 public:
  // The flash as the programmer reaches it: device addresses kFlashBase .. kFlashBase + kFlashSize - 1.
  static constexpr std::uint32_t kFlashBase = 0x080000;
  static constexpr std::uint32_t kFlashSize = 0x021000;  // up to the end of key-set sector 24
  static constexpr std::uint32_t kSectorSize = 0x1000;

  PagerFlash();  // erased: every byte 0xFF

  // The host sent a packet; replies, if any, queue up for takeReply.
  void receive(const ProgrammerPacket& packet);
  bool hasReply() const { return !replies_.empty(); }
  ProgrammerPacket takeReply();

  std::uint8_t at(std::uint32_t deviceAddress) const;
  void setAt(std::uint32_t deviceAddress, std::uint8_t value);

  // Place an image where a WRITE would put it, or read it back as a READ would.
  void loadImage(const ConfigImage& image);
  ConfigImage toImage() const;

  // The memory kept in a file across runs.
  bool loadFile(const std::filesystem::path& path);
  bool saveFile(const std::filesystem::path& path) const;

 private:
  std::vector<std::uint8_t> memory_;
  std::deque<ProgrammerPacket> replies_;
  // ... state of a page program in progress
};

}  // namespace pager
