/*
 * Sets the captions of the six standard buttons in its table, skipping those the box lacks, so it
 * has to be called once the box has its buttons and before it is shown.
 */
#include "app/BoxButtons.h"

#include <QMessageBox>
#include <QPushButton>
#include <string_view>
#include <utility>

#include "app/Captions.h"

namespace pager {

void nameButtons(QMessageBox& box, bool chinese) {
  static constexpr std::pair<QMessageBox::StandardButton, std::string_view> kCaptions[] = {
      {QMessageBox::Ok, "buttonOk"},           {QMessageBox::Yes, "buttonYes"},
      {QMessageBox::No, "buttonNo"},           {QMessageBox::Save, "buttonSave"},
      {QMessageBox::Discard, "buttonDiscard"}, {QMessageBox::Cancel, "buttonCancel"}};
  for (const auto& [which, key] : kCaptions)
    if (QAbstractButton* button = box.button(which)) button->setText(windowText(key, chinese));
}

}  // namespace pager
