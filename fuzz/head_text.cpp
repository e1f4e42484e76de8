// Any message-head slot in any language: packing, unpacking and reading back stay within the
// slot and never crash. The first byte is the language; the next 128 the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "image/MessageHeadBlock.h"

using namespace pager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const std::uint8_t language = data[0];
  HeadText text{};
  std::copy_n(data + 1, std::min(size - 1, kHeadTextSize), text.begin());
  (void)unpackHeadText(packHeadText(text));
  (void)unpackHeadText(text);
  // The pager's codec reads shift codes in every language, so a text need not come back as
  // written, nor settle after one round: what is checked of it is that it stays in its slot.
  const HeadTextReadBack readBack = headTextReadBack(text, language);
  (void)headTextReadBack(readBack.text, language);
  return 0;
}
