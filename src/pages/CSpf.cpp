#include "pages/CSpf.h"

namespace pager {

CSpf::CSpf(FunctionSettings& settings, QWidget* parent)
    : SettingsPage(133, settings.language, parent), settings_(settings) {}

// Template 133 holds no controls yet, so there is nothing to copy either way.
void CSpf::storeSettings() {}
void CSpf::refreshControls() {}

}  // namespace pager
