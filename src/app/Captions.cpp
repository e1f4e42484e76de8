/*
 * Looks up the window's texts in one JSON resource, parsed on first use and shared by all lookups.
 * Tab captions, window texts and Chinese texts go through caption(), which ends the program when
 * an entry is not a string; numbered strings bypass it and come back empty instead.
 */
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

QString caption(const QJsonValue& text, const char* section, std::string_view key) {
  // A missing section, key or language gives an undefined value, not an error, so this one test
  // catches them all. The length is passed because a string_view need not end in a null.
  if (!text.isString())
    qFatal("the window's captions lack %s \"%.*s\"", section, static_cast<int>(key.size()), key.data());
  return text.toString();
}

QString keyName(std::string_view key) {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString bilingual(const char* section, std::string_view key, bool chinese) {
  return caption(captions()[QLatin1String(section)][keyName(key)][QLatin1String(chinese ? "zh" : "en")],
                 section, key);
}

}  // namespace

QString tabCaption(std::string_view key, bool chinese) { return bilingual("tabs", key, chinese); }

QString captionString(int id) { return captions()["strings"][QString::number(id)].toString(); }

QString windowText(std::string_view key, bool chinese) { return bilingual("texts", key, chinese); }

QString chineseText(std::string_view key) {
  return caption(captions()["chinese"][keyName(key)], "chinese", key);
}

}  // namespace pager
