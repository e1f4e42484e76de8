#pragma once
// The "Message Head 1" page: message heads 0-15, addresses 1 to 4 (template 134). Its twin
// CCanMessage2 serves the other sixteen.

#include "image/MessageHeadSettings.h"
#include "pages/SettingsPage.h"

namespace pager {

class CCanMessage : public SettingsPage {
 public:
  CCanMessage(MessageHeadSettings& settings, std::uint8_t language, QWidget* parent = nullptr);

 protected:
  CCanMessage(int templateId, int firstEntry, MessageHeadSettings& settings, std::uint8_t language,
              QWidget* parent);

 private:
  MessageHeadSettings& settings_;
  int firstEntry_;
};

}  // namespace pager
