#pragma once
// Pictures of the window for the documentation: every tab, the About box, the programming log and
// its questions, the identity pools and the connection doctor's findings, in English and in
// Chinese.

#include <QString>

namespace pager {

class DeviceLibrary;

// Renders into `folder` (created when missing); returns the process's exit code.
int renderScreenshots(DeviceLibrary& library, const QString& folder);

}  // namespace pager
