#include "cli/ReadVerb.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "cli/ProgrammerSession.h"
#include "cli/Verb.h"
#include "cli/VerbFiles.h"
#include "files/ReadDump.h"
#include "link/ReadPager.h"

namespace pager::cli {

int runRead(const ReadOptions& options, const CommonOptions& common) {
  std::vector<VerbFile> outputs{{"-o", options.outputPath}};
  if (options.dumpPath) outputs.push_back({"--dump", *options.dumpPath});
  if (const int status = checkVerbFiles({}, outputs); status != exitSuccess) return status;
  if (const int status = checkImageOutput(outputs.front()); status != exitSuccess) return status;
  // Ready before the transfer: a file that cannot be written is known before the pager is read.
  std::vector<FileSave> saves;
  for (const VerbFile& output : outputs) {
    saves.push_back(prepareOutput(std::string(output.path)));
    if (!saves.back().prepared().ok) return reportFailure(saves.back().prepared().message);
  }

  ProgrammerSession session(common);
  session.observer().holdInformation();
  if (const int status = session.openProgrammer(); status != exitSuccess) return session.finish(status);
  ConfigImage image;
  PagerSettings settings;
  TransferJob job = session.job(image, settings);
  session.observer().nameTransfer("READ");
  const TransferResult result = readPager(job);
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

}  // namespace pager::cli
