#include "app/ReadErrorText.h"

#include "link/TransferObserver.h"

namespace pager {

QString readErrorText(bool chinese) {
  QString reason =
      chinese ? QString::fromUtf8("寻呼机中没有配置：读出的映像不以“SUN9”开头（空白或已擦除的寻呼机）")
              : QString::fromUtf8(kNoConfigurationReason);
  // On a line of its own the reason begins as a sentence does.
  reason[0] = reason[0].toUpper();
  return QString::fromUtf8(kReadErrorMessage) + QLatin1Char('\n') + reason;
}

}  // namespace pager
