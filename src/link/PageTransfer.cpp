/*
 * Moves single pages over the link as a command packet followed by a run of chunk packets one way
 * or the other. programPage sends a page and hands over to verifyPage, which reads it back through
 * readPage and compares. All of them work through the link's one send and one receive buffer, so a
 * link serves one transfer at a time, and the first failed packet ends the step.
 */
#include "link/PageTransfer.h"

#include <algorithm>

namespace pager {

bool sendCommand(ProgrammerLink& link, Command command, std::uint32_t address) {
  ProgrammerPacket& packet = link.sendBuffer;
  packet[0] = static_cast<std::uint8_t>(command);
  packet[1] = kCommandMarker;
  // The address goes out as 24 bits, highest byte first: 0x012345 becomes 01 23 45, and bits above
  // the 24th are dropped.
  packet[2] = static_cast<std::uint8_t>(address >> 16);
  packet[3] = static_cast<std::uint8_t>(address >> 8);
  packet[4] = static_cast<std::uint8_t>(address);
  return link.sendPacket();
}

bool sendChunks(ProgrammerLink& link, Command command, PageBytes page, Pauses& pauses,
                std::chrono::milliseconds pause) {
  ProgrammerPacket& packet = link.sendBuffer;
  for (std::size_t n = 0; n < kChunksPerPage; ++n) {
    packet[0] = static_cast<std::uint8_t>(command);
    // The second byte numbers the chunk, and the data is that 32-byte slice of the page: chunk 3
    // carries bytes 96 to 127.
    packet[1] = static_cast<std::uint8_t>(kChunkMarker + n);
    std::copy_n(page.begin() + n * kChunkSize, kChunkSize, packet.begin() + kPacketDataOffset);
    if (!link.sendPacket()) return false;
    pauses.pause(pause);
  }
  return true;
}

bool receivePage(ProgrammerLink& link, PageBuffer& buffer) {
  // After a failure part way, the buffer holds the chunks that came and zeros from there on,
  // nothing of an earlier page.
  buffer.fill(0);
  for (std::size_t n = 0; n < kChunksPerPage; ++n) {
    if (!link.receivePacket()) return false;
    std::copy_n(link.receiveBuffer.begin() + kPacketDataOffset, kChunkSize, buffer.begin() + n * kChunkSize);
  }
  return true;
}

bool readPage(ProgrammerLink& link, Pauses& pauses, std::uint32_t address, std::chrono::milliseconds pause,
              PageBuffer& buffer) {
  if (!sendCommand(link, Command::readPage, address)) return false;
  pauses.pause(pause);
  return receivePage(link, buffer);
}

TransferResult verifyPage(TransferJob& job, std::uint32_t address, PageBytes expected, PageBuffer& buffer) {
  if (!readPage(job.link, job.pauses, address, kWritePacketPause, buffer)) return TransferResult::linkFailed;
  // Stepped before the comparison, so a page that differs still counts as progress while a failed
  // link does not.
  job.observer.stepProgress();
  return std::equal(buffer.begin(), buffer.end(), expected.begin()) ? TransferResult::ok
                                                                    : TransferResult::checkFailed;
}

TransferResult programPage(TransferJob& job, Command command, const PagerPage& page,
                           std::chrono::milliseconds finalPause, PageBuffer& buffer) {
  // A view into the job's image, not a copy: the same bytes are sent and later compared, so the
  // image must stay unchanged until verifyPage returns.
  const PageBytes source = job.image.page(page.imageOffset).first<kPageSize>();
  if (!sendCommand(job.link, command, page.deviceAddress)) return TransferResult::linkFailed;
  job.pauses.pause(kWritePacketPause);
  if (!sendChunks(job.link, command, source, job.pauses, kWritePacketPause))
    return TransferResult::linkFailed;
  job.pauses.pause(finalPause);
  return verifyPage(job, page.deviceAddress, source, buffer);
}

}  // namespace pager
