#include "cli/WriteVerb.h"

#include <iostream>
#include <string>

#include "cli/ProgrammerSession.h"
#include "cli/Verb.h"
#include "files/ImageFile.h"
#include "link/WritePager.h"

namespace pager::cli {

namespace {

// The technician puts the next pager on the programmer and confirms.
bool waitForNextPager(int number, int count) {
  std::cerr << "Attach pager " << number << " of " << count
            << " and press Enter (Ctrl-D stops): " << std::flush;
  std::string line;
  return static_cast<bool>(std::getline(std::cin, line));
}

// What the next pager of the series will get, once the increments have run.
void reportNextValues(const WriteOptions& options, const PagerSettings& settings) {
  if (options.incAddress) std::cout << "address 1 is now " << settings.address.address[0] << '\n';
  if (options.incSerial) std::cout << "serial number is now " << settings.function.serialNumber << '\n';
  std::cout << std::flush;
}

}  // namespace

int runWrite(const WriteOptions& options, const CommonOptions& common) {
  ConfigImage image;
  PagerSettings settings;
  const FileResult loaded = loadImageFile(options.imagePath, image, settings, ImageFileSize::exact);
  if (!loaded.ok) return reportFailure(loaded.message);
  if (!image.hasMagic() && !options.force) {
    return reportFailure(
        options.imagePath +
        ": does not begin with \"SUN9\", an erased or foreign image (--force writes it all the same)");
  }
  settings.address.inc = options.incAddress ? 1 : 0;
  settings.function.serialNumberInc = options.incSerial ? 1 : 0;

  ProgrammerSession session(common);
  if (const int status = session.openProgrammer(); status != exitSuccess) return session.finish(status);
  TransferJob job = session.job(image, settings);
  for (int number = 1; number <= options.count; ++number) {
    if (number > 1 && !waitForNextPager(number, options.count)) {
      std::cerr << '\n';
      return session.finish(reportFailure("stopped before pager " + std::to_string(number) + " of " +
                                          std::to_string(options.count) + ": no more input"));
    }
    const TransferResult result = writePager(job);
    if (result != TransferResult::ok) return session.finish(exitStatusOf(result));
    reportNextValues(options, settings);
  }
  return session.finish(exitSuccess);
}

}  // namespace pager::cli
