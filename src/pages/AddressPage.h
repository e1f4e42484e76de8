#pragma once
// The address page: the eight receive addresses and their options.

#include "image/AddressSettings.h"
#include "pages/SettingsPage.h"

namespace pager {

class AddressPage : public SettingsPage {
 public:
  AddressPage(int templateId, AddressSettings& settings, std::uint8_t language, QWidget* parent = nullptr);

  // Takes the alert types from their lists and lets the alert melody of an address be chosen
  // only while its alert type is "Fix".
  void updateMusicLists();

 protected:
  void controlsBuilt() override;
  void refreshPage() override { updateMusicLists(); }

 private:
  AddressSettings& settings_;
};

}  // namespace pager
