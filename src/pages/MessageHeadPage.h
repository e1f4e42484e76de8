#pragma once
// A message-head page: sixteen of the thirty-two message heads, those of four addresses. A head's
// text and its "+ RX Mesg" box can be used only while its "Enable" box is checked; unchecking
// keeps the text, which is still stored.

#include <vector>

#include "image/FunctionSettings.h"
#include "image/MessageHeadSettings.h"
#include "pages/SettingsPage.h"

class QAbstractButton;

namespace pager {

class MessageHeadPage : public SettingsPage {
 public:
  // The heads from `firstEntry` on. The captions follow the pager language `function` holds
  // now; the texts are limited by the packing of the one it holds as they are typed.
  MessageHeadPage(int templateId, int firstEntry, MessageHeadSettings& settings,
                  const FunctionSettings& function, QWidget* parent = nullptr);

 protected:
  void controlsBuilt() override;
  void refreshPage() override;
  std::size_t headTextBytesKept(std::string_view bytes) const override;

 private:
  struct Entry {
    int index;
    QAbstractButton* enable;
    QWidget* rxMesg;
    QWidget* text;
  };
  static void setUsable(const Entry& entry, bool usable);

  MessageHeadSettings& settings_;
  const FunctionSettings& function_;
  int firstEntry_;
  std::vector<Entry> entries_;
};

}  // namespace pager
