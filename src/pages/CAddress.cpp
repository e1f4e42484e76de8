#include "pages/CAddress.h"

namespace pager {

CAddress::CAddress(AddressSettings& settings, std::uint8_t language, QWidget* parent)
    : SettingsPage(131, language, parent), settings_(settings) {}

}  // namespace pager
