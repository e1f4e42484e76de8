/*
 * Turns the callbacks of one transfer into console text. A range call opens the transfer, position
 * and step calls redraw the bar over itself on stderr, and the next message or link failure closes
 * it through endTransfer before printing its own text. The free functions build the strings and
 * print nothing, so other consoles can use them too.
 */
#include "cli/ConsoleObserver.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "image/HexText.h"

namespace pager::cli {

namespace {

constexpr int kBarWidth = 46;         // the widest bar, between its brackets
constexpr int kFallbackColumns = 80;  // for a terminal that does not tell its width

std::string hexAddress(const ProgrammerPacket& packet) { return "0x" + hexDigits(commandAddress(packet), 6); }

}  // namespace

int stderrColumns() {
  winsize size{};
  // A terminal may answer the call and still report zero columns, which counts as no answer.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kFallbackColumns;
}

// The 3 stands for the two brackets and the space before the count. With 37 of 92 pages in 40
// columns, room is 39 and the count takes 14, so width is 22 and filled is 37 * 22 / 92 = 8; the
// line is 39 characters long. A total of zero gives an empty bar instead of a division by zero.
std::string progressBar(int done, int total, int columns) {
  const std::string count = std::to_string(done) + " of " + std::to_string(total) + " pages";
  const int room = std::max(columns - 1, 0);
  const int width = std::min(kBarWidth, room - static_cast<int>(count.size()) - 3);
  if (width < 1) return count.substr(0, static_cast<std::size_t>(room));
  const int filled = total > 0 ? std::clamp(done, 0, total) * width / total : 0;
  return '[' + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(width - filled), '-') + "] " + count;
}

std::string describePacket(const ProgrammerPacket& packet) {
  const std::string letter = "'" + std::string(1, static_cast<char>(packet[0])) + "'";
  if (packet[1] == kCommandMarker) return "the " + letter + " command at " + hexAddress(packet);
  return "chunk " + std::to_string(packet[1] - kChunkMarker) + " of the " + letter + " command";
}

std::string describeFailure(const PacketFailure& failure, const DeviceLibrary& library) {
  const std::string packet = failure.sending ? "sending " + describePacket(failure.lastSent)
                                             : "receiving the reply to " + describePacket(failure.lastSent);
  // A packet can fail although the driver reports success, when too few bytes arrived; the byte
  // count is then the only reason to give.
  const std::string reason = failure.status != kDeviceSuccess
                                 ? library.describeStatus(failure.status)
                                 : std::to_string(failure.byteCount) + " of 34 bytes arrived";
  return packet + " failed: " + reason;
}

// summed_ is computed from terminal_, so terminal_ must stay declared before it in the class. The
// two are never both true, and quiet turns both off.
ConsoleObserver::ConsoleObserver(bool quiet, const DeviceLibrary& library)
    : terminal_(!quiet && ::isatty(STDERR_FILENO) == 1),
      summed_(!quiet && !terminal_),
      library_(library),
      information_(&std::cout) {}

void ConsoleObserver::linkFailed(const PacketFailure& failure) {
  endTransfer();
  std::cerr << "pagerctl: " << describeFailure(failure, library_) << '\n';
}

void ConsoleObserver::showMessage(std::string_view text, MessageIcon icon) {
  endTransfer();
  if (holding_ && icon == MessageIcon::information) {
    held_.emplace_back(text);
    return;
  }
  (icon == MessageIcon::error ? std::cerr : *information_) << text << std::endl;
}

// Holding stays on afterwards: later information messages gather for the next call.
void ConsoleObserver::printHeld(std::ostream& out) {
  for (const std::string& text : held_) out << text << '\n';
  out << std::flush;
  held_.clear();
}

void ConsoleObserver::setProgressRange(int lowest, int highest) {
  lowest_ = lowest;
  highest_ = highest;
  position_ = lowest;
  transferring_ = true;
}

void ConsoleObserver::setProgressPosition(int position) {
  position_ = position;
  // A position at the lowest is stored but not drawn, so a reset to the start puts up no empty
  // bar.
  if (position_ > lowest_) drawBar();
}

void ConsoleObserver::stepProgress() {
  if (position_ < highest_) ++position_;
  drawBar();
}

void ConsoleObserver::drawBar() {
  if (!terminal_ || highest_ <= lowest_) return;
  // One write for the whole line, which a terminal shows at once.
  std::cerr << '\r' + progressBar(position_ - lowest_, highest_ - lowest_, stderrColumns()) << std::flush;
  barShown_ = true;
}

void ConsoleObserver::endTransfer() {
  // Several messages may follow one transfer; the flag lets only the first end the bar's line or
  // print the sum.
  if (!transferring_) return;
  transferring_ = false;
  if (barShown_) std::cerr << '\n';
  barShown_ = false;
  if (summed_) {
    std::cerr << "pagerctl: " << transferName_ << ": " << position_ - lowest_ << " of " << highest_ - lowest_
              << " pages\n";
  }
}

}  // namespace pager::cli
