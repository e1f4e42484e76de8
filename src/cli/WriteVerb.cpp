// pagerctl write: the settings of an image file into pagers, one or a series.

#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/GangProgrammers.h"
#include "cli/Interruption.h"
#include "cli/NumberOption.h"
#include "cli/ProgrammerSession.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "cli/WriteConsole.h"
#include "cli/WriteLabels.h"
#include "cli/WriteSeries.h"
#include "document/ManifestText.h"
#include "files/TextInput.h"
#include "image/ImageCodec.h"
#include "image/SettingValues.h"
#include "image/SettingsFields.h"
#include "line/ProductionLine.h"
#include "line/RunCheck.h"
#include "line/RunPreview.h"
#include "log/ProgrammingLog.h"

namespace pager::cli {

namespace {

// As many pagers as a series can count.
constexpr NumberSpec kCountRange{1, std::numeric_limits<int>::max()};
// A manifest row, counted from 1.
constexpr NumberSpec kRowRange{1, std::numeric_limits<int>::max()};
// A bigger step would take any address 1 past the last one.
constexpr NumberSpec kAddressStepRange{1, addressNumber.max};

// The programming log the run reserves its identities in and records its pagers in, opened for
// writing before any pager is touched; nothing with --no-log. 0 when the run may start, else after
// saying why on stderr (a log that cannot be written, a pool it does not have), the exit status.
int openLog(const CommonOptions& common, const WriteOptions& options, std::unique_ptr<ProgrammingLog>& log) {
  if (common.noLog) return exitSuccess;
  const std::string location = chosenLogLocation(common);
  std::error_code error;
  // A dry run only reads the log: what pagers hold, which identities a pool has free. A log not
  // made yet holds no pager, and a dry run does not make one.
  if (options.dryRun && options.pool.empty() && !isServerLog(location) &&
      !std::filesystem::exists(location, error))
    return exitSuccess;
  log = openProgrammingLog(location, options.dryRun ? LogAccess::readOnly : LogAccess::readWrite);
  if (!log->openProblem().empty())
    return reportFailure("nothing written: programming log " + log->openProblem() +
                         " (--no-log writes without a log)");
  if (options.pool.empty()) return exitSuccess;
  // A pool the log does not have gives no pager an identity: no command could go on.
  const PoolReport pool = log->showPool(options.pool);
  return pool.ok ? exitSuccess : reportFailure(pool.message);
}

// Says on stderr what the check of the run before its first pager found; 0 when it may start.
int reportRunCheck(const RunCheck& check, const Series& series, const ProgrammingLog* log) {
  if (!check.ok)
    return reportFailure("nothing written: programming log " + log->name() + ": " + check.logProblem);
  std::size_t held = 0;
  std::size_t inRound = 0;
  for (const RunProblem& problem : check.problems) {
    if (problem.holders.empty()) continue;
    ++held;
    std::cerr << failureLine(series.pagerWithIdentity(problem.turn) + ": " +
                             holdersText(problem.holders, problem.turn, false));
  }
  const std::string of = " of the " + std::to_string(check.pagers) + " pagers would get an identity ";
  if (held > 0)
    return reportFailure("nothing written: " + std::to_string(held) + of + "given to a pager before" +
                         std::string(kAllowHint));
  for (const RunProblem& problem : check.problems) {
    ++inRound;
    std::cerr << failureLine(series.pagerWithIdentity(problem.turn) +
                             ": the same address 1 or serial number as " +
                             series.pagerName(problem.earlierInRound) + ", written at once");
  }
  if (inRound == 0) return exitSuccess;
  return reportFailure("nothing written: " + std::to_string(inRound) + of +
                       "of another pager of their round" + std::string(kAllowHint));
}

// --dry-run: each pager of the run on a line of stdout, its identity and its texts as it would get
// them; no programmer is opened and nothing is reserved. 0 when every pager could be written.
int dryRun(ProgrammingLog* log, const SeriesStart& start, const Series& series, const CommonOptions& common) {
  const std::optional<CodePage> codePage = chosenCodePage(common);
  if (!codePage) return exitBadInput;
  PagerSettings image;
  decodeSettings(start.image, image);
  const auto count = static_cast<std::size_t>(start.options.count);
  PagerSettings last;  // of the last pager shown
  const RunPreview preview =
      previewRun(log, *start.source, count, image, *codePage, [&](const PagerPreview& pager) {
        std::string line = series.pagerWithIdentity(pager.turn) + ":";
        for (const auto& [name, text] : pager.texts) line += " " + name + " " + quotedText(text);
        std::cout << line << '\n';
        last = pager.turn.settings;
      });
  if (!preview.ok) return reportFailure("programming log " + log->name() + ": " + preview.message);
  if (preview.pagers < count) {
    const int number = start.source->peek().number + static_cast<int>(preview.pagers);
    if (start.source->fromPool())
      return reportFailure(series.pagerName(number) + " not written: pool " + start.source->poolName() +
                           " has no free identity left");
    // The identity after the last one shown, which no pager takes.
    PagerSettings after = start.source->peek().settings;
    if (preview.pagers > 0) {
      after = last;
      advanceIdentity(after, start.options.addressStep);
    }
    return reportFailure(series.pagerName(number) + " " + overflowOutcome(identityOverflow(after)));
  }
  // What the run itself would refuse before its first pager.
  return reportRunCheck(checkRun(log, *start.source, count, 1, start.options.allowDuplicate), series, log);
}

// The run of the line on `programmers`, with `console` as its face: its exit status.
int runLine(ProgrammingLog* log, WriteConsole& console, const WriteOptions& options, PagerSource& source,
            std::span<const LineProgrammer> programmers) {
  const TestPager testPager(options.testPage, log);
  if (options.testPage.enabled) console.pageAfterWrite(testPager);
  WriteLabels labels(options.labels, log);
  if (options.label) {
    if (!labels.open()) return exitBadInput;
    console.printLabels(labels);
  }
  LineOptions line;
  if (options.backup) line.backupFolder = *options.backup;
  line.allowDuplicate = options.allowDuplicate;
  ProductionLine production(log, console, line);
  console.attach(production);
  const int status = console.finish(production.run(source, options.count, programmers));
  if (options.label) labels.finish();
  return status;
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
  SeriesStart start;
  if (const int status = startSeries(given, common, start); status != exitSuccess) return status;
  const WriteOptions& options = start.options;
  PagerSource& source = *start.source;
  const Series series(options, common, start.imageSerial);
  std::unique_ptr<ProgrammingLog> log;
  if (const int status = openLog(common, options, log); status != exitSuccess) return status;
  if (options.testPage.enabled)
    if (const int status = TestPager(options.testPage, log.get()).check(source.peek().settings);
        status != exitSuccess)
      return status;
  if (options.dryRun) return dryRun(log.get(), start, series, common);
  const auto count = static_cast<std::size_t>(options.count);
  // The log before any programmer is opened; the rounds of a gang once its programmers are counted.
  if (const int status =
          reportRunCheck(checkRun(log.get(), source, count, 1, options.allowDuplicate), series, log.get());
      status != exitSuccess)
    return status;
  ProgrammerSession session(common);
  Interruption interruption;
  if (!options.allProgrammers) {
    if (const int status = session.openProgrammer(options.programmer); status != exitSuccess)
      return session.finish(status);
    if (options.json) session.observer().informationTo(std::cerr);
    PagerSettings settings;
    TransferJob job = session.job(start.image, settings);
    const LineProgrammer programmer{&job, session.port()};
    WriteConsole console(options, series, interruption, session.observer(), programmer.port);
    return session.finish(runLine(log.get(), console, options, source, {&programmer, 1}));
  }
  GangProgrammers gang;
  if (const int status = gang.open(session, common, start.image, options.json ? std::cerr : std::cout);
      status != exitSuccess)
    return session.finish(status);
  if (const int status =
          reportRunCheck(checkRun(nullptr, source, count, gang.programmers().size(), options.allowDuplicate),
                         series, log.get());
      status != exitSuccess)
    return session.finish(status);
  WriteConsole console(options, series, interruption, gang.console(), gang.ports());
  return session.finish(runLine(log.get(), console, options, source, gang.programmers()));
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
      "Duplicate identities: each pager's address 1 and serial number are reserved in the programming\n"
      "log just before its WRITE, and its record ends the reservation. An identity that the log shows\n"
      "in another pager is refused (the pager on the programmer is told apart by the serial number it\n"
      "holds; one that holds none is asked about on a terminal, else refused), and one that another\n"
      "station is writing is refused always. A run of several pagers is refused before the first when\n"
      "the log shows any of its identities held. A log that cannot be written refuses the run before\n"
      "any pager is touched, and one out of reach when a pager is to be reserved refuses that pager and\n"
      "ends the run; --no-log writes without a log.\n"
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
  write->add_flag("--dry-run", options->dryRun,
                  "print each pager's identity and texts as they would be written, one line each, the "
                  "texts decoded back from the code page; no pager is touched and no identity reserved "
                  "(a pool shows the free identities it would hand out next)");
  addTestPageOptions(*write, options->testPage);
  CLI::Option* label = write->add_flag(
      "--label", options->label,
      "after each \"Write OK!!!\", the pager's label from its record in the log (see pagerctl label): each "
      "a print job of its own on --label-printer, or gathered into --label-output for the run; a label "
      "that cannot be made is reported and changes no pager's outcome");
  addLabelOutputOptions(*write, options->labels, "label-");
  for (const char* name : {"--label-output", "--label-printer", "--label-layout", "--label-language"})
    write->get_option(name)->needs(label);
  write->add_flag("--allow-duplicate", options->allowDuplicate,
                  "write identities that the programming log shows written into another pager, which are "
                  "refused without it");
}

}  // namespace pager::cli
