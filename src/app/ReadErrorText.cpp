#include "app/ReadErrorText.h"

#include "app/Captions.h"
#include "link/TransferObserver.h"

namespace pager {

QString readErrorText(bool chinese) {
  QString reason = chinese ? chineseText("noConfiguration") : QString::fromUtf8(kNoConfigurationReason);
  // On a line of its own the reason begins as a sentence does.
  reason[0] = reason[0].toUpper();
  return QString::fromUtf8(kReadErrorMessage) + QLatin1Char('\n') + reason;
}

}  // namespace pager
