/*
 * Builds a page from its template at once and, when the controls exist, gives them Chinese
 * captions if the language calls for them.
 */
#include "pages/SettingsPage.h"

#include "pages/DialogTemplate.h"

namespace pager {

SettingsPage::SettingsPage(int templateId, const SettingResolver& settings, std::uint8_t language,
                           QWidget* parent)
    : TemplatePage(dialogTemplate(templateId), Build::atOnce, settings, language, parent) {}

void SettingsPage::controlsBuilt() {
  TemplatePage::controlsBuilt();
  applyCaptions();
}

void SettingsPage::applyCaptions() {
  if (chineseCaptions()) applyChineseCaptions(controls(), pageTemplate());
}

}  // namespace pager
