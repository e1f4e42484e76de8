#include "pages/CInputKey.h"

namespace pager {

CInputKey::CInputKey(KeySetTable& table, QWidget* parent) : TemplatePage(142, parent), table_(table) {}

}  // namespace pager
