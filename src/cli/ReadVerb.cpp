// pagerctl read: the pager on the programmer into an image file.

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/ProgrammerSession.h"
#include "cli/TransferRecorder.h"
#include "cli/VerbFiles.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "files/ReadDump.h"
#include "link/ReadPager.h"

namespace pager::cli {

namespace {

struct ReadOptions {
  std::string outputPath;
  std::optional<std::string> dumpPath;  // where the header page dump goes; no dump without it
};

// READs the pager on the programmer into an image file, and its header page dump into the dump
// file. Both are checked before the transfer starts and written only when the READ succeeds;
// "Read OK!!!" is printed once they are in place. A pager whose image does not begin with "SUN9"
// fails the READ's verification: after "Read Error!!!" one line says it holds no configuration.
int runRead(const ReadOptions& options, const CommonOptions& common) {
  std::vector<VerbFile> outputs{{"-o", options.outputPath}};
  if (options.dumpPath) outputs.push_back({"--dump", *options.dumpPath});
  if (common.trace) outputs.push_back({"--trace", *common.trace});
  if (const int status = checkVerbFiles({}, outputs); status != exitSuccess) return status;
  if (const int status = checkImageOutput(outputs.front()); status != exitSuccess) return status;
  if (!common.noLog) {
    if (const int status = checkLogLocation(chosenLogLocation(common), outputs); status != exitSuccess)
      return status;
  }
  // Ready before the transfer, with their room on the disk: a file that cannot be written is
  // known before the pager is read.
  const std::size_t sizes[] = {kImageSize, kPageDumpSize};
  std::vector<FileSave> saves;
  for (std::size_t index = 0; index < outputs.size(); ++index) {
    saves.push_back(prepareOutput(std::string(outputs[index].path)));
    if (!saves.back().reserve(sizes[index]).ok) return reportFailure(saves.back().prepared().message);
  }

  // A READ that could not be recorded would go unseen in the log: known before the pager is read.
  TransferRecorder recorder(common);
  if (const ProgrammingLog* log = recorder.log(); log != nullptr && !log->openProblem().empty())
    return reportFailure("programming log " + log->openProblem() + " (--no-log reads without recording)");

  ProgrammerSession session(common);
  session.observer().holdInformation();
  if (const int status = session.openProgrammer(); status != exitSuccess) return session.finish(status);
  ConfigImage image;
  PagerSettings settings;
  TransferJob job = session.job(image, settings);
  session.observer().nameTransfer("READ");
  const TransferResult result = readPager(job);
  warnAboutLog({recorder.record(TransferKind::read, transferOutcome(TransferKind::read, result),
                                session.port(), settings, image, options.outputPath)});
  // The pager answered, but its image is no configuration.
  if (result == TransferResult::checkFailed) reportFailure(kNoConfigurationReason);
  if (result != TransferResult::ok) return session.finish(exitStatusOf(result));
  const std::string dump = readDumpText(image);
  const std::span<const std::uint8_t> contents[] = {
      image.bytes, {reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size()}};
  for (std::size_t index = 0; index < saves.size(); ++index) {
    const FileResult saved = saves[index].commit(contents[index]);
    if (!saved.ok) return session.finish(reportFailure(saved.message));
  }
  const int status = session.finish(exitSuccess);
  // The success once everything is in place, and not amid a file written to standard output.
  const bool fileOnStandardOutput =
      std::ranges::any_of(outputs, [](const VerbFile& output) { return isStandardStream(output.path); });
  if (status == exitSuccess) session.observer().printHeld(fileOnStandardOutput ? std::cerr : std::cout);
  return status;
}

}  // namespace

void addReadVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [read, options] = addVerb(
      app, verbs, "read",
      "READ the pager on the programmer into an image file\n"
      "The image file is written only when the pager's image begins with \"SUN9\". The files are\n"
      "checked before the READ starts, and \"Read OK!!!\" is printed once they are in place (on\n"
      "stderr when a file goes to stdout). After \"Read Error!!!\" one line says that the pager holds\n"
      "no configuration (its image does not begin with \"SUN9\": a blank or erased pager).\n"
      "The READ is recorded in the programming log: a log that cannot be written, or that is one of\n"
      "the files written, is refused before the pager is read (--no-log records nothing).\n"
      "Exit status: 0 read, 1 a failed verification (no \"SUN9\"), 2 bad input, a file or a log that\n"
      "cannot be written, 3 a programmer or link failure.",
      runRead, common);
  read->add_option("-o,--output", options->outputPath,
                   "image file to write; - for standard output, refused when that is a terminal (an "
                   "image is binary)")
      ->required()
      ->type_name("OUT.sav");
  read->add_option("--dump", options->dumpPath,
                   "also write the header page as hex, in the format of the window's ReadData.TXT, to "
                   "FILE; - for standard output (default: no dump)")
      ->type_name("FILE");
}

}  // namespace pager::cli
