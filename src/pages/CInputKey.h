#pragma once
// A "Key set" page: one key-set table of 40 rows (template 142). The page edits the table it is
// given; the ten tables in page order are the key-set group the codec reads and writes.

#include "image/KeySetSettings.h"
#include "pages/TemplatePage.h"

namespace pager {

class CInputKey : public TemplatePage {
 public:
  CInputKey(KeySetTable& table, std::uint8_t language, QWidget* parent = nullptr);
};

}  // namespace pager
