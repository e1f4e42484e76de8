#include "pages/CCanMessage2.h"

namespace pager {

CCanMessage2::CCanMessage2(MessageHeadSettings& settings, std::uint8_t language, QWidget* parent)
    : CCanMessage(140, 16, settings, language, parent) {}

}  // namespace pager
