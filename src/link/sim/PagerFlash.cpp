#include "link/sim/PagerFlash.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "files/AtomicWrite.h"

namespace pager {

namespace {

constexpr std::uint8_t kErased = 0xFF;

std::uint32_t packetAddress(const ProgrammerPacket& packet) {
  return (std::uint32_t{packet[2]} << 16) | (std::uint32_t{packet[3]} << 8) | packet[4];
}

}  // namespace

PagerFlash::PagerFlash() : memory_(kFlashSize, kErased) {}

bool PagerFlash::receive(const ProgrammerPacket& packet) {
  if (packet[1] == kCommandMarker) {
    program_.reset();  // a new command abandons a page whose chunks did not all come
    return startCommand(static_cast<Command>(packet[0]), packetAddress(packet));
  }
  if (program_ && packet[0] == program_->letter && packet[1] >= kChunkMarker &&
      packet[1] < kChunkMarker + kChunksPerPage) {
    return programChunk(packet);
  }
  return false;
}

ProgrammerPacket PagerFlash::takeReply() {
  ProgrammerPacket reply{};
  if (replies_.empty()) return reply;
  reply = replies_.front();
  replies_.pop_front();
  return reply;
}

bool PagerFlash::startCommand(Command command, std::uint32_t address) {
  switch (command) {
    case Command::readPage:
      queuePageReplies(address);
      return false;
    case Command::eraseSector: {
      eraseSector(address);
      ProgrammerPacket reply{};
      reply[0] = static_cast<std::uint8_t>(command);
      reply[1] = kCommandMarker;
      replies_.push_back(reply);
      return true;
    }
    case Command::writeHeader:
      // The programmer erases and rewrites this page by itself, keeping the rest of its sector.
      for (std::uint32_t i = 0; i < kPageSize; ++i) setAt(address + i, kErased);
      program_ = PageProgram{static_cast<std::uint8_t>(command), address};
      return false;
    case Command::programPage:
      program_ = PageProgram{static_cast<std::uint8_t>(command), address};
      return false;
  }
  return false;  // an unknown letter: the programmer ignores it
}

bool PagerFlash::programChunk(const ProgrammerPacket& packet) {
  const std::uint32_t chunk = packet[1] - kChunkMarker;
  const std::uint32_t start = program_->address + chunk * kChunkSize;
  for (std::uint32_t i = 0; i < kChunkSize; ++i) programByte(start + i, packet[kPacketDataOffset + i]);
  if (chunk + 1 < kChunksPerPage) return false;
  program_.reset();
  return true;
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

bool PagerFlash::loadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> content{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
  if (content.size() == kFlashSize) {
    memory_ = content;
    return true;
  }
  if (content.size() != kImageSize) return false;
  ConfigImage image;
  std::copy(content.begin(), content.end(), image.bytes.begin());
  std::fill(memory_.begin(), memory_.end(), kErased);
  loadImage(image);
  return true;
}

bool PagerFlash::saveFile(const std::filesystem::path& path) const {
  return writeFileAtomically(path, memory_).ok;
}

void PagerFlash::corruptReadBack(std::uint32_t pageAddress, std::size_t offset) {
  corruptions_.push_back({pageAddress, offset % kPageSize});
}

void PagerFlash::skipErase(std::uint32_t address) {
  skippedSectors_.push_back(address - address % kSectorSize);
}

}  // namespace pager
