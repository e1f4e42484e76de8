#pragma once
// The address, function-settings and message-head pages: besides their settings they carry
// captions in the language the pager settings held at start-up.

#include <cstdint>

#include "pages/TemplatePage.h"

namespace pager {

class SettingsPage : public TemplatePage {
 public:
  SettingsPage(int templateId, const SettingResolver& settings, std::uint8_t language,
               QWidget* parent = nullptr);

  // Chinese captions when the language is 0 (Chinese); the template's English ones otherwise.
  // Captions are chosen once, when the page is created.
  void applyCaptions();

 protected:
  void controlsBuilt() override;
};

}  // namespace pager
