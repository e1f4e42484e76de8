/*
 * Builds the icon from the resource image on each call.
 */
#include "app/ProgramIcon.h"

namespace pager {

QIcon programIcon() { return QIcon(QStringLiteral(":/icons/pagerprog.png")); }

}  // namespace pager
