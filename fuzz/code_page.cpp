// Any bytes under any code page --codepage is used with: toUtf8 gives valid UTF-8 that converts
// back to the same bytes, or a fault; fromUtf8 of any input gives bytes within the limit or a
// fault. The first byte picks the code page, the second the byte limit.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzSupport.h"

using namespace pager;

namespace {

bool validUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const CodePage codePage = fuzz::codePageOf(data[0]);
  const std::size_t limit = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const TextConversion text = codePage.toUtf8(bytes);
  if (text.ok()) {
    fuzz::require(validUtf8(text.text), "toUtf8 gives valid UTF-8");
    const TextConversion back = codePage.fromUtf8(text.text);
    fuzz::require(back.ok() && back.text == bytes, "a text converts back to its bytes");
  }
  const TextConversion stored = codePage.fromUtf8(bytes, limit);
  fuzz::require(stored.text.size() <= limit || !stored.ok(), "fromUtf8 keeps within the limit");
  const TextConversion fitted = codePage.fitToBytes(bytes, limit);
  fuzz::require(!fitted.ok() || codePage.fromUtf8(fitted.text).text.size() <= limit, "fitToBytes fits");
  return 0;
}
