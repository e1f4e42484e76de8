/*
 * Supplies the base page with template 140 and first entry 16.
 */
#include "pages/CCanMessage2.h"

namespace pager {

CCanMessage2::CCanMessage2(MessageHeadSettings& settings, const FunctionSettings& function, QWidget* parent)
    : CCanMessage(140, 16, settings, function, parent) {}

}  // namespace pager
