#pragma once
// Pictures of the window for the documentation: every tab, the About box and the programming log, in
// English and in Chinese.

#include <QString>

namespace pager {

class DeviceLibrary;

// Renders into `folder` (created when missing); returns the process's exit code.
int renderScreenshots(DeviceLibrary& library, const QString& folder);

}  // namespace pager
