#pragma once
// The "Message Head 2" page: message heads 16-31, addresses 5 to 8 (template 140).

#include "pages/CCanMessage.h"

namespace pager {

class CCanMessage2 : public CCanMessage {
 public:
  CCanMessage2(MessageHeadSettings& settings, const FunctionSettings& function, QWidget* parent = nullptr);
};

}  // namespace pager
