#pragma once
// Programmers of one library, each with a link, an observer and pauses of its own, WRITEing at once.

#include <memory>
#include <string>
#include <vector>

#include "RecordingObserver.h"
#include "link/IdentityCounter.h"
#include "link/WriteAtOnce.h"
#include "support/RecordingPauses.h"
#include "support/TestTime.h"

namespace pager::test {

class WriteStations {
 public:
  struct Station {
    RecordingObserver observer;
    RecordingPauses pauses;
    std::unique_ptr<ProgrammerLink> link;
    ConfigImage image;
    PagerSettings settings;
  };

  // Opens the programmer in each of `ports`, in order, each to WRITE the next identity of
  // `counter`; false when one does not open.
  bool open(DeviceLibrary& library, const std::vector<std::string>& ports, IdentityCounter& counter,
            std::uint32_t addressStep) {
    stations_ = std::vector<Station>(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
      Station& station = stations_[i];
      station.link = std::make_unique<ProgrammerLink>(library, station.observer);
      if (!station.link->openProgrammer(kProgrammerSerial, ports[i])) return false;
      station.settings = counter.take();
      jobs_.push_back({*station.link, station.image, station.settings, station.observer, station.pauses,
                       kTestLocalTime, std::nullopt, addressStep});
    }
    return true;
  }

  std::vector<TransferResult> writeAll() {
    std::vector<TransferJob*> running;
    for (TransferJob& job : jobs_) running.push_back(&job);
    return writeAtOnce(running);
  }

  const Station& operator[](std::size_t i) const { return stations_[i]; }

 private:
  std::vector<Station> stations_;
  std::vector<TransferJob> jobs_;
};

}  // namespace pager::test
