// Any image shown under any code page --codepage is used with: valid UTF-8 JSON, never a crash.
// The first byte picks the code page; the rest is the image, cut or padded to its size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "document/DocumentWriter.h"
#include "image/EncodeStamp.h"
#include "image/ImageCodec.h"

using namespace pager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const CodePage codePage = fuzz::codePageOf(data[0]);
  ConfigImage image;
  std::copy_n(data + 1, std::min(size - 1, kImageSize), image.bytes.begin());
  PagerSettings settings;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);
  for (const TextForm form : {TextForm::automatic, TextForm::hex}) {
    const std::string shown = settingsDocumentText(settings, readEncodeStamp(image), codePage, form);
    fuzz::require(nlohmann::json::accept(shown), "show writes JSON in valid UTF-8");
  }
  return 0;
}
