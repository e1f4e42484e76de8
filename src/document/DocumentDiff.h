#pragma once

#include <string>
#include <vector>

#include "image/CodePage.h"
#include "image/ConfigImage.h"
#include "image/PagerSettings.h"

namespace pager {

// An image with the settings decoded from it, key sets included.
struct DecodedImage {
  const ConfigImage& image;
  const PagerSettings& settings;
};

// What differs between two images, one line each: first every setting and the encode stamp, in
// the order and the words of their settings documents ("function.language: 0 -> 2",
// "keySets[2][7].id: \"12AB\" -> \"0000\""), then every run of bytes that differs, cut where a
// region ends so that each names one region ("bytes 0x00B1-0x00B5 in stamp (5 bytes)"). No line
// when the images are equal.
std::vector<std::string> imageDifferences(DecodedImage before, DecodedImage after, const CodePage& codePage);

}  // namespace pager
