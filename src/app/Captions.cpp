#include "app/Captions.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace pager {

namespace {

const QJsonObject& captions() {
  static const QJsonObject parsed = [] {
    QFile file(QStringLiteral(":/captions.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("the window's captions are missing");
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) qFatal("the window's captions are malformed");
    return document.object();
  }();
  return parsed;
}

QString bilingual(const char* section, std::string_view key, bool chinese) {
  const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  const QJsonValue text = captions()[QLatin1String(section)][name][QLatin1String(chinese ? "zh" : "en")];
  if (!text.isString()) qFatal("the window's captions lack %s \"%s\"", section, qPrintable(name));
  return text.toString();
}

}  // namespace

QString tabCaption(std::string_view key, bool chinese) { return bilingual("tabs", key, chinese); }

QString captionString(int id) { return captions()["strings"][QString::number(id)].toString(); }

QString windowText(std::string_view key, bool chinese) { return bilingual("texts", key, chinese); }

}  // namespace pager
