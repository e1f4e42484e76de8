#pragma once
// The "Address set" page: the eight receive addresses and their options (template 131).

#include "image/AddressSettings.h"
#include "pages/SettingsPage.h"

namespace pager {

class CAddress : public SettingsPage {
 public:
  CAddress(AddressSettings& settings, std::uint8_t language, QWidget* parent = nullptr);

 private:
  AddressSettings& settings_;
};

}  // namespace pager
