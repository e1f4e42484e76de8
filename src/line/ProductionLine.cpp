#include "line/ProductionLine.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "image/ImageCodec.h"
#include "line/RefusalOutcome.h"
#include "link/SerialReadBack.h"
#include "link/WriteAtOnce.h"
#include "link/WritePager.h"
#include "log/TransferRecord.h"

namespace pager {

namespace {

// The record of a pager that holds a reservation and was never touched: it gives the identity back.
constexpr std::string_view kNotReachedOutcome = "not written: stopped before the pager was touched";

std::vector<TransferJob*> jobsOf(std::span<const LineProgrammer> programmers, std::size_t count) {
  std::vector<TransferJob*> jobs;
  for (std::size_t i = 0; i < count; ++i) jobs.push_back(programmers[i].job);
  return jobs;
}

// The turns of the pagers still in the round, nothing for the others.
std::vector<std::optional<PagerTurn>> stillIn(const std::vector<PagerOutcome>& round) {
  std::vector<std::optional<PagerTurn>> turns;
  for (const PagerOutcome& pager : round)
    turns.push_back(pager.refusal ? std::nullopt : std::optional<PagerTurn>(pager.turn));
  return turns;
}

// Runs `procedure` on every job at once, each on a thread of its own; a single job on the calling
// thread, which a face may watch as it would any transfer of its own.
void atOnce(const std::vector<TransferJob*>& jobs,
            const std::function<TransferResult(std::size_t, TransferJob&)>& procedure) {
  if (jobs.size() == 1) {
    procedure(0, *jobs.front());
    return;
  }
  runAtOnce(jobs, procedure);
}

// Why a run ends after a round of `outcomes`, when it does: a pager not written ends it, and, with
// pagers `left`, a record that could not reach the log (a station that has lost its log reserves no
// more identities: its records wait, and the run goes on once the log is back) or a round the face
// could not report.
std::optional<RunEnd::Stop> stopAfter(const std::vector<PagerOutcome>& outcomes, bool reported, bool left) {
  if (!std::ranges::all_of(outcomes, &PagerOutcome::written)) return RunEnd::Stop::notWritten;
  if (!left) return std::nullopt;
  if (std::ranges::any_of(outcomes, [](const PagerOutcome& pager) { return !pager.logWarning.empty(); }))
    return RunEnd::Stop::logLost;
  if (!reported) return RunEnd::Stop::byFace;
  return std::nullopt;
}

PagerRefusal refusalOf(PagerRefusal::Reason reason, std::string message = {}) {
  PagerRefusal refusal;
  refusal.reason = reason;
  refusal.message = std::move(message);
  return refusal;
}

}  // namespace

ProductionLine::ProductionLine(ProgrammingLog* log, LineObserver& observer, LineOptions options)
    : log_(log), observer_(observer), options_(std::move(options)) {
  if (options_.host.empty()) options_.host = stampedRecord().host;
}

RunEnd ProductionLine::run(PagerSource& source, int count, std::span<const LineProgrammer> programmers) {
  RunEnd end;
  int number = 1;
  while (number <= count) {
    const std::size_t size =
        source.available(std::min(programmers.size(), static_cast<std::size_t>(count - number + 1)));
    if (size == 0) return {RunEnd::Stop::overflow, source.peek(), end.written};
    if (!observer_.nextRound(source.upcoming(size), number == 1))
      return {RunEnd::Stop::byFace, source.peek(), end.written};
    std::vector<PagerTurn> round;
    while (round.size() < size) round.push_back(source.take());
    const std::vector<PagerOutcome> outcomes = writeRound(std::move(round), programmers);
    number += static_cast<int>(size);
    end.written += static_cast<int>(std::ranges::count_if(outcomes, &PagerOutcome::written));
    const std::optional<PagerTurn> next =
        source.exhausted() ? std::nullopt : std::optional<PagerTurn>(source.peek());
    const bool reported = observer_.roundEnded(outcomes, next);
    if (const std::optional<RunEnd::Stop> stop = stopAfter(outcomes, reported, number <= count))
      return {*stop, number <= count ? next : std::nullopt, end.written};
  }
  return end;
}

std::vector<PagerOutcome> ProductionLine::writeRound(std::vector<PagerTurn> turns,
                                                     std::span<const LineProgrammer> programmers) {
  std::vector<PagerOutcome> round;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    PagerOutcome& pager = round.emplace_back();
    pager.programmer = i;
    pager.port = programmers[i].port;
    pager.turn = std::move(turns[i]);
  }
  backUp(round, programmers);
  reserve(round, programmers);
  write(round, programmers);
  record(round, programmers);
  std::vector<std::string> warnings;
  for (const PagerOutcome& pager : round) {
    observer_.pagerEnded(pager);
    if (!pager.logWarning.empty() && std::ranges::find(warnings, pager.logWarning) == warnings.end())
      warnings.push_back(pager.logWarning);
  }
  if (!warnings.empty()) observer_.logWarnings(warnings);
  return round;
}

