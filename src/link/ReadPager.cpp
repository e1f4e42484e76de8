/*
 * Reads the pager page by page into the job's image and, if the image has its magic, decodes it
 * into the settings. One buffer serves the pages in turn; a link failure returns at once, while
 * the two other endings go through finish.
 */
#include "link/ReadPager.h"

#include <algorithm>

#include "files/ReadDump.h"
#include "image/ImageCodec.h"
#include "image/KeySetBlock.h"
#include "link/PageTransfer.h"

namespace pager {

namespace {

// The progress steps once the pause is over, before the replies come in.
bool readIntoImage(TransferJob& job, const PagerPage& page, PageBuffer& buffer) {
  if (!sendCommand(job.link, Command::readPage, page.deviceAddress)) return false;
  job.pauses.pause(kReadPagePause);
  job.observer.stepProgress();
  if (!receivePage(job.link, buffer)) return false;
  // Copied only once the whole page is in, so a page that fails midway leaves its old bytes in the
  // image.
  std::copy(buffer.begin(), buffer.end(), job.image.page(page.imageOffset).begin());
  return true;
}

void finish(TransferJob& job, std::string_view message, MessageIcon icon) {
  job.observer.showMessage(message, icon);
  job.observer.setProgressPosition(0);
}

}  // namespace

TransferResult readPager(TransferJob& job) {
  job.observer.setProgressRange(0, kTransferPages);
  job.observer.setProgressPosition(0);
  PageBuffer buffer{};
  for (const PagerPage& page : readOrder()) {
    if (!readIntoImage(job, page, buffer)) return TransferResult::linkFailed;
  }
  if (!job.image.hasMagic()) {
    finish(job, kReadErrorMessage, MessageIcon::error);
    return TransferResult::checkFailed;
  }
  // A dump that cannot be written does not stop the READ.
  if (job.readDumpFolder) writeReadDump(job.image, *job.readDumpFolder);
  decodeSettings(job.image, job.settings);
  decodeKeySets(job.image, job.settings.keySets);
  // Refreshed before finish, whose message can block until dismissed, so the new settings are
  // already on show behind it.
  job.observer.refreshAllPages();
  finish(job, kReadOkMessage, MessageIcon::information);
  return TransferResult::ok;
}

}  // namespace pager
