#include "app/StationRound.h"

#include <QCoreApplication>
#include <QThread>

#include "image/LocalTime.h"
#include "link/ProgrammerLink.h"
#include "link/TransferJob.h"

namespace pager {

// One programmer of the round with what its worker needs for itself alone; it reports its own
// transfers' progress, and keeps their messages to itself: the round ends with one summary.
class StationRound::Programmer final : public TransferObserver {
 public:
  Programmer(StationRound& round, std::size_t place, std::string where, const ConfigImage& start)
      : port(std::move(where)),
        link(round.library_, *this),
        image(start),
        job{link, image, settings, *this, round.pauses_, round.localTime_, std::nullopt},
        round_(round),
        place_(place) {}

  void linkFailed(const PacketFailure&) override {}
  void showMessage(std::string_view, MessageIcon) override {}
  void setProgressRange(int lowest, int highest) override {
    round_.queue_.post([this, lowest, highest] { round_.window_.progressRange(place_, lowest, highest); });
  }
  void setProgressPosition(int position) override {
    round_.queue_.post([this, position] { round_.window_.progressPosition(place_, position); });
  }
  void stepProgress() override {
    round_.queue_.post([this] { round_.window_.progressStep(place_); });
  }
  // The pages show the window's settings, not this programmer's copy.
  void refreshAllPages() override {}
  void refreshAddressPage() override {}
  void refreshFunctionPage() override {}

  std::string port;
  ProgrammerLink link;
  ConfigImage image;
  PagerSettings settings;
  TransferJob job;

 private:
  StationRound& round_;
  std::size_t place_;
};

StationRound::StationRound(DeviceLibrary& library, RoundWindow window, Pauses& pauses,
                           const LocalTimeSource& localTime)
    : library_(library), window_(std::move(window)), pauses_(pauses), localTime_(localTime) {}

StationRound::~StationRound() {
  // A round still running may be waiting for the window: from now on its reports are dropped, and
  // the ones already on their way are let through until it has ended.
  queue_.detach();
  while (running_) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(1);
  }
  if (worker_.joinable()) worker_.join();
  closeProgrammers();
}

std::vector<std::string> StationRound::open(const std::vector<std::string>& ports, const ConfigImage& image) {
  if (worker_.joinable()) worker_.join();
  closeProgrammers();
  programmers_.clear();
  std::vector<std::string> opened;
  for (const std::string& port : ports) {
    auto programmer = std::make_unique<Programmer>(*this, programmers_.size(), port, image);
    if (!programmer->link.openProgrammer(kProgrammerSerial, port)) continue;
    opened.push_back(port);
    programmers_.push_back(std::move(programmer));
  }
  return opened;
}

void StationRound::start(std::vector<PagerTurn> turns, std::unique_ptr<ProgrammingLog> log,
                         LineOptions options) {
  busy_ = true;
  running_ = true;
  log_ = std::move(log);
  logWarnings_.clear();
  worker_ = std::thread([this, turns = std::move(turns), options = std::move(options)]() mutable {
    ProductionLine line(log_.get(), *this, std::move(options));
    std::vector<LineProgrammer> programmers;
    for (std::size_t i = 0; i < turns.size(); ++i)
      programmers.push_back({&programmers_[i]->job, programmers_[i]->port});
    std::vector<PagerOutcome> round = line.writeRound(std::move(turns), programmers);
    closeProgrammers();
    queue_.post([this, round = std::move(round)] {
      busy_ = false;
      window_.ended(round, logWarnings_);
    });
    running_ = false;
  });
}

void StationRound::closeProgrammers() {
  for (const std::unique_ptr<Programmer>& programmer : programmers_) programmer->link.closeProgrammer();
}

// The window writes one round a time: the line asks of no other.
bool StationRound::nextRound(const std::vector<PagerTurn>&, bool) { return true; }

bool StationRound::writeDuplicate(const DuplicateQuestion& question) {
  // Once the round is going away nobody answers, and the pager stays as it is.
  bool write = false;
  queue_.wait([&] { write = window_.writeDuplicate(question); });
  return write;
}

void StationRound::transfersStart(RoundStep step, const std::vector<std::optional<PagerTurn>>& pagers) {
  queue_.post([this, step, pagers] { window_.transfersStart(step, pagers); });
}

void StationRound::transfersEnded(RoundStep) {}

// A backup that could not be saved refuses its pager, which says why.
void StationRound::backedUp(std::size_t, const PagerTurn&, const BackupResult&) {}

void StationRound::pagerEnded(const PagerOutcome& outcome) {
  queue_.post([this, outcome] { window_.pagerEnded(outcome); });
}

bool StationRound::roundEnded(const std::vector<PagerOutcome>&, const std::optional<PagerTurn>&) {
  return true;
}

void StationRound::logWarnings(const std::vector<std::string>& warnings) {
  logWarnings_.insert(logWarnings_.end(), warnings.begin(), warnings.end());
}

}  // namespace pager
