#include "pages/CCanMessage.h"

namespace pager {

CCanMessage::CCanMessage(MessageHeadSettings& settings, std::uint8_t language, QWidget* parent)
    : CCanMessage(134, 0, settings, language, parent) {}

CCanMessage::CCanMessage(int templateId, int firstEntry, MessageHeadSettings& settings, std::uint8_t language,
                         QWidget* parent)
    : SettingsPage(templateId, language, parent), settings_(settings), firstEntry_(firstEntry) {}

// Templates 134 and 140 hold no controls yet, so there is nothing to copy either way.
void CCanMessage::storeSettings() {}
void CCanMessage::refreshControls() {}

}  // namespace pager
