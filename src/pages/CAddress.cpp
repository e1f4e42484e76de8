#include "pages/CAddress.h"

namespace pager {

CAddress::CAddress(AddressSettings& settings, std::uint8_t language, QWidget* parent)
    : SettingsPage(131, language, parent), settings_(settings) {}

// Template 131 holds no controls yet, so there is nothing to copy either way.
void CAddress::storeSettings() {}
void CAddress::refreshControls() {}

}  // namespace pager
