#include "labels/Code128Symbol.h"

#include <zint.h>

#include <memory>

namespace pager::labels {

// zint lays the symbol out as a bitmap, each module `scale` pixels wide; its first row of pixels
// gives the modules.
std::optional<Symbol> code128Symbol(const std::string& text) {
  const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> code(ZBarcode_Create(), ZBarcode_Delete);
  if (!code) return std::nullopt;
  code->symbology = BARCODE_CODE128;
  code->show_hrt = 0;
  code->whitespace_width = 0;
  code->border_width = 0;
  if (ZBarcode_Encode_and_Buffer(code.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size()), 0) >= ZINT_ERROR)
    return std::nullopt;
  if (code->width <= 0 || code->bitmap_width % code->width != 0) return std::nullopt;
  const int pixels = code->bitmap_width / code->width;
  Symbol symbol{code->width, 1, {}, 10};
  for (int column = 0; column < code->width; ++column) {
    const unsigned char* pixel = code->bitmap + 3 * column * pixels;  // RGB
    symbol.dark.push_back(pixel[0] < 128);
  }
  return symbol;
}

}  // namespace pager::labels
