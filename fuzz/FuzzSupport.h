#pragma once
// What the fuzz targets share: a fixed clock for the encode stamp, the code pages --codepage is
// used with, and a check that stops the run with a message.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "image/CodePage.h"
#include "image/LocalTime.h"

namespace pager::fuzz {

// A property of the code under fuzzing does not hold: libFuzzer keeps the input that shows it.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", what);
  std::abort();
}

class FixedTime final : public LocalTimeSource {
 public:
  LocalTime now() const override { return LocalTime{2026, 12, 17, 21, 30}; }
};

// The code pages pagers use, and a few that users give --codepage.
inline constexpr std::string_view kCodePages[] = {"CP936",  "CP949",      "CP950", "CP1252",  "CP1250",
                                                  "CP1255", "ISO-8859-1", "UTF-8", "GB18030", "SHIFT_JIS"};

// The code page the first input byte picks.
inline CodePage codePageOf(unsigned char choice) {
  const std::string_view name = kCodePages[choice % std::size(kCodePages)];
  return CodePage::find(name).codePage.value_or(CodePage());
}

}  // namespace pager::fuzz
