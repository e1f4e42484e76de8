#include "cli/ReadVerb.h"

#include "cli/ProgrammerSession.h"
#include "cli/Verb.h"
#include "files/ImageFile.h"
#include "link/ReadPager.h"

namespace pager::cli {

int runRead(const ReadOptions& options, const CommonOptions& common) {
  ProgrammerSession session(common);
  if (const int status = session.openProgrammer(); status != exitSuccess) return session.finish(status);
  ConfigImage image;
  PagerSettings settings;
  TransferJob job = session.job(image, settings);
  const TransferResult result = readPager(job);
  if (result != TransferResult::ok) return session.finish(exitStatusOf(result));
  const FileResult saved = saveImageFile(image, options.outputPath);
  return session.finish(saved.ok ? exitSuccess : reportFailure(saved.message));
}

}  // namespace pager::cli
