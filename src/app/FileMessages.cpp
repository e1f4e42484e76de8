#include "app/FileMessages.h"

#include <cerrno>

#include "app/Captions.h"

namespace pager {

namespace {

// What the system says of the errors a file operation meets in practice; the rest keep its
// English words.
struct ChineseReason {
  int error;
  const char* key;
};
constexpr ChineseReason kChineseReasons[] = {
    {ENOENT, "ENOENT"}, {EACCES, "EACCES"},   {EPERM, "EPERM"},
    {ENOSPC, "ENOSPC"}, {EDQUOT, "EDQUOT"},   {EROFS, "EROFS"},
    {EISDIR, "EISDIR"}, {ENOTDIR, "ENOTDIR"}, {ENAMETOOLONG, "ENAMETOOLONG"},
    {ELOOP, "ELOOP"},   {EIO, "EIO"},
};
// The file layer's own reason: a special file where a file was to be written.
constexpr const char* kNotWritableKind = "not a regular file, a character device or a pipe";

QString chineseReason(const FileResult& result) {
  for (const ChineseReason& known : kChineseReasons)
    if (known.error == result.error) return chineseText(known.key);
  if (result.error == 0 && result.reason == kNotWritableKind) return chineseText("notWritableKind");
  if (result.error == 0 && result.reason == kNotARegularFile) return chineseText("notARegularFile");
  if (result.error == 0 && result.reason == kPipeWithoutReader) return chineseText("pipeWithoutReader");
  return QString::fromStdString(result.reason);
}

}  // namespace

QString fileFailureText(const FileResult& result, bool chinese) {
  if (!chinese || result.action.empty()) return QString::fromStdString(result.message);
  const QString text = chineseText(result.action == "write" ? "cannotWriteFile" : "cannotReadFile");
  return text.arg(QString::fromStdString(result.path.string()), chineseReason(result));
}

QString loadRefusal(const ImageFileResult& result, bool chinese) {
  if (!result.wrongSize) return fileFailureText(result, chinese);
  if (!chinese) return QString::fromStdString(result.message);
  const WrongImageSize& size = *result.wrongSize;
  const QString file = QString::fromStdString(size.file.string());
  // A file that was not read to its end is only known to be longer than an image.
  const QString text = chineseText(size.known ? "notAnImage" : "longerThanAnImage");
  // One pass, so that a "%2" in the file's name stays as it is.
  return text.arg(file, QString::number(size.known ? size.bytes : kImageSize), QString::number(kImageSize));
}

QString foreignImageQuestion(const QString& path, bool chinese) {
  return windowText("foreignImage", chinese).arg(path);
}

}  // namespace pager
