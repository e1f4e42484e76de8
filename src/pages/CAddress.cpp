/*
 * Shows template 131 over an AddressSettings and enables an address's melody list by its alert
 * type. A choice in an alert-type list runs updateMusicLists, which stores all the types first and
 * reads them back from the settings to decide. The page keeps a reference to the settings, so they
 * must outlive it.
 */
#include "pages/CAddress.h"

#include <QComboBox>
#include <array>

#include "pages/ControlValue.h"

namespace pager {

namespace {

// Per address, 1 to 8: the alert-type list and the alert-melody list, both hidden.
constexpr std::array<int, kAddressCount> kAlertTypeLists{1018, 1023, 1027, 1031, 1038, 1046, 1051, 1056};
// The index is the address less one in both arrays, so their orders must stay matched: address 8
// uses 1056 and 1058.
constexpr std::array<int, kAddressCount> kAlertMusicLists{1033, 1034, 1036, 1037, 1043, 1048, 1053, 1058};
constexpr int kFixedAlert = 2;  // "Fix"

}  // namespace

CAddress::CAddress(AddressSettings& settings, std::uint8_t language, QWidget* parent)
    : SettingsPage(
          131, [&settings](std::string_view path) { return resolveSetting(settings, path); }, language,
          parent),
      settings_(settings) {}

void CAddress::controlsBuilt() {
  SettingsPage::controlsBuilt();
  for (const int id : kAlertTypeLists)
    connect(control<QComboBox>(id), &QComboBox::activated, this, &CAddress::updateMusicLists);
}

void CAddress::updateMusicLists() {
  for (std::size_t n = 0; n < kAddressCount; ++n) {
    // No selection (-1) becomes 255 here and leaves the melody list disabled.
    settings_.alertType[n] = static_cast<std::uint8_t>(controlNumber(control(kAlertTypeLists[n])));
    control(kAlertMusicLists[n])->setEnabled(settings_.alertType[n] == kFixedAlert);
  }
}

}  // namespace pager
