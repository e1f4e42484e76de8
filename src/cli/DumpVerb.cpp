#include "cli/DumpVerb.h"

#include <iostream>

#include "cli/Verb.h"
#include "cli/VerbFiles.h"
#include "files/ReadDump.h"

namespace pager::cli {

namespace {

std::span<const std::uint8_t, kPageSize> pageAt(const ConfigImage& image, std::size_t offset) {
  return image.page(offset).first<kPageSize>();
}

}  // namespace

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

}  // namespace pager::cli
