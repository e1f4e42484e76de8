/*
 * Looks captions up in a JSON resource that is opened and parsed anew on each call; a missing
 * file, key or entry gives an empty list or string, not an error.
 */
#include "app/PageCaptions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pager {

namespace {

QJsonObject captions() {
  QFile file(QStringLiteral(":/captions.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

QStringList tabCaptions(std::uint8_t language) {
  const char* key = language == 0 ? "zh" : "en";
  QStringList result;
  for (const QJsonValue& tab : captions()["tabs"].toArray()) result << tab[key].toString();
  return result;
}

QString captionString(int id) { return captions()["strings"][QString::number(id)].toString(); }

}  // namespace pager
