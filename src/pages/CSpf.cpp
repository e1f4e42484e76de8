#include "pages/CSpf.h"

namespace pager {

CSpf::CSpf(FunctionSettings& settings, QWidget* parent)
    : SettingsPage(133, settings.language, parent), settings_(settings) {}

}  // namespace pager
