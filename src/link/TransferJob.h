#pragma once
// Everything a READ or WRITE works on. While it runs, the transfer owns the image and the
// settings: nobody else changes them until it ends.

#include <filesystem>
#include <optional>

#include "image/ConfigImage.h"
#include "image/LocalTime.h"
#include "image/PagerSettings.h"
#include "link/Pauses.h"
#include "link/ProgrammerLink.h"
#include "link/TransferObserver.h"

namespace pager {

struct TransferJob {
  ProgrammerLink& link;
  ConfigImage& image;
  PagerSettings& settings;
  TransferObserver& observer;
  Pauses& pauses;                                       // between programmer packets
  const LocalTimeSource& localTime;                     // the stamp a WRITE encodes
  std::optional<std::filesystem::path> readDumpFolder;  // where READ leaves ReadData.TXT; none: nowhere
  // What a verified WRITE adds to address 1 when the settings ask it to advance (a series numbered
  // base + N x ID steps by N); at most addressNumber.max, so the sum never wraps round.
  std::uint32_t addressStep = 1;
  // Set by a WRITE just before the header page's first packet: the header page goes last, so a
  // WRITE that fails before it leaves the pager without the new identity, and one that fails after
  // it may have given the pager that identity.
  bool headerBegun = false;
  // Whether a verified WRITE advances the identity for the next pager; not when each pager's
  // identity is handed out from elsewhere (an identity pool), which is then the counter.
  bool advancesIdentity = true;
};

enum class TransferResult {
  ok,           // "Read OK!!!" / "Write OK!!!"
  checkFailed,  // "Read Error!!!" / "Write Error!!!": the pager answered, its content is wrong
  linkFailed,   // a packet failed; the programmer has been closed
};

}  // namespace pager
