#include "cli/WriteOnAll.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/GangConsole.h"
#include "cli/IdentityGuard.h"
#include "cli/Interruption.h"
#include "cli/PoolTake.h"
#include "cli/ProgrammerSession.h"
#include "cli/StandardOutput.h"
#include "cli/TransferRecorder.h"
#include "cli/Verb.h"
#include "link/DeviceLibraryFactory.h"
#include "link/PagerBackup.h"
#include "link/ProgrammerPorts.h"
#include "link/SerialReadBack.h"
#include "link/WriteAtOnce.h"
#include "link/WritePager.h"

namespace pager::cli {

namespace {

// One programmer of the gang, with what its worker needs for itself alone.
struct Station {
  Station(DeviceLibrary& library, TransferObserver& observer, std::string where, const ConfigImage& start,
          bool simulator)
      : port(std::move(where)),
        link(library, observer),
        pauses(makeTransferPauses(simulator)),
        image(start) {}

  std::string port;
  ProgrammerLink link;
  std::unique_ptr<Pauses> pauses;
  SystemLocalTime localTime;
  ConfigImage image;
  PagerSettings settings;
};

// "pagers 5 to 8 of 12 on the programmers in ports 1-1, 1-2, 1-3 and 1-4".
std::string roundName(int first, std::size_t pagers, int count,
                      const std::vector<std::unique_ptr<Station>>& stations) {
  std::string ports;
  for (std::size_t i = 0; i < pagers; ++i)
    ports += (i == 0 ? "" : i + 1 == pagers ? " and " : ", ") + stations[i]->port;
  if (pagers == 1)
    return "pager " + std::to_string(first) + " of " + std::to_string(count) + " on the programmer in port " +
           ports;
  return "pagers " + std::to_string(first) + " to " + std::to_string(first + static_cast<int>(pagers) - 1) +
         " of " + std::to_string(count) + " on the programmers in ports " + ports;
}

class Gang {
 public:
  Gang(const CommonOptions& common, SeriesStart& start)
      : options_(start.options),
        common_(common),
        start_(start),
        source_(*start.source),
        series_(options_, common, start.imageSerial),
        session_(common),
        recorder_(common),
        guard_(options_, recorder_) {}

  int run() {
    // A pool's identities are known only as each pager takes its own, and are never one pager's twice.
    const bool fromPool = !options_.pool.empty();
    if (const int status =
            fromPool ? exitSuccess
                     : guard_.checkRun(source_.upcoming(static_cast<std::size_t>(options_.count)), series_);
        status != exitSuccess)
      return status;
    if (const int status = openAll(); status != exitSuccess) return session_.finish(status);
    if (const int status =
            fromPool ? exitSuccess
                     : guard_.checkRounds(source_.upcoming(static_cast<std::size_t>(options_.count)), series_,
                                          stations_.size());
        status != exitSuccess)
      return session_.finish(status);
    int number = 1;
    while (number <= options_.count) {
      if (interruption_.requested()) return endsAt(source_.peek(), interruptedOutcome(number));
      const std::size_t size = roundSize(number);
      if (size == 0)
        return endsAt(source_.peek(), overflowOutcome(identityOverflow(source_.peek().settings)));
      if (number > 1 && !waitForNextPagers(roundName(number, size, options_.count, stations_))) {
        return endsAt(source_.peek(),
                      interruption_.requested() ? interruptedOutcome(number) : "not written: no more input");
      }
      std::vector<PagerTurn> round;
      while (round.size() < size) round.push_back(source_.take());
      const int status = writeRound(round);
      number += static_cast<int>(round.size());
      if (status != exitSuccess) {
        if (number <= options_.count) {
          std::cerr << series_.endReport(source_.peek(), logLost_ ? std::string(kPoolOutOfReachOutcome)
                                                                  : "not written: the series stopped");
        }
        return session_.finish(status);
      }
      if (number > options_.count) break;
      if (!reportNext()) {
        reportOutputFailure();
        return endsAt(source_.peek(), outputFailedOutcome(number));
      }
    }
    reportNext();
    return session_.finish(exitSuccess);
  }

