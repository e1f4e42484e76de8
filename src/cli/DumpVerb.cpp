// pagerctl dump: pages of an image in the format of the dump a READ writes.

#include <iostream>
#include <string>

#include "cli/VerbFiles.h"
#include "cli/VerbRegistration.h"
#include "cli/Verbs.h"
#include "files/ReadDump.h"

namespace pager::cli {

namespace {

struct DumpOptions {
  std::string imagePath;
  bool allPages = false;  // every page instead of the header page alone
};

std::span<const std::uint8_t, kPageSize> pageAt(const ConfigImage& image, std::size_t offset) {
  return image.page(offset).first<kPageSize>();
}

int runDump(const DumpOptions& options, const CommonOptions&) {
  ConfigImage image;
  const FileResult read = readImageInput(options.imagePath, image);
  if (!read.ok) return reportFailure(read.message);
  const std::size_t end = options.allPages ? kImageSize : kPageSize;
  for (std::size_t offset = 0; offset < end; offset += kPageSize) {
    // The blank line between pages ends like the dump's own lines.
    if (offset > 0) std::cout << "\r\n";
    std::cout << formatPageDump(pageAt(image, offset));
  }
  return exitSuccess;
}

}  // namespace

void addDumpVerb(CLI::App& app, const CommonOptions& common, std::vector<Verb>& verbs) {
  const auto [dump, options] = addVerb(
      app, verbs, "dump", "print the header page of an image in the ReadData.TXT format", runDump, common);
  dump->add_option("IMAGE", options->imagePath, kImageFileHelp)->required()->type_name("FILE");
  dump->add_flag("--all", options->allPages, "every page, one blank line between pages");
}

}  // namespace pager::cli
