#include "labels/QrSymbol.h"

#include <qrencode.h>

#include <memory>

namespace pager::labels {

std::optional<Symbol> qrSymbol(const std::string& text) {
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_M),
      QRcode_free);
  if (!code) return std::nullopt;
  Symbol symbol{code->width, code->width, {}, 4};
  symbol.dark.reserve(static_cast<std::size_t>(code->width * code->width));
  for (int at = 0; at < code->width * code->width; ++at) symbol.dark.push_back((code->data[at] & 1) != 0);
  return symbol;
}

}  // namespace pager::labels
