/*
 * Binds a message-head template to a MessageHeadSettings held by reference, which must outlive the
 * page; the public constructor delegates with template 134 and first entry 0, leaving other pairs
 * to derived pages.
 */
#include "pages/CCanMessage.h"

namespace pager {

CCanMessage::CCanMessage(MessageHeadSettings& settings, std::uint8_t language, QWidget* parent)
    : CCanMessage(134, 0, settings, language, parent) {}

CCanMessage::CCanMessage(int templateId, int firstEntry, MessageHeadSettings& settings, std::uint8_t language,
                         QWidget* parent)
    : SettingsPage(
          templateId, [&settings](std::string_view path) { return resolveSetting(settings, path); }, language,
          parent),
      settings_(settings),
      firstEntry_(firstEntry) {}

}  // namespace pager
