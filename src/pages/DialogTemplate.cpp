#include "pages/DialogTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <mutex>

namespace pager {

namespace {

std::optional<ControlKind> kindFromName(const QString& name) {
  static const std::map<QString, ControlKind> kinds{
      {"button", ControlKind::button},
      {"label", ControlKind::label},
      {"group", ControlKind::groupBox},
      {"edit", ControlKind::edit},
      {"multiline", ControlKind::multiLineEdit},
      {"hex", ControlKind::hexEdit},
      {"list", ControlKind::list},
      {"check", ControlKind::check},
      {"radio", ControlKind::radio},
      {"progress", ControlKind::progress},
      {"tab", ControlKind::tab},
      {"icon", ControlKind::icon},
      {"datetime", ControlKind::dateTime},
  };
  const auto found = kinds.find(name);
  if (found == kinds.end()) return std::nullopt;
  return found->second;
}

TextAlign alignFromName(const QString& name) {
  if (name == "right") return TextAlign::right;
  if (name == "center") return TextAlign::center;
  return TextAlign::left;
}

std::optional<DialogRect> rectFrom(const QJsonValue& value) {
  const QJsonArray a = value.toArray();
  if (a.size() != 4) return std::nullopt;
  return DialogRect{a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()};
}

std::optional<ControlSpec> controlFrom(const QJsonObject& o) {
  const auto kind = kindFromName(o["kind"].toString());
  const auto rect = rectFrom(o["rect"]);
  if (!kind || !rect) return std::nullopt;
  ControlSpec c;
  c.id = o["id"].toInt(-1);
  c.kind = *kind;
  c.rect = *rect;
  c.english = o["en"].toString();
  c.chinese = o["zh"].toString();
  for (const QJsonValue& item : o["items"].toArray()) c.items << item.toString();
  c.setting = o["setting"].toString();
  c.value = o["value"].toInt(0);
  c.offset = o["offset"].toInt(0);
  c.textLimit = o["limit"].toInt(0);
  c.align = alignFromName(o["align"].toString());
  c.tabStop = o["tabStop"].toBool(false);
  c.hidden = o["hidden"].toBool(false);
  c.disabled = o["disabled"].toBool(false);
  c.digitsOnly = o["digitsOnly"].toBool(false);
  c.upperCase = o["upperCase"].toBool(false);
  c.isDefault = o["default"].toBool(false);
  return c;
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(const QByteArray& json) {
  const QJsonDocument doc = QJsonDocument::fromJson(json);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject root = doc.object();
  const QJsonArray size = root["size"].toArray();
  if (size.size() != 2) return std::nullopt;
  DialogTemplate t;
  t.id = root["id"].toInt();
  t.caption = root["caption"].toString();
  t.fontFamily = root["font"]["family"].toString();
  t.pointSize = root["font"]["pointSize"].toInt(9);
  t.width = size[0].toInt();
  t.height = size[1].toInt();
  for (const QJsonValue& value : root["controls"].toArray()) {
    auto control = controlFrom(value.toObject());
    if (!control) return std::nullopt;
    t.controls.push_back(std::move(*control));
  }
  for (const QJsonValue& id : root["refreshOrder"].toArray()) t.refreshOrder.push_back(id.toInt());
  for (const QJsonValue& id : root["storeOrder"].toArray()) t.storeOrder.push_back(id.toInt());
  return t;
}

const DialogTemplate& dialogTemplate(int id) {
  // Parsed once per run: the key-set template alone serves ten pages.
  static std::mutex mutex;
  static std::map<int, DialogTemplate> cache;
  const std::lock_guard lock(mutex);
  if (const auto found = cache.find(id); found != cache.end()) return found->second;
  QFile file(QStringLiteral(":/templates/%1.json").arg(id));
  std::optional<DialogTemplate> parsed;
  if (file.open(QIODevice::ReadOnly)) parsed = parseDialogTemplate(file.readAll());
  if (!parsed) qFatal("dialog template %d is missing or malformed", id);
  return cache.emplace(id, std::move(*parsed)).first->second;
}

}  // namespace pager