 private:
  int openAll() {
    if (const int status = session_.setupStatus(); status != exitSuccess) return status;
    DeviceLibrary& library = session_.library();
    const AttachedDevices attached = listAttachedDevices(library);
    if (attached.status != kDeviceSuccess)
      return reportFailure("cannot list the devices: " + library.describeStatus(attached.status),
                           exitLinkFailure);
    const std::vector<std::string> ports = programmerPorts(attached.devices, kProgrammerSerial);
    if (ports.empty()) {
      return reportFailure("no programmer attached: no device has the serial string \"" +
                               std::string(kProgrammerSerial) + "\" (pagerctl probe lists the devices)",
                           exitLinkFailure);
    }
    console_ =
        std::make_unique<GangConsole>(common_.quiet, options_.json ? std::cerr : std::cout, library, ports);
    for (std::size_t i = 0; i < ports.size(); ++i) {
      auto station = std::make_unique<Station>(library, console_->observer(i), ports[i], start_.image,
                                               common_.simulator.has_value());
      if (!station->link.openProgrammer(kProgrammerSerial, ports[i])) {
        const DeviceStatus status = station->link.openStatus();
        return reportFailure("the programmer in port " + ports[i] + " cannot be opened" +
                                 (status == kDeviceSuccess ? std::string(": it is gone")
                                                           : ": " + library.describeStatus(status)),
                             exitLinkFailure);
      }
      stations_.push_back(std::move(station));
    }
    return exitSuccess;
  }

  // How many pagers the next round writes, one per programmer in port order, as many as the run
  // still has; it stops short at an identity no pager takes.
  std::size_t roundSize(int number) const {
    return source_.available(
        std::min(stations_.size(), static_cast<std::size_t>(options_.count - number + 1)));
  }

  // The "next:" line of a series; false when stdout has failed.
  bool reportNext() const {
    if (options_.json || !options_.pool.empty() || source_.exhausted()) return standardOutputWorks();
    return reportNextIdentity(source_.peek().settings);
  }

  // Why a pager of a round is not written, when it is not; what the log records of its backup.
  struct Refusal {
    std::optional<std::string> outcome;
    int status = exitSuccess;
    std::string backup = {};
  };

