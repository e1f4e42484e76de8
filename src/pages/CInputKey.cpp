/*
 * Resolves the setting paths of template 142 against the one table given, which must outlive the
 * page.
 */
#include "pages/CInputKey.h"

#include "pages/DialogTemplate.h"

namespace pager {

CInputKey::CInputKey(KeySetTable& table, std::uint8_t language, QWidget* parent)
    : TemplatePage(
          dialogTemplate(142), Build::whenFirstShown,
          [&table](std::string_view path) { return resolveSetting(table, path); }, language, parent) {}

}  // namespace pager
