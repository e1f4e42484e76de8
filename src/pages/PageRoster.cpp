#include "pages/PageRoster.h"

#include "pages/AddressPage.h"
#include "pages/DialogTemplate.h"
#include "pages/FunctionPage.h"
#include "pages/MessageHeadPage.h"

namespace pager {

std::unique_ptr<TemplatePage> makePage(const PageEntry& entry, PagerSettings& settings,
                                       std::function<void()> languageChosen, QWidget* parent) {
  switch (entry.kind) {
    case EditingPageKind::address:
      return std::make_unique<AddressPage>(entry.templateId, settings.address, settings.function.language,
                                           parent);
    case EditingPageKind::function:
      return std::make_unique<FunctionPage>(entry.templateId, settings.function, std::move(languageChosen),
                                            parent);
    case EditingPageKind::messageHead:
      return std::make_unique<MessageHeadPage>(entry.templateId, entry.first, settings.messageHeads,
                                               settings.function, parent);
    case EditingPageKind::keySet: {
      // A key-set page has nothing of its own: its template says it all. Its controls only
      // show what it holds, and the ten pages hold most of the window's controls.
      KeySetTable& table = settings.keySets.tables.at(static_cast<std::size_t>(entry.first));
      return std::make_unique<TemplatePage>(
          dialogTemplate(entry.templateId), TemplatePage::Build::whenFirstShown,
          [&table](std::string_view path) { return resolveSetting(table, path); }, settings.function.language,
          parent);
    }
  }
  return nullptr;
}

}  // namespace pager
