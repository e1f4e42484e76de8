#pragma once
// What multimon-ng, a decoder nobody here wrote, hears in a WAV file of a page's audio.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "paging/PageAudio.h"
#include "paging/PocsagPage.h"

namespace pager::testing {

struct HeardPage {
  int bitRate = 0;
  std::uint32_t address = 0;
  int function = 0;
  std::string text;  // as multimon-ng prints it, its padding included: "TEST<EOT><EOT>"

  friend bool operator==(const HeardPage&, const HeardPage&) = default;
};

// Decodes the WAV file `wav` at `bitRate`, telling the decoder the polarity and whether to read
// messages as alphanumeric or numeric texts (it guesses from the function bits otherwise). The
// decoder takes raw 16-bit samples at 22050 Hz: the file's samples are taken at that rate.
// `scratch` is a folder for the raw samples. Fails the test where the decoder cannot run.
std::vector<HeardPage> heardPages(const std::filesystem::path& wav, int bitRate, Polarity polarity,
                                  PageKind kind, const std::filesystem::path& scratch);

// Whether `heard` is `text` followed by the padding multimon-ng shows of a page of `kind`: an
// alphanumeric text ends in one or more end-of-text characters, a numeric one in spaces.
bool heardAsSent(const std::string& heard, const std::string& text, PageKind kind);

}  // namespace pager::testing
