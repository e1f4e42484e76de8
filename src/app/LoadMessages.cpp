#include "app/LoadMessages.h"

namespace pager {

QString loadRefusal(const ImageFileResult& result, bool chinese) {
  if (!chinese || !result.wrongSize) return QString::fromStdString(result.message);
  const WrongImageSize& size = *result.wrongSize;
  const QString file = QString::fromStdString(size.file.string());
  // A file that was not read to its end is only known to be longer than an image.
  const QString text = size.known ? QString::fromUtf8("文件“%1”有%2字节，不是寻呼机映像（%3字节）。")
                                  : QString::fromUtf8("文件“%1”超过%2字节，不是寻呼机映像（%3字节）。");
  // One pass, so that a "%2" in the file's name stays as it is.
  return text.arg(file, QString::number(size.known ? size.bytes : kImageSize), QString::number(kImageSize));
}

QString foreignImageQuestion(const QString& path, bool chinese) {
  return (chinese
              ? QString::fromUtf8("文件“%1”不以SUN9开头，可能不是寻呼机映像。\n仍要打开吗？")
              : QStringLiteral("%1 does not begin with SUN9, as every pager image does.\nLoad it anyway?"))
      .arg(path);
}

}  // namespace pager
