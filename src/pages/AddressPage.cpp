/*
 * Binds the address template to an AddressSettings and keeps each melody list in step with its
 * alert type. controlsBuilt connects the alert-type lists to updateMusicLists, which also runs on
 * every refreshPage. The settings are held by reference and must outlive the page.
 */
#include "pages/AddressPage.h"

#include <QComboBox>
#include <array>

#include "pages/ControlValue.h"

namespace pager {

namespace {

// Per address, 1 to 8: the alert-type list and the alert-melody list, both hidden.
constexpr std::array<int, kAddressCount> kAlertTypeLists{1018, 1023, 1027, 1031, 1038, 1046, 1051, 1056};
// Runs parallel to kAlertTypeLists: index 2, address 3, pairs type list 1027 with melody list
// 1036.
constexpr std::array<int, kAddressCount> kAlertMusicLists{1033, 1034, 1036, 1037, 1043, 1048, 1053, 1058};
constexpr int kFixedAlert = 2;  // "Fix"

}  // namespace

AddressPage::AddressPage(int templateId, AddressSettings& settings, std::uint8_t language, QWidget* parent)
    : SettingsPage(
          templateId, [&settings](std::string_view path) { return resolveSetting(settings, path); }, language,
          parent),
      settings_(settings) {}

void AddressPage::controlsBuilt() {
  SettingsPage::controlsBuilt();
  for (const int id : kAlertTypeLists)
    connect(&requiredControl<QComboBox>(id), &QComboBox::activated, this, &AddressPage::updateMusicLists);
  for (const int id : kAlertMusicLists) requiredControl(id);
}

void AddressPage::updateMusicLists() {
  // All eight addresses are redone whichever list changed, since the slot takes no position.
  for (std::size_t n = 0; n < kAddressCount; ++n) {
    // A list with no selection gives -1, stored as 255, which is not kFixedAlert and so disables
    // the melody list.
    settings_.alertType[n] = static_cast<std::uint8_t>(controlNumber(control(kAlertTypeLists[n])));
    control(kAlertMusicLists[n])->setEnabled(settings_.alertType[n] == kFixedAlert);
  }
}

}  // namespace pager
