#include "app/FileMessages.h"

#include <cerrno>

namespace pager {

namespace {

// What the system says of the errors a file operation meets in practice; the rest keep its
// English words.
struct ChineseReason {
  int error;
  const char* text;
};
constexpr ChineseReason kChineseReasons[] = {
    {ENOENT, "没有那个文件或目录"}, {EACCES, "权限不够"},
    {EPERM, "不允许的操作"},        {ENOSPC, "设备上没有空间"},
    {EDQUOT, "超出磁盘限额"},       {EROFS, "只读文件系统"},
    {EISDIR, "是一个目录"},         {ENOTDIR, "路径中有一部分不是目录"},
    {ENAMETOOLONG, "文件名过长"},   {ELOOP, "符号链接层数过多"},
    {EIO, "输入/输出错误"},
};
// The file layer's own reason: a special file where a file was to be written.
constexpr const char* kNotWritableKind = "not a regular file, a character device or a pipe";

QString chineseReason(const FileResult& result) {
  for (const ChineseReason& known : kChineseReasons)
    if (known.error == result.error) return QString::fromUtf8(known.text);
  if (result.error == 0 && result.reason == kNotWritableKind)
    return QString::fromUtf8("不是普通文件、字符设备或管道");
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
