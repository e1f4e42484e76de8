#pragma once
// The program's icon (icon 128): the window's, the application's and the About box's.

#include <QIcon>

namespace pager {

QIcon programIcon();

}  // namespace pager