  // WRITEs the pagers of `round`, one per programmer, at once; reports each; returns the worst status.
  int writeRound(std::vector<PagerTurn>& round) {
    std::vector<TransferJob> jobs;
    for (std::size_t i = 0; i < round.size(); ++i) {
      Station& station = *stations_[i];
      station.settings = round[i].settings;
      jobs.push_back({station.link, station.image, station.settings, console_->observer(i), *station.pauses,
                      station.localTime, std::nullopt, options_.addressStep});
    }
    std::vector<Refusal> refusals = prepare(round, jobs);
    std::vector<std::string> names;
    std::vector<TransferJob*> running;
    std::vector<ConfigImage> writing;
    std::string abortReport;
    for (std::size_t i = 0; i < round.size(); ++i) {
      const bool written = !refusals[i].outcome;
      names.push_back(written ? series_.pagerName(round[i].number) : std::string());
      if (!written) continue;
      running.push_back(&jobs[i]);
      writing.push_back(imageToWrite(jobs[i].settings, jobs[i].image, jobs[i].localTime));
      abortReport += failureLine(stations_[i]->port + ": " + series_.pagerWithIdentity(round[i]) +
                                 " is half-written, interrupted again: write it again");
    }
    abortReport += failureLine(
        "to go on: " + series_.goOnCommand(round.front(), options_.count - round.front().number + 1, true));
    std::vector<TransferResult> results(round.size(), TransferResult::linkFailed);
    if (!running.empty()) {
      // Set before the round's first line, which a terminal holding its output would keep waiting.
      interruption_.transferStarts(abortReport, [&] {
        std::vector<std::string> warnings;
        for (std::size_t i = 0, w = 0; i < round.size(); ++i) {
          if (refusals[i].outcome) continue;
          // Where each WRITE stood is not known here: its pager may hold its pool's identity.
          warnings.push_back(recorder_.record(
              TransferKind::write, kInterruptedWriteOutcome, stations_[i]->port, round[i].settings,
              writing[w++], series_.source(round[i]), refusals[i].backup, round[i].pool, true));
        }
        warnAboutLog(warnings);
      });
      console_->startRound(names);
      const std::vector<TransferResult> ended = writeAtOnce(running);
      interruption_.transferEnded();
      console_->endRound();
      for (std::size_t i = 0, w = 0; i < round.size(); ++i) {
        if (!refusals[i].outcome) results[i] = ended[w++];
      }
    }

    int worst = exitSuccess;
    std::vector<std::string> warnings;
    for (std::size_t i = 0; i < round.size(); ++i) {
      const std::string& port = stations_[i]->port;
      // A pager refused is not written, nor tried; one that took an identity gives it back.
      const std::optional<std::string>& notWritten = refusals[i].outcome;
      if (notWritten) {
        warnings.push_back(giveBack(recorder_, *notWritten, port, round[i], stations_[i]->image,
                                    series_.source(round[i]), refusals[i].backup));
      } else {
        warnings.push_back(recorder_.record(TransferKind::write,
                                            transferOutcome(TransferKind::write, results[i]), port,
                                            round[i].settings, stations_[i]->image, series_.source(round[i]),
                                            refusals[i].backup, round[i].pool, jobs[i].headerBegun));
      }
      if (options_.json && !notWritten) std::cout << pagerJsonLine(round[i], port, results[i]) << '\n';
      if (results[i] == TransferResult::ok) continue;
      worst = std::max(worst, notWritten ? refusals[i].status : exitStatusOf(results[i]));
      // The one failed pager again, on its own programmer, with its identity.
      std::cerr << failureLine(port + ": " + series_.pagerWithIdentity(round[i]) + " " +
                               notWritten.value_or("failed"))
                << failureLine("to write it again: " + series_.goOnCommand(round[i], 1, false, port));
    }
    warnAboutLog(warnings);
    // A station that has lost its pool's log takes no more identities: its records wait, and the
    // series goes on once the log is back.
    logLost_ = !options_.pool.empty() &&
               std::ranges::any_of(warnings, [](const std::string& warning) { return !warning.empty(); });
    return logLost_ ? std::max(worst, static_cast<int>(exitBadInput)) : worst;
  }

