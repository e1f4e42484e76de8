#pragma once

#include <string>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct WriteOptions {
  std::string imagePath;
  bool incAddress = false;  // advance address 1 after each verified WRITE
  bool incSerial = false;   // advance the serial number after each verified WRITE
  int count = 1;            // pagers to program, one after the other
  bool force = false;       // write an image that does not begin with "SUN9"
};

// WRITEs the settings of an image file into `count` pagers, waiting for Enter between two. An
// image without "SUN9" at its start, erased or foreign, is refused unless forced. The file
// itself is never modified.
int runWrite(const WriteOptions& options, const CommonOptions& common);

}  // namespace pager::cli
