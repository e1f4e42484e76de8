#pragma once

#include <string>

#include "cli/CommonOptions.h"

namespace pager::cli {

struct WriteOptions {
  std::string imagePath;
  bool incAddress = false;  // advance address 1 after each verified WRITE
  bool incSerial = false;   // advance the serial number after each verified WRITE
  int count = 1;            // pagers to program, one after the other
};

// WRITEs the settings of an image file into `count` pagers, waiting for Enter between two.
// The file itself is never modified.
int runWrite(const WriteOptions& options, const CommonOptions& common);

}  // namespace pager::cli
