#pragma once
// The production line in process: simulated programmers, each with its own link, observer and
// non-sleeping pauses, a programming log in the test's folder, and a face that answers from a
// script. A trace records, in order, what the line asked of the log and sent to the pagers, and
// the steps it announced, so that a test sees the order of a round's steps.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/ImageCodec.h"
#include "line/LineObserver.h"
#include "line/LineProgrammer.h"
#include "link/ProgrammerLink.h"
#include "link/sim/SimulatedLibrary.h"
#include "log/ProgrammingLog.h"
#include "support/ForwardingLibrary.h"
#include "support/QuietObserver.h"
#include "support/RecordingPauses.h"
#include "support/TestTime.h"

namespace pager::test {

class Trace {
 public:
  // Adds `step`, unless it repeats the one before it: a WRITE's many packets are one step.
  void add(const std::string& step) {
    const std::lock_guard lock(mutex_);
    if (steps_.empty() || steps_.back() != step) steps_.push_back(step);
  }
  std::vector<std::string> steps() const {
    const std::lock_guard lock(mutex_);
    return steps_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> steps_;
};

// Packets to the pagers as steps: "read" (a page read), "write" (erasing and programming).
class TracingLibrary final : public ForwardingLibrary {
 public:
  TracingLibrary(DeviceLibrary& inner, Trace& trace) : ForwardingLibrary(inner), trace_(trace) {}
  DeviceStatus write(DeviceHandle handle, const std::uint8_t* buffer, std::uint32_t size,
                     std::uint32_t& transferred) override {
    if (size > 0) trace_.add(buffer[0] == 'h' ? "read" : "write");
    ++packets_;
    return ForwardingLibrary::write(handle, buffer, size, transferred);
  }
  DeviceStatus read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t size,
                    std::uint32_t& transferred) override {
    ++packets_;
    return ForwardingLibrary::read(handle, buffer, size, transferred);
  }
  // Packets sent and replies read so far, of every programmer, as faults count them.
  std::uint32_t packets() const { return packets_.load(); }

 private:
  Trace& trace_;
  std::atomic<std::uint32_t> packets_{0};
};

// A log whose reservations, takes and records are steps of the trace.
class TracingLog final : public ProgrammingLog {
 public:
  TracingLog(ProgrammingLog& inner, Trace& trace) : inner_(inner), trace_(trace) {}
  std::string record(const LogRecord& record) override {
    trace_.add("record");
    return inner_.record(record);
  }
  LogStatus forEachRecord(const LogFilter& filter, const RecordVisitor& visit) override {
    return inner_.forEachRecord(filter, visit);
  }
  std::optional<std::uint64_t> countRecords(const LogFilter& filter) override {
    return inner_.countRecords(filter);
  }
  const std::string& openProblem() const override { return inner_.openProblem(); }
  const std::string& name() const override { return inner_.name(); }
  PoolResult createPool(const PoolRanges& ranges) override { return inner_.createPool(ranges); }
  PoolReport showPool(const std::string& name) override { return inner_.showPool(name); }
  PoolNames listPools() override { return inner_.listPools(); }
  TakeResult takeIdentity(const std::string& pool, const std::string& station) override {
    trace_.add("take");
    return inner_.takeIdentity(pool, station);
  }
  Reservation reserve(const ReservationRequest& request) override {
    trace_.add("reserve");
    return inner_.reserve(request);
  }
  LogStatus holdersOfEach(std::span<const Identity> identities, const HoldersVisitor& found) override {
    return inner_.holdersOfEach(identities, found);
  }
  ReservationList openReservations() override { return inner_.openReservations(); }
  LogStatus release(std::int64_t id, bool written, const LogRecord& record) override {
    return inner_.release(id, written, record);
  }

 private:
  ProgrammingLog& inner_;
  Trace& trace_;
};

// A face that answers the line's question of a duplicate with `answer`, and keeps what it is told.
class ScriptedFace final : public LineObserver {
 public:
  ScriptedFace(Trace& trace, bool answer) : trace_(trace), answer_(answer) {}

  bool nextRound(const std::vector<PagerTurn>&, bool) override { return true; }
  bool writeDuplicate(const DuplicateQuestion& question) override {
    questions.push_back(question);
    return answer_;
  }
  void transfersStart(RoundStep step, const std::vector<std::optional<PagerTurn>>&) override {
    trace_.add(step == RoundStep::backup ? "backup starts" : "write starts");
    if (step == RoundStep::write && writeStarts) writeStarts();
  }
  void transfersEnded(RoundStep) override {}
  void backedUp(std::size_t, const PagerTurn&, const BackupResult& backup) override {
    backups.push_back(backup);
  }
  void pagerEnded(const PagerOutcome& outcome) override { outcomes.push_back(outcome); }
  bool roundEnded(const std::vector<PagerOutcome>&, const std::optional<PagerTurn>&) override { return true; }
  void logWarnings(const std::vector<std::string>& found) override {
    warnings.insert(warnings.end(), found.begin(), found.end());
  }

  std::function<void()> writeStarts;  // called as the WRITEs of a round start, their identities reserved
  std::vector<DuplicateQuestion> questions;
  std::vector<BackupResult> backups;
  std::vector<PagerOutcome> outcomes;
  std::vector<std::string> warnings;

 private:
  Trace& trace_;
  bool answer_;
};

// `count` simulated programmers, opened, each with its pager erased.
class LineRig {
 public:
  Trace trace;  // made first: the library traces into it

  explicit LineRig(std::size_t count, Pauses* sharedPauses = nullptr)
      : simulated_(SimulatedLibrary::programmers(count)), library_(simulated_, trace) {
    for (std::size_t i = 0; i < count; ++i) {
      auto& programmer = *programmers_.emplace_back(std::make_unique<Programmer>(library_, sharedPauses));
      programmer.link.openProgrammer(kProgrammerSerial, simulatedPort(i));
      line_.push_back({&programmer.job, simulatedPort(i)});
    }
  }

  // The pager on programmer `i`: erased, or holding `settings`.
  void putPager(const std::optional<PagerSettings>& settings, std::size_t i = 0) {
    if (!settings) return;
    PagerSettings encoded = *settings;
    ConfigImage image;
    encodeImage(encoded, image, kTestLocalTime);
    simulated_.flash(i).loadImage(image);
  }
  // What the pager on programmer `i` holds.
  PagerSettings pager(std::size_t i = 0) {
    PagerSettings settings;
    decodeSettings(simulated_.flash(i).toImage(), settings);
    return settings;
  }
  bool opened() const {
    for (const auto& programmer : programmers_)
      if (!programmer->link.isOpen()) return false;
    return true;
  }

  const std::vector<LineProgrammer>& programmers() const { return line_; }
  SimulatedLibrary& simulated() { return simulated_; }
  std::uint32_t packets() const { return library_.packets(); }

 private:
  struct Programmer {
    Programmer(DeviceLibrary& library, Pauses* shared)
        : link(library, observer),
          job{link,           image,       settings, observer, shared != nullptr ? *shared : pauses,
              kTestLocalTime, std::nullopt} {}
    QuietObserver observer;
    RecordingPauses pauses;
    ProgrammerLink link;
    ConfigImage image;
    PagerSettings settings;
    TransferJob job;
  };

  SimulatedLibrary simulated_;
  TracingLibrary library_;
  std::vector<std::unique_ptr<Programmer>> programmers_;
  std::vector<LineProgrammer> line_;
};

}  // namespace pager::test