  // Before a round is written: each pager's backup, then its identity from the pool, then the guard,
  // which reads back the serial numbers of the pagers it must tell apart (at once, where no backup
  // has found them) and asks on the main thread, in port order, about a pager it cannot tell apart.
  std::vector<Refusal> prepare(std::vector<PagerTurn>& round, std::vector<TransferJob>& jobs) {
    std::vector<Refusal> refusals(round.size());
    std::vector<TransferJob*> all;
    for (TransferJob& job : jobs) all.push_back(&job);
    std::vector<SerialReadBack> pagers(round.size());
    if (options_.backup) {
      const std::vector<BackupReport> backups = backUp(round, all);
      for (std::size_t i = 0; i < round.size(); ++i) {
        std::cerr << failureLine(stations_[i]->port + ": " + backups[i].line);
        refusals[i] = {backups[i].notWritten, backups[i].status, backups[i].logged};
        pagers[i] = {false, backups[i].pagerSerial};
      }
    }
    if (!options_.pool.empty()) takeIdentities(round, jobs, refusals);
    std::vector<bool> tellApart;
    for (std::size_t i = 0; i < round.size(); ++i)
      tellApart.push_back(!refusals[i].outcome && guard_.mustTellApart(round[i].settings));
    if (!options_.backup && std::ranges::find(tellApart, true) != tellApart.end()) {
      runAtOnce(all, [&](std::size_t i, TransferJob& job) {
        if (tellApart[i]) pagers[i] = readBackSerialNumber(job);
        return TransferResult::ok;
      });
    }
    for (std::size_t i = 0; i < round.size(); ++i) {
      if (refusals[i].outcome || !tellApart[i]) continue;
      if (pagers[i].linkFailed) {
        refusals[i].outcome = std::string(kSerialNotReadOutcome);
        refusals[i].status = exitLinkFailure;
      } else if (std::optional<std::string> refused =
                     guard_.refusal(round[i].settings, pagers[i].serialNumber,
                                    stations_[i]->port + ": " + series_.pagerWithIdentity(round[i]))) {
        refusals[i].outcome = std::move(refused);
        refusals[i].status = exitBadInput;
      }
    }
    warnAboutLog(guard_.takeWarnings());
    return refusals;
  }

  // Each pager of `round` not refused takes its identity from the pool on its own worker, as
  // stations of their own would; one that cannot is refused.
  void takeIdentities(std::vector<PagerTurn>& round, std::vector<TransferJob>& jobs,
                      std::vector<Refusal>& refusals) {
    std::vector<std::size_t> taking;
    std::vector<TransferJob*> takers;
    for (std::size_t i = 0; i < round.size(); ++i) {
      if (refusals[i].outcome) continue;
      taking.push_back(i);
      takers.push_back(&jobs[i]);
    }
    std::vector<std::optional<std::string>> notTaken(round.size());
    runAtOnce(takers, [&](std::size_t t, TransferJob& job) {
      const std::size_t i = taking[t];
      notTaken[i] = takeFromPool(recorder_, options_.pool, stations_[i]->port, round[i]);
      job.settings = round[i].settings;
      return TransferResult::ok;
    });
    for (std::size_t i = 0; i < round.size(); ++i) {
      if (!notTaken[i]) continue;
      refusals[i].outcome = notTaken[i];
      refusals[i].status = exitBadInput;
    }
  }

  // The backups of the pagers of `round`, all at once, their progress shown as a round's.
  std::vector<BackupReport> backUp(const std::vector<PagerTurn>& round,
                                   const std::vector<TransferJob*>& jobs) {
    std::vector<std::string> names;
    for (const PagerTurn& turn : round) names.push_back(series_.pagerName(turn.number));
    std::vector<BackupReport> backups(round.size());
    console_->startRound(names);
    runAtOnce(jobs, [&](std::size_t i, TransferJob& job) {
      backups[i] = reportBackup(backUpPager(job, *options_.backup, std::chrono::system_clock::now()));
      return TransferResult::ok;
    });
    console_->endRound();
    return backups;
  }

  // The run ends before `turn`: a series stopped.
  int endsAt(const PagerTurn& turn, const std::string& outcome) {
    return session_.finish(series_.endsAt(turn, outcome, exitBadInput));
  }

  const WriteOptions& options_;
  const CommonOptions& common_;
  SeriesStart& start_;
  PagerSource& source_;
  Series series_;
  ProgrammerSession session_;
  TransferRecorder recorder_;
  IdentityGuard guard_;
  Interruption interruption_;
  std::unique_ptr<GangConsole> console_;
  std::vector<std::unique_ptr<Station>> stations_;
  bool logLost_ = false;  // a record of the last round could not reach the log of the run's pool
};

}  // namespace

int runWriteOnAll(const WriteOptions& options, const CommonOptions& common) {
  SeriesStart start;
  if (const int status = startSeries(options, common, start); status != exitSuccess) return status;
  return Gang(common, start).run();
}

}  // namespace pager::cli
