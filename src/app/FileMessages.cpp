#include "app/FileMessages.h"

#include <cerrno>

namespace pager {

namespace {

// What the system says of the errors a file operation meets in practice; the rest keep its
// English words.
QString chineseReason(const FileResult& result) {
  switch (result.error) {
    case ENOENT:
      return QString::fromUtf8("没有那个文件或目录");
    case EACCES:
      return QString::fromUtf8("权限不够");
    case EPERM:
      return QString::fromUtf8("不允许的操作");
    case ENOSPC:
      return QString::fromUtf8("设备上没有空间");
    case EDQUOT:
      return QString::fromUtf8("超出磁盘限额");
    case EROFS:
      return QString::fromUtf8("只读文件系统");
    case EISDIR:
      return QString::fromUtf8("是一个目录");
    case ENOTDIR:
      return QString::fromUtf8("路径中有一部分不是目录");
    case ENAMETOOLONG:
      return QString::fromUtf8("文件名过长");
    case ELOOP:
      return QString::fromUtf8("符号链接层数过多");
    case EIO:
      return QString::fromUtf8("输入/输出错误");
    case 0:
      // The file layer's own reason: a special file where a file was to be written.
      if (result.reason == "not a regular file, a character device or a pipe")
        return QString::fromUtf8("不是普通文件、字符设备或管道");
      break;
    default:
      break;
  }
  return QString::fromStdString(result.reason);
}

}  // namespace

QString fileFailureText(const FileResult& result, bool chinese) {
  if (!chinese || result.action.empty()) return QString::fromStdString(result.message);
  const QString text = result.action == "write" ? QString::fromUtf8("无法写入文件“%1”：%2")
                                                : QString::fromUtf8("无法读取文件“%1”：%2");
  return text.arg(QString::fromStdString(result.path.string()), chineseReason(result));
}

QString loadRefusal(const ImageFileResult& result, bool chinese) {
  if (!result.wrongSize) return fileFailureText(result, chinese);
  if (!chinese) return QString::fromStdString(result.message);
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