void ProductionLine::backUp(std::vector<PagerOutcome>& round, std::span<const LineProgrammer> programmers) {
  if (!options_.backupFolder) return;
  std::vector<std::optional<BackupResult>> backups(round.size());
  observer_.transfersStart(RoundStep::backup, stillIn(round));
  atOnce(jobsOf(programmers, round.size()), [&](std::size_t i, TransferJob& job) {
    backups[i] = backUpPager(job, *options_.backupFolder, std::chrono::system_clock::now());
    return TransferResult::ok;
  });
  observer_.transfersEnded(RoundStep::backup);
  for (std::size_t i = 0; i < round.size(); ++i) {
    PagerOutcome& pager = round[i];
    pager.backup = std::move(backups[i]);
    observer_.backedUp(i, pager.turn, *pager.backup);
    if (pager.backup->outcome == BackupResult::Outcome::linkFailed)
      pager.refusal = refusalOf(PagerRefusal::Reason::backupLinkFailed);
    if (pager.backup->outcome == BackupResult::Outcome::notSaved)
      pager.refusal = refusalOf(PagerRefusal::Reason::backupNotSaved, pager.backup->message);
  }
}

void ProductionLine::reserve(std::vector<PagerOutcome>& round, std::span<const LineProgrammer> programmers) {
  if (log_ == nullptr) return;
  roundReservations_.clear();
  std::vector<bool> held(round.size(), false);
  for (std::size_t i = 0; i < round.size(); ++i) held[i] = !round[i].refusal && reserveFirst(round[i]);
  if (std::ranges::find(held, true) == held.end()) return;
  // Each held identity's pager is told apart by the serial number it holds: what its backup found,
  // else read back, all at once.
  std::vector<SerialReadBack> serials(round.size());
  if (options_.backupFolder) {
    for (std::size_t i = 0; i < round.size(); ++i)
      if (held[i]) serials[i].serialNumber = round[i].backup->pagerSerial;
  } else {
    atOnce(jobsOf(programmers, round.size()), [&](std::size_t i, TransferJob& job) {
      if (held[i]) serials[i] = readBackSerialNumber(job);
      return TransferResult::ok;
    });
  }
  for (std::size_t i = 0; i < round.size(); ++i) {
    if (!held[i]) continue;
    if (serials[i].linkFailed) {
      round[i].refusal = refusalOf(PagerRefusal::Reason::serialNotRead);
      continue;
    }
    reserveAgain(round[i], serials[i].serialNumber);
  }
}

bool ProductionLine::reserveFirst(PagerOutcome& pager) {
  const std::string where = station(pager.port);
  if (pager.turn.awaitsIdentity) {
    // The pool reserves the identity it hands out, in the same transaction.
    TakeResult taken = log_->takeIdentity(pager.turn.pool, where);
    pager.poolWarnings = std::move(taken.warnings);
    if (taken.outcome != TakeResult::Outcome::taken) {
      pager.refusal = refusalOf(PagerRefusal::Reason::poolGaveNone, taken.message);
      pager.refusal->take = std::move(taken);
      return false;
    }
    applyIdentity(pager.turn.settings, {taken.identity.address1, taken.identity.serialNumber});
    pager.turn.awaitsIdentity = false;
    pager.reservation = taken.reservation;
    roundReservations_.push_back(taken.reservation);
    return false;
  }
  const Reservation reservation = log_->reserve({pager.turn.identity(), where, {}, std::nullopt, false});
  if (reservation.outcome != Reservation::Outcome::held || beingWritten(reservation.holders)) {
    settle(pager, reservation, false);
    return false;
  }
  // Asked to write it all the same, the pager need not be told apart: it is not read.
  if (!options_.allowDuplicate) return true;
  settle(pager, log_->reserve({pager.turn.identity(), where, {}, std::nullopt, true}), true);
  return false;
}

void ProductionLine::reserveAgain(PagerOutcome& pager, std::optional<std::string> pagerSerial) {
  const std::string where = station(pager.port);
  const Reservation again = log_->reserve({pager.turn.identity(), where, {}, pagerSerial, false});
  if (again.outcome != Reservation::Outcome::held || beingWritten(again.holders)) {
    settle(pager, again, false);
    return;
  }
  const bool allowed =
      observer_.writeDuplicate({pager.programmer, pager.port, pager.turn, again.holders, pagerSerial});
  if (!allowed) {
    settle(pager, again, false);
    pager.refusal->pagerSerial = std::move(pagerSerial);
    return;
  }
  settle(pager, log_->reserve({pager.turn.identity(), where, {}, pagerSerial, true}), true);
  if (pager.refusal) pager.refusal->pagerSerial = std::move(pagerSerial);
}

