#include "cli/ConsoleObserver.h"

#include <iostream>

#include "image/HexText.h"

namespace pager::cli {

namespace {

constexpr int kBarWidth = 46;

std::string hexAddress(const ProgrammerPacket& packet) { return "0x" + hexDigits(commandAddress(packet), 6); }

}  // namespace

std::string describePacket(const ProgrammerPacket& packet) {
  const std::string letter = "'" + std::string(1, static_cast<char>(packet[0])) + "'";
  if (packet[1] == kCommandMarker) return "the " + letter + " command at " + hexAddress(packet);
  return "chunk " + std::to_string(packet[1] - kChunkMarker) + " of the " + letter + " command";
}

ConsoleObserver::ConsoleObserver(bool quiet, const DeviceLibrary& library)
    : quiet_(quiet), library_(library) {}

void ConsoleObserver::linkFailed(const PacketFailure& failure) {
  endBar();
  const std::string packet = failure.sending ? "sending " + describePacket(failure.lastSent)
                                             : "receiving the reply to " + describePacket(failure.lastSent);
  const std::string reason = failure.status != kDeviceSuccess
                                 ? library_.describeStatus(failure.status)
                                 : std::to_string(failure.byteCount) + " of 34 bytes arrived";
  std::cerr << "pagerctl: " << packet << " failed: " << reason << '\n';
}

void ConsoleObserver::showMessage(std::string_view text, MessageIcon icon) {
  endBar();
  if (holding_ && icon == MessageIcon::information) {
    held_.emplace_back(text);
    return;
  }
  (icon == MessageIcon::error ? std::cerr : std::cout) << text << std::endl;
}

void ConsoleObserver::printHeld(std::ostream& out) {
  for (const std::string& text : held_) out << text << '\n';
  out << std::flush;
  held_.clear();
}

void ConsoleObserver::setProgressRange(int lowest, int highest) {
  lowest_ = lowest;
  highest_ = highest;
}

void ConsoleObserver::setProgressPosition(int position) {
  position_ = position;
  if (position_ > lowest_) drawBar();
}

void ConsoleObserver::stepProgress() {
  if (position_ < highest_) ++position_;
  drawBar();
}

void ConsoleObserver::drawBar() {
  if (quiet_ || highest_ <= lowest_) return;
  const int filled = (position_ - lowest_) * kBarWidth / (highest_ - lowest_);
  std::cerr << '\r' << '[' << std::string(static_cast<std::size_t>(filled), '#')
            << std::string(static_cast<std::size_t>(kBarWidth - filled), '-') << "] " << position_ << " of "
            << highest_ << " pages" << std::flush;
  barShown_ = true;
}

// Messages start on a line of their own.
void ConsoleObserver::endBar() {
  if (!barShown_) return;
  std::cerr << '\n';
  barShown_ = false;
}

}  // namespace pager::cli
