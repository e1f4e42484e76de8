#include "pages/CInputKey.h"

namespace pager {

CInputKey::CInputKey(KeySetTable& table, QWidget* parent) : TemplatePage(142, parent), table_(table) {}

// Template 142 holds no controls yet, so there is nothing to copy either way.
void CInputKey::storeSettings() {}
void CInputKey::refreshControls() {}

}  // namespace pager
