#pragma once
// One page on the wire: the command packet, the eight data chunks, the eight replies, and the
// program-and-verify step of a WRITE.

#include <array>
#include <chrono>
#include <cstdint>
#include <span>

#include "link/PagerPages.h"
#include "link/Pauses.h"
#include "link/ProgrammerLink.h"
#include "link/TransferJob.h"

namespace pager {

using PageBuffer = std::array<std::uint8_t, kPageSize>;
using PageBytes = std::span<const std::uint8_t, kPageSize>;

// The pause between a READ's 'h' and its replies.
inline constexpr std::chrono::milliseconds kReadPagePause{10};
// Pauses after the packets of a WRITE.
inline constexpr std::chrono::milliseconds kWritePacketPause{1};
inline constexpr std::chrono::milliseconds kAfterPagePause{1};        // after a 'f' page
inline constexpr std::chrono::milliseconds kAfterHeaderPagePause{2};  // after the 'w' header page

// Sets only bytes 0-4 of the send buffer: the rest goes out as the previous packet left it.
bool sendCommand(ProgrammerLink& link, Command command, std::uint32_t address);
// The eight data chunks of a page, each followed by `pause`.
bool sendChunks(ProgrammerLink& link, Command command, PageBytes page, Pauses& pauses,
                std::chrono::milliseconds pause);
// Zeroes `buffer`, then fills it from eight replies.
bool receivePage(ProgrammerLink& link, PageBuffer& buffer);
// 'h' at `address`, `pause`, then the eight replies.
bool readPage(ProgrammerLink& link, Pauses& pauses, std::uint32_t address, std::chrono::milliseconds pause,
              PageBuffer& buffer);

// Reads the page back and compares it with `expected`, stepping the progress once it is in.
TransferResult verifyPage(TransferJob& job, std::uint32_t address, PageBytes expected, PageBuffer& buffer);
// `command` ('f', whose page's sector must have been erased, or 'w') at the page's address with
// its image bytes, `finalPause`, then verifyPage.
TransferResult programPage(TransferJob& job, Command command, const PagerPage& page,
                           std::chrono::milliseconds finalPause, PageBuffer& buffer);

}  // namespace pager
