// Any page a technician can ask for by hand: any address, function and kind, any bytes of text.
// A page is either refused with a message and no codeword, or sent as whole batches of valid
// codewords that carry its address in its frame and as many message codewords as its text needs.
// The first byte picks the kind and the function, the next three the address, the rest is the text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "paging/PocsagCodeword.h"
#include "paging/PocsagTransmission.h"

using namespace pager;

namespace {

std::size_t fieldsNeeded(const PocsagPage& page) {
  const std::size_t bits = page.kind == PageKind::numeric        ? 4 * page.text.size()
                           : page.kind == PageKind::alphanumeric ? 7 * (page.text.size() + 1)
                                                                 : 0;
  return (bits + 19) / 20;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return -1;
  const PageKind kinds[] = {PageKind::alphanumeric, PageKind::numeric, PageKind::toneOnly};
  const PocsagPage page{(std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) | data[3],
                        (data[0] >> 2) % 5,  // 4: no function
                        kinds[(data[0] & 3) % 3],
                        std::string(reinterpret_cast<const char*>(data) + 4, size - 4)};
  const TransmissionResult sent = encodeTransmission({&page, 1});
  if (!sent.ok) {
    fuzz::require(!sent.message.empty() && sent.transmission.codewords.empty(),
                  "a refusal says why, sends nothing");
    return 0;
  }
  const std::vector<std::uint32_t>& codewords = sent.transmission.codewords;
  fuzz::require(!codewords.empty() && codewords.size() % kCodewordsPerBatch == 0, "whole batches");
  std::size_t addresses = 0;
  std::size_t messages = 0;
  for (std::size_t at = 0; at < codewords.size(); ++at) {
    const std::uint32_t codeword = codewords[at];
    if (at % kCodewordsPerBatch == 0) {
      fuzz::require(codeword == kFrameSyncCodeword, "each batch begins with its sync codeword");
      continue;
    }
    fuzz::require(codewordOf(codeword >> 11) == codeword, "every codeword has its check bits and parity");
    if (codeword == kIdleCodeword) continue;
    if (codeword >> 31) {
      ++messages;
      continue;
    }
    ++addresses;
    fuzz::require(codeword == addressCodeword(page.address, page.function),
                  "the page's own address codeword");
    fuzz::require((at % kCodewordsPerBatch - 1) / 2 == (page.address & 7), "the address in its frame");
  }
  fuzz::require(addresses == 1 && messages == fieldsNeeded(page), "one address and the text's codewords");
  return 0;
}
