#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct WriteOptions {
  std::string imagePath;
  bool incAddress = false;                  // advance address 1 after each verified WRITE
  bool incSerial = false;                   // advance the serial number after each verified WRITE
  int count = 1;                            // pagers to program, one after the other
  std::optional<std::uint32_t> address;     // address 1 of the first pager instead of the image's
  std::optional<std::string> serialNumber;  // serial number of the first pager instead of the image's
  bool force = false;                       // write an image that does not begin with "SUN9"
};

// WRITEs the settings of an image file into `count` pagers, waiting for Enter between two. An
// image without "SUN9" at its start, erased or foreign, is refused unless forced. After each
// verified pager it prints on stdout the identity the next one gets, as one line
// "next: address=A serial=S", or on stderr that the series has run out when no pager can hold
// that identity. A series stops before a pager whose address 1 or serial number has run past the
// last one. When it ends early, stderr names the pager it ended at, with its identity, and the
// command that programs that pager and the rest; a "next:" line that cannot be printed ends it so,
// at the pager after the one just written. A first interrupt (Ctrl-C,
// SIGTERM) ends the series so once the WRITE under way has ended, or at once while it waits for
// Enter; a second aborts the WRITE, naming the pager left half-written (Interruption.h). The file
// itself is never modified.
int runWrite(const WriteOptions& options, const CommonOptions& common);

// What --serial takes: ten decimal digits.
bool isSerialNumberOption(std::string_view text);

}  // namespace pager::cli
