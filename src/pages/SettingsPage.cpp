#include "pages/SettingsPage.h"

#include "pages/TemplateBuilder.h"

namespace pager {

SettingsPage::SettingsPage(int templateId, std::uint8_t language, QWidget* parent)
    : TemplatePage(templateId, Build::atOnce, parent), language_(language) {}

void SettingsPage::applyCaptions() {
  if (language_ == 0) applyChineseCaptions(this, pageTemplate());
}

}  // namespace pager
