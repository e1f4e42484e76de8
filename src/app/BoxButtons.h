#pragma once
// The buttons of a message box named in the window's language. Qt's own button texts follow
// whichever translation of Qt the process has loaded, not the window's captions, so a box of
// the English window could come out with Chinese buttons, or the Chinese one with English.

class QMessageBox;

namespace pager {

void nameButtons(QMessageBox& box, bool chinese);

}  // namespace pager
