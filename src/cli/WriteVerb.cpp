// pagerctl write: the settings of an image file into pagers, one or a series.

#include <chrono>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "cli/IdentityGuard.h"
#include "cli/Interruption.h"
#include "cli/NumberOption.h"
#include "cli/PoolTake.h"
#include "cli/ProgrammerSession.h"
#include "cli/StandardOutput.h"
#include "cli/TransferRecorder.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "cli/WriteOnAll.h"
#include "cli/WriteSeries.h"
#include "document/ManifestText.h"
#include "files/TextInput.h"
#include "image/SettingsFields.h"
#include "link/PagerBackup.h"
#include "link/SerialReadBack.h"
#include "link/WritePager.h"

namespace pager::cli {

namespace {

// As many pagers as a series can count.
constexpr NumberSpec kCountRange{1, std::numeric_limits<int>::max()};
// A manifest row, counted from 1.
constexpr NumberSpec kRowRange{1, std::numeric_limits<int>::max()};
// A bigger step would take any address 1 past the last one.
constexpr NumberSpec kAddressStepRange{1, addressNumber.max};

// Keeps the image of the pager of `turn` in `folder` before it is written, saying on stderr where, or
// that a blank pager has none; `found` gets the serial number the pager held, `logged` what the log
// records of the backup. 0 when the WRITE may go on; otherwise, the pager untouched, the end of the
// run has been reported and its status comes back.
int backUp(TransferJob& job, const std::string& folder, const Series& series, const PagerTurn& turn,
           std::optional<SerialReadBack>& found, std::string& logged) {
  const BackupReport report = reportBackup(backUpPager(job, folder, std::chrono::system_clock::now()));
  std::cerr << failureLine(report.line);
  found = SerialReadBack{false, report.pagerSerial};
  logged = report.logged;
  return report.notWritten ? series.endsAt(turn, *report.notWritten, report.status) : exitSuccess;
}

// Why a pager is not written, and the run's exit status.
struct NotWritten {
  std::string outcome;
  int status = exitBadInput;
};

// The guard before the WRITE of `turn` (IdentityGuard): the pager's serial number is read back
// only when the log holds the identity, and not at all when a backup's READ has found it
// (`backedUp`). Nothing when the WRITE may go on.
std::optional<NotWritten> guardPager(IdentityGuard& guard, TransferJob& job, const Series& series,
                                     const PagerTurn& turn, const std::optional<SerialReadBack>& backedUp) {
  const bool tellApart = guard.mustTellApart(turn.settings);
  warnAboutLog(guard.takeWarnings());
  if (!tellApart) return std::nullopt;
  const SerialReadBack pager = backedUp ? *backedUp : readBackSerialNumber(job);
  if (pager.linkFailed) return NotWritten{std::string(kSerialNotReadOutcome), exitLinkFailure};
  std::optional<std::string> refused =
      guard.refusal(turn.settings, pager.serialNumber, series.pagerWithIdentity(turn));
  warnAboutLog(guard.takeWarnings());
  if (!refused) return std::nullopt;
  return NotWritten{std::move(*refused)};
}

// WRITEs the settings of an image file into `count` pagers, waiting for Enter between two. An
// image without "SUN9" at its start, erased or foreign, is refused unless forced. After each
// verified pager it prints on stdout the identity the next one gets, as one line
// "next: address=A serial=S", or on stderr that the series has run out when no pager can hold
// that identity. A series stops before a pager whose address 1 or serial number has run past the
// last one. When it ends early, stderr names the pager it ended at, with its identity, and the
// command that programs that pager and the rest; a "next:" line that cannot be printed ends it so,
// at the pager after the one just written. A first interrupt (Ctrl-C,
// SIGTERM) ends the series so once the WRITE under way has ended, or at once while it waits for
// Enter; a second aborts the WRITE, naming the pager left half-written (Interruption.h). With
// --json each pager tried is one JSON line on stdout instead of its message and "next:" line,
// and the system's messages go to stderr. The file itself is never modified.
int runWrite(const WriteOptions& given, const CommonOptions& common) {
  if (given.allProgrammers) return runWriteOnAll(given, common);
  SeriesStart start;
  if (const int status = startSeries(given, common, start); status != exitSuccess) return status;
  const WriteOptions& options = start.options;
  PagerSource& source = *start.source;
  const Series series(options, common, start.imageSerial);

  TransferRecorder recorder(common);
  IdentityGuard guard(options, recorder);
  // A pool's identities are known only as each pager takes its own.
  const bool fromPool = !options.pool.empty();
  if (const int status =
          fromPool ? exitSuccess
                   : guard.checkRun(source.upcoming(static_cast<std::size_t>(options.count)), series);
      status != exitSuccess)
    return status;
  ProgrammerSession session(common);
  Interruption interruption;
  if (const int status = session.openProgrammer(options.programmer); status != exitSuccess)
    return session.finish(status);
  if (options.json) session.observer().informationTo(std::cerr);
  const std::string port = session.port();
  PagerSettings settings;
  TransferJob job = session.job(start.image, settings);
  job.addressStep = options.addressStep;
  for (int number = 1; number <= options.count; ++number) {
    PagerTurn turn = source.peek();
    if (interruption.requested())
      return session.finish(series.endsAt(turn, interruptedOutcome(number), exitBadInput));
    if (const IdentityOverflow overflow = identityOverflow(turn.settings); overflow && !fromPool)
      return session.finish(series.endsAt(turn, overflowOutcome(overflow), exitBadInput));
    if (number > 1 && !waitForNextPagers(series.pagerName(number))) {
      const std::string outcome =
          interruption.requested() ? interruptedOutcome(number) : "not written: no more input";
      return session.finish(series.endsAt(turn, outcome, exitBadInput));
    }
    settings = source.take().settings;
    std::optional<SerialReadBack> backedUp;
    std::string backup;
    if (options.backup) {
      if (const int status = backUp(job, *options.backup, series, turn, backedUp, backup);
          status != exitSuccess)
        return session.finish(status);
    }
    if (fromPool) {
      if (const std::optional<std::string> notTaken = takeFromPool(recorder, options.pool, port, turn))
        return session.finish(series.endsAt(turn, *notTaken, exitBadInput));
      settings = turn.settings;
    }
    if (const std::optional<NotWritten> refused = guardPager(guard, job, series, turn, backedUp)) {
      warnAboutLog(
          {giveBack(recorder, refused->outcome, port, turn, start.image, series.source(turn), backup)});
      return session.finish(series.endsAt(turn, refused->outcome, refused->status));
    }
    session.observer().nameTransfer(options.count > 1 ? "WRITE " + series.pagerName(number) : "WRITE");
    const std::string halfWritten = "is half-written, interrupted again: write it again";
    const ConfigImage writing = imageToWrite(settings, start.image, job.localTime);
    interruption.transferStarts(
        (session.observer().drawsBar() ? "\n" : "") + series.endReport(turn, halfWritten), [&] {
          // Where the WRITE stood is not known here: the pager may hold the pool's identity.
          warnAboutLog({recorder.record(TransferKind::write, kInterruptedWriteOutcome, port, turn.settings,
                                        writing, series.source(turn), backup, turn.pool, true)});
        });
    const TransferResult result = writePager(job);
    interruption.transferEnded();
    const std::string unrecorded =
        recorder.record(TransferKind::write, transferOutcome(TransferKind::write, result), port,
                        turn.settings, start.image, series.source(turn), backup, turn.pool, job.headerBegun);
    warnAboutLog({unrecorded});
    if (options.json) std::cout << pagerJsonLine(turn, port, result) << '\n';
    if (result != TransferResult::ok)
      return session.finish(series.endsAt(turn, "failed", exitStatusOf(result)));
    // A station that has lost its pool's log takes no more identities: its record waits, and the
    // series goes on once the log is back.
    if (fromPool && !unrecorded.empty() && number < options.count)
      return session.finish(series.endsAt(source.peek(), std::string(kPoolOutOfReachOutcome), exitBadInput));
    // Whoever reads the next identity off stdout has lost it: the run ends, and goes on from the
    // pager after the one just written. After the last pager the output's own check reports it.
    const bool reported = options.json || fromPool || source.exhausted()
                              ? standardOutputWorks()
                              : reportNextIdentity(source.peek().settings);
    if (!reported && number < options.count) {
      reportOutputFailure();
      return session.finish(series.endsAt(source.peek(), outputFailedOutcome(number + 1), exitBadInput));
    }
  }
  return session.finish(exitSuccess);
}

}  // namespace

void addWriteVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [write, options] = addVerb(
      app, verbs, "write",
      "WRITE the settings of an image file into pagers, verifying every page\n"
      "The file is not modified. After each pager, one line on stdout gives the identity the next one\n"
      "gets: \"next: address=A serial=S\". A series stops before a pager whose address 1 or serial\n"
      "number would run past the last one (2097151, 9999999999); after a pager whose next identity\n"
      "would, stderr says instead that the series has run out. When a series ends early, stderr\n"
      "names the pager, its address 1 and serial number, and the command that goes on from it; so\n"
      "does a series whose \"next:\" line cannot be printed, from the pager after it.\n"
      "Ctrl-C (or SIGTERM) stops the series once the pager being written has ended verified, with\n"
      "the same report; a second one aborts at once, naming the pager left half-written, to be\n"
      "written again, and the programming log records it so.\n"
      "Duplicate identities: a pager is not written with an address 1 or serial number that the\n"
      "programming log shows written into another pager (told apart by the serial number it holds;\n"
      "one that holds none is asked about on a terminal, else refused). A run of several pagers is\n"
      "refused before the first when the log shows any of its identities written already.\n"
      "Exit status: 0 all written, 1 a failed verification, 2 bad input, a duplicate identity, a\n"
      "series stopped (also by Ctrl-C) or standard output that failed, 3 a programmer or link\n"
      "failure, 130 (143 for SIGTERM) a WRITE aborted by a second interrupt.",
      runWrite, common);
  write->add_option("IMAGE", options->imagePath, std::string(kImageFileHelp) + " (with --count 1)")
      ->required()
      ->type_name("FILE");
  CLI::Option* incAddress =
      write->add_flag("--inc-address", options->incAddress, "advance address 1 after each verified WRITE");
  write->add_flag("--inc-serial", options->incSerial, "advance the serial number after each verified WRITE");
  addNumberOption(*write, "--address-step", options->addressStep,
                  "what --inc-address adds to address 1 (default: 1), for systems that number pagers "
                  "base + N x ID",
                  kAddressStepRange, "N")
      ->needs(incAddress);
  addNumberOption(*write, "--count", options->countOption,
                  "pagers to program (default: 1, with --manifest every row from --from on), pressing Enter "
                  "before each after the first",
                  kCountRange, "N");
  addNumberOption(*write, "--address", options->address,
                  "address 1 of the first pager, instead of the image's; a series goes on from here",
                  addressNumber, "ADDRESS");
  write
      ->add_option(
          "--serial", options->serialNumber,
          "serial number of the first pager, ten digits, instead of the image's; a series goes on from here")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return isSerialNumberOption(text) ? std::string() : "expected ten digits, such as 0000000100";
          },
          ""))
      ->type_name("SERIAL");
  CLI::Option* manifest =
      write
          ->add_option(
              "--manifest", options->manifest,
              "an order manifest, CSV: a header naming settings (address1 .. address8, serialNumber, "
              "logoText, or any setting by its name in the settings document), then one row per pager "
              "with its values over the image's; checked whole before any pager is touched, its rows "
              "written in order; UTF-8 unless --encoding, at most " +
                  std::string(kTextInputLimitName))
          ->type_name("FILE.csv");
  write
      ->add_option(
          "--encoding", options->encoding,
          "the manifest's encoding when not UTF-8, any iconv reads: GB18030, CP936, CP1250 .. CP1258")
      ->check(CLI::Validator(
          [](const std::string& name) {
            return knownManifestEncoding(name) ? ""
                                               : name + ": an encoding iconv does not know (iconv --list)";
          },
          ""))
      ->type_name("NAME")
      ->needs(manifest);
  addNumberOption(*write, "--from", options->fromRow, "the manifest's first row to write (default: 1)",
                  kRowRange, "ROW")
      ->needs(manifest);
  for (const char* identity : {"--inc-address", "--inc-serial", "--address", "--serial"})
    manifest->excludes(write->get_option(identity));
  CLI::Option* pool =
      write
          ->add_option(
              "--pool", options->pool,
              "give each pager the next address 1 and serial number of this identity pool of the "
              "programming log (pagerctl pool), taken just before its WRITE; an identity whose WRITE "
              "fails goes back to the pool, or is kept as spoiled once the pager's header page has "
              "begun; a pool used up, or a log out of reach, stops the series")
          ->type_name("NAME");
  for (const char* identity :
       {"--inc-address", "--inc-serial", "--address-step", "--address", "--serial", "--manifest"})
    pool->excludes(write->get_option(identity));
  pool->excludes(app.get_option("--no-log"));
  CLI::Option* programmer =
      write
          ->add_option("--programmer", options->programmer,
                       "the programmer in this USB port (as pagerctl probe lists them, such as 1-4.2), when "
                       "several are attached; without it, the first one")
          ->type_name("PORT");
  write
      ->add_flag("--all-programmers", options->allProgrammers,
                 "every programmer attached, at once: each round writes one pager on each, in port order, "
                 "with identities from one counter; a failed pager is reported while the others finish, "
                 "and the series ends after that round")
      ->excludes(programmer);
  write->add_flag(
      "--json", options->json,
      "print each pager tried as one JSON line on stdout (row, pager, programmer, address, serial, "
      "outcome, message) instead of its message and \"next:\" line; the messages go to stderr");
  write
      ->add_option(
          "--backup", options->backup,
          "READ each pager first and keep its image as DIR/<serial>-<YYYYMMDD-HHMMSS>.sav; a blank pager "
          "has none and is written all the same, a backup that cannot be saved stops the run before "
          "that pager is touched")
      ->type_name("DIR");
  write->add_flag("--force", options->force,
                  "write an image that does not begin with \"SUN9\" (an erased or foreign image), which is "
                  "refused without it");
  write->add_flag("--allow-duplicate", options->allowDuplicate,
                  "write identities that the programming log shows written into another pager, which are "
                  "refused without it");
}

}  // namespace pager::cli
