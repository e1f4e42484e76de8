#include "link/WritePager.h"

#include <chrono>

#include "image/ImageCodec.h"
#include "image/SettingsFields.h"
#include "link/PageTransfer.h"
#include "link/SerialNumber.h"

namespace pager {

namespace {

constexpr std::chrono::milliseconds kKeySetErasePause{20};
constexpr std::chrono::milliseconds kMessageHeadErasePause{5};

// 'e' and its one reply, whose content means nothing.
bool eraseSector(TransferJob& job, std::uint32_t address, std::chrono::milliseconds pause) {
  if (!sendCommand(job.link, Command::eraseSector, address) || !job.link.receivePacket()) return false;
  job.pauses.pause(pause);
  return true;
}

// An 'f' page, its sector erased before.
TransferResult writePage(TransferJob& job, const PagerPage& page, PageBuffer& buffer) {
  return programPage(job, Command::programPage, page, kAfterPagePause, buffer);
}

TransferResult writeKeySets(TransferJob& job, PageBuffer& buffer) {
  for (int k = 0; k < kKeySetSectors; ++k) {
    const auto pages = keySetSectorPages(k);
    if (!eraseSector(job, sectorAddress(pages[0]), kKeySetErasePause)) return TransferResult::linkFailed;
    for (const PagerPage& page : pages) {
      if (const TransferResult result = writePage(job, page, buffer); result != TransferResult::ok)
        return result;
    }
  }
  return TransferResult::ok;
}

TransferResult writeMessageHeads(TransferJob& job, PageBuffer& buffer) {
  if (!eraseSector(job, sectorAddress(messageHeadPage(0)), kMessageHeadErasePause)) {
    return TransferResult::linkFailed;
  }
  for (int p = 0; p < kMessageHeadPages; ++p) {
    if (const TransferResult result = writePage(job, messageHeadPage(p), buffer);
        result != TransferResult::ok) {
      return result;
    }
  }
  return TransferResult::ok;
}

// The header page goes last, with 'w': the programmer erases that one page itself. It starts
// with the magic the encoder put there, so a page read back equal carries the magic too.
TransferResult writeAllPages(TransferJob& job) {
  PageBuffer buffer{};
  TransferResult result = writeKeySets(job, buffer);
  if (result == TransferResult::ok) result = writeMessageHeads(job, buffer);
  if (result == TransferResult::ok) {
    job.headerBegun = true;
    result = programPage(job, Command::writeHeader, headerPageOfPager(), kAfterHeaderPagePause, buffer);
  }
  return result;
}

// The next pager of a series gets the next address and serial number.
void advanceForNextPager(TransferJob& job) {
  advanceIdentity(job.settings, job.addressStep);
  if (job.settings.address.inc != 0) job.observer.refreshAddressPage();
  if (job.settings.function.serialNumberInc != 0) job.observer.refreshFunctionPage();
}

}  // namespace

TransferResult writePager(TransferJob& job) {
  job.observer.setProgressRange(0, kTransferPages);
  job.observer.setProgressPosition(0);
  encodeImage(job.settings, job.image, job.localTime);
  job.headerBegun = false;  // a series writes every pager with one job
  const TransferResult result = writeAllPages(job);
  if (result == TransferResult::linkFailed) return result;
  const bool verified = result == TransferResult::ok;
  job.observer.showMessage(verified ? kWriteOkMessage : kWriteErrorMessage,
                           verified ? MessageIcon::information : MessageIcon::error);
  job.observer.setProgressPosition(0);
  if (verified && job.advancesIdentity) advanceForNextPager(job);
  return result;
}

IdentityOverflow identityOverflow(const PagerSettings& settings) {
  return {.address = settings.address.address[0] > addressNumber.max,
          .serialNumber = settings.function.serialNumber.size() > kSerialNumberDigits};
}

void advanceIdentity(PagerSettings& settings, std::uint32_t addressStep) {
  if (settings.address.inc != 0) settings.address.address[0] += addressStep;
  if (settings.function.serialNumberInc != 0) incrementSerialNumber(settings.function.serialNumber);
}

}  // namespace pager