void ProductionLine::settle(PagerOutcome& pager, const Reservation& reservation, bool allowed) {
  switch (reservation.outcome) {
    case Reservation::Outcome::reserved:
      pager.reservation = reservation.id;
      roundReservations_.push_back(reservation.id);
      pager.duplicateAllowed = allowed;
      return;
    case Reservation::Outcome::held:
      pager.refusal = refusalOf(beingWritten(reservation.holders) ? PagerRefusal::Reason::beingWritten
                                                                  : PagerRefusal::Reason::held);
      pager.refusal->holders = reservation.holders;
      return;
    case Reservation::Outcome::failed:
      break;
  }
  pager.refusal = refusalOf(PagerRefusal::Reason::reservationFailed, reservation.message);
}

void ProductionLine::write(std::vector<PagerOutcome>& round, std::span<const LineProgrammer> programmers) {
  std::vector<TransferJob*> running;
  {
    const std::lock_guard lock(writingMutex_);
    writing_.clear();
    for (PagerOutcome& pager : round) {
      if (pager.refusal) continue;
      TransferJob& job = *programmers[pager.programmer].job;
      job.settings = pager.turn.settings;
      // A pool numbers its pagers; a series' settings advance as its increments say.
      job.advancesIdentity = pager.turn.pool.empty();
      job.headerBegun = false;
      PagerSettings settings = job.settings;
      ConfigImage image = job.image;
      encodeImage(settings, image, job.localTime);
      writing_.push_back({pager, std::move(image)});
      running.push_back(&job);
    }
  }
  if (running.empty()) return;
  observer_.transfersStart(RoundStep::write, stillIn(round));
  const std::vector<TransferResult> results =
      running.size() == 1 ? std::vector<TransferResult>{writePager(*running.front())} : writeAtOnce(running);
  observer_.transfersEnded(RoundStep::write);
  const std::lock_guard lock(writingMutex_);
  writing_.clear();
  for (std::size_t i = 0, w = 0; i < round.size(); ++i) {
    if (round[i].refusal) continue;
    round[i].result = results[w++];
    round[i].headerBegun = programmers[i].job->headerBegun;
  }
}

void ProductionLine::record(std::vector<PagerOutcome>& round, std::span<const LineProgrammer> programmers) {
  if (log_ == nullptr) return;
  for (PagerOutcome& pager : round) {
    if (pager.refusal && pager.reservation == 0) {
      recordRefusal(pager, programmers[pager.programmer].job->image);
      continue;
    }
    const std::string outcome =
        pager.refusal ? std::string(kNotReachedOutcome) : transferOutcome(TransferKind::write, pager.result);
    pager.logWarning =
        log_->record(recordOf(pager, outcome, programmers[pager.programmer].job->image, pager.headerBegun));
  }
}

void ProductionLine::recordRefusal(PagerOutcome& pager, const ConfigImage& image) {
  const std::optional<std::string> outcome = refusalOutcome(*pager.refusal, pager.turn.pool);
  if (!outcome) return;
  LogRecord record = recordOf(pager, *outcome, image, false);
  // A pool that gave no identity gave the pager none: the pages' own is not the one refused.
  if (pager.turn.awaitsIdentity) {
    record.address = {};
    record.serialNumber.clear();
  }
  pager.logWarning = log_->record(record);
}

std::vector<std::string> ProductionLine::recordAborted(std::string_view outcome) {
  std::vector<std::string> warnings;
  if (log_ == nullptr) return warnings;
  const std::lock_guard lock(writingMutex_);
  // Where each WRITE stood is not known here: its pager may hold its identity.
  for (const Writing& writing : writing_)
    warnings.push_back(log_->record(recordOf(writing.pager, std::string(outcome), writing.image, true)));
  return warnings;
}

LogRecord ProductionLine::recordOf(const PagerOutcome& pager, std::string outcome, const ConfigImage& image,
                                   bool headerBegun) const {
  LogRecord record = transferRecord(
      TransferKind::write, std::move(outcome), pager.port, pager.turn.settings, image, pager.turn.source,
      pager.backup ? loggedBackup(*pager.backup) : std::string(), pager.turn.pool, headerBegun);
  record.reservation = pager.reservation;
  record.duplicateAllowed = pager.duplicateAllowed;
  return record;
}

bool ProductionLine::beingWritten(const std::vector<IdentityHolder>& holders) const {
  // A pager of this very round that holds it is no other station's: the run's check has refused
  // such a round unless the technician asked for it (--allow-duplicate).
  return std::ranges::any_of(holders, [this](const IdentityHolder& holder) {
    return holder.state == IdentityHolder::State::reserved &&
           std::ranges::find(roundReservations_, holder.reservation) == roundReservations_.end();
  });
}

std::string ProductionLine::station(const std::string& port) const {
  return options_.host + (port.empty() ? "" : " " + port);
}

}  // namespace pager
