#pragma once
// The "SPF set" page: the pager-wide function settings (template 133).

#include "image/FunctionSettings.h"
#include "pages/SettingsPage.h"

namespace pager {

class CSpf : public SettingsPage {
 public:
  explicit CSpf(FunctionSettings& settings, QWidget* parent = nullptr);

 private:
  FunctionSettings& settings_;
};

}  // namespace pager
