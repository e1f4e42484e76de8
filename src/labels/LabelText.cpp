#include "labels/LabelText.h"

#include <QStringList>

namespace pager::labels {

std::string identityCode(const LogRecord& record) {
  return "PAGER;A=" + std::to_string(record.address[0]) + ";S=" + record.serialNumber +
         ";H=" + record.imageSha256;
}

const LabelCaptions& labelCaptions(LabelLanguage language) {
  static const LabelCaptions english{"Address", "Serial", "Pool", "Source", "Date"};
  static const LabelCaptions chinese{QStringLiteral("地址"), QStringLiteral("序列号"), QStringLiteral("号池"),
                                     QStringLiteral("来源"), QStringLiteral("日期")};
  return language == LabelLanguage::chinese ? chinese : english;
}

QFont labelFont(LabelLanguage language, int pixels, bool bold) {
  QFont font;
  font.setFamilies(language == LabelLanguage::chinese
                       ? QStringList{"Noto Sans CJK SC", "WenQuanYi Zen Hei", "DejaVu Sans"}
                       : QStringList{"DejaVu Sans", "Noto Sans CJK SC", "WenQuanYi Zen Hei"});
  font.setPixelSize(pixels);
  font.setStyleStrategy(QFont::PreferNoShaping);  // no ligature within a file name or pool
  font.setBold(bold);
  return font;
}

}  // namespace pager::labels
