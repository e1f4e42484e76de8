/*
 * Shows several programmers' WRITEs at once on one console. Each programmer has its own observer,
 * which records its progress and passes its messages to the shared console, prefixed with the
 * port. On a terminal the console keeps a board of progress lines below the messages and redraws
 * it in place; elsewhere each WRITE gets a summary line. A round begins with startRound and
 * finishes with endRound. One mutex guards the board and the observers' progress: the observer
 * callbacks and the round methods take it, while print, eraseBoard, redraw and the observers'
 * helpers expect it to be held.
 */
#include "cli/GangConsole.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "cli/ConsoleObserver.h"

namespace pager::cli {

// One programmer's WRITE: its pages and the messages it shows.
class GangConsole::Programmer final : public TransferObserver {
 public:
  Programmer(GangConsole& console, std::string port) : console_(console), port_(std::move(port)) {}

  void linkFailed(const PacketFailure& failure) override {
    const std::lock_guard lock(console_.mutex_);
    // Comes before the failure line so that, off a terminal, the page summary is printed first.
    endTransfer();
    console_.print(std::cerr, "pagerctl: " + port_ + ": " + describeFailure(failure, console_.library_));
  }
  void showMessage(std::string_view text, MessageIcon icon) override {
    const std::lock_guard lock(console_.mutex_);
    endTransfer();
    console_.print(icon == MessageIcon::error ? std::cerr : console_.information_,
                   port_ + ": " + std::string(text));
  }
  // Opens the transfer but draws nothing; the new range appears with the next redraw.
  void setProgressRange(int lowest, int highest) override {
    const std::lock_guard lock(console_.mutex_);
    lowest_ = lowest;
    highest_ = highest;
    position_ = lowest;
    transferring_ = true;
  }
  void setProgressPosition(int position) override {
    const std::lock_guard lock(console_.mutex_);
    // A WRITE that has ended keeps showing how far it got, past the reset that follows its message.
    if (!transferring_) return;
    position_ = position;
    console_.redraw();
  }
  void stepProgress() override {
    const std::lock_guard lock(console_.mutex_);
    if (position_ < highest_) ++position_;
    console_.redraw();
  }
  void refreshAllPages() override {}
  void refreshAddressPage() override {}
  void refreshFunctionPage() override {}

  // Called by startRound with the mutex held, so it takes no lock. Clearing transferring_ keeps a
  // WRITE of an earlier round from being summed up under the new name.
  void start(std::string name) {
    name_ = std::move(name);
    position_ = lowest_ = highest_ = 0;
    transferring_ = false;
  }
  // An empty name keeps a programmer off the board for the round.
  bool inRound() const { return !name_.empty(); }
  // "1-2 pager 5 of 12 [####----] 37 of 92 pages".
  std::string line() const {
    // The line must not wrap, or the board would take more rows than redraw moves back over. In
    // the example the head is 18 characters, so 80 columns leave a room of 62, and progressBar
    // stays below that.
    const std::string head = port_ + " " + name_ + " ";
    const int room = stderrColumns() - static_cast<int>(head.size());
    if (room < 2) return head.substr(0, static_cast<std::size_t>(std::max(stderrColumns() - 1, 0)));
    return head + progressBar(position_ - lowest_, highest_ - lowest_, room);
  }

 private:
  // The first message after the pages ends the WRITE; off a terminal one line sums it up.
  void endTransfer() {
    // Later messages of the same WRITE stop here, so it is summed up once.
    if (!transferring_) return;
    transferring_ = false;
    if (console_.summed_) {
      console_.print(std::cerr, "pagerctl: WRITE " + port_ + " " + name_ + ": " +
                                    std::to_string(position_ - lowest_) + " of " +
                                    std::to_string(highest_ - lowest_) + " pages");
    }
  }

  GangConsole& console_;
  std::string port_;
  std::string name_;
  int lowest_ = 0;
  int highest_ = 0;
  int position_ = 0;
  bool transferring_ = false;
};

// Quiet turns both forms of progress off. Since summed_ is computed from terminal_, terminal_ must
// be declared first in the class: members are initialized in declaration order.
GangConsole::GangConsole(bool quiet, std::ostream& information, const DeviceLibrary& library,
                         const std::vector<std::string>& ports)
    : terminal_(!quiet && ::isatty(STDERR_FILENO) == 1),
      summed_(!quiet && !terminal_),
      information_(information),
      library_(library) {
  for (const std::string& port : ports) programmers_.push_back(std::make_unique<Programmer>(*this, port));
}

// Defined here, where Programmer is a complete type, as destroying the owned observers requires.
GangConsole::~GangConsole() = default;

TransferObserver& GangConsole::observer(std::size_t programmer) { return *programmers_.at(programmer); }

// There must be no more names than programmers, since the index is not checked. Name i belongs to
// programmer i.
void GangConsole::startRound(const std::vector<std::string>& names) {
  const std::lock_guard lock(mutex_);
  busy_ = names.size();
  for (std::size_t i = 0; i < busy_; ++i) programmers_[i]->start(names[i]);
  redraw();
}

// Forgetting the line count without erasing leaves the finished board on screen; the next round
// draws below it.
void GangConsole::endRound() {
  const std::lock_guard lock(mutex_);
  boardLines_ = 0;
  busy_ = 0;
}

// The board is taken away first and drawn again afterwards, so the message lands above it and
// scrolls up like ordinary output.
void GangConsole::print(std::ostream& out, const std::string& line) {
  eraseBoard();
  out << line << std::endl;
  redraw();
}

void GangConsole::eraseBoard() {
  // The escape sequence cannot express zero lines: terminals take a count of 0 as 1 and would
  // clear a line that is not the board's.
  if (boardLines_ == 0) return;
  // Back to the start of the first progress line, and everything below it cleared.
  std::cerr << "\x1b[" << boardLines_ << "F\x1b[J" << std::flush;
  boardLines_ = 0;
}

// Moves up over the previous board and overwrites it line by line, which avoids the flicker of
// erasing it first. Only lines really drawn are counted: with three busy programmers and one
// unnamed, boardLines_ becomes 2, and the next redraw moves up by 2.
void GangConsole::redraw() {
  if (!terminal_ || busy_ == 0) return;
  std::string board;
  if (boardLines_ > 0) board = "\x1b[" + std::to_string(boardLines_) + "F";
  std::size_t lines = 0;
  for (std::size_t i = 0; i < busy_; ++i) {
    if (!programmers_[i]->inRound()) continue;
    board += "\x1b[2K" + programmers_[i]->line() + "\n";
    ++lines;
  }
  // One write for the whole board, which a terminal shows at once.
  std::cerr << board << std::flush;
  boardLines_ = lines;
}

}  // namespace pager::cli
