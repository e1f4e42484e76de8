#include "pages/CInputKey.h"

namespace pager {

CInputKey::CInputKey(KeySetTable& table, QWidget* parent)
    : TemplatePage(142, Build::whenFirstShown, parent), table_(table) {}

}  // namespace pager
