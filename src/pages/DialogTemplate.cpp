/*
 * Reads dialog templates from JSON and refuses anything it does not fully understand.
 * dialogTemplate loads a built-in template and caches it; parseDialogTemplate does the parsing and
 * turns a TemplateError into a message. Between them, templateFrom and controlFrom read each
 * object through Fields, which checks types and remembers the keys asked for, so that
 * checkNoOthers can report the rest. Checks across controls, such as duplicate numbers and orders,
 * come after all the controls are read.
 */
#include "pages/DialogTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <map>
#include <mutex>

namespace pager {

namespace {

// The words a template may use for "kind". An editable kind added here must be added to isEditing
// too, or controlFrom refuses its setting.
const std::map<QString, ControlKind> kKinds{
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

// When "align" names none of these, the refusal lists them all; when it is absent, controlFrom
// falls back to left.
const std::map<QString, TextAlign> kAligns{
    {"left", TextAlign::left},
    {"right", TextAlign::right},
    {"center", TextAlign::center},
};

// The controls a user edits: each edits a setting, or says in its template that it edits none.
bool isEditing(ControlKind kind) {
  switch (kind) {
    case ControlKind::edit:
    case ControlKind::multiLineEdit:
    case ControlKind::hexEdit:
    case ControlKind::list:
    case ControlKind::check:
    case ControlKind::radio:
    case ControlKind::dateTime:
      return true;
    default:
      return false;
  }
}

// Thrown with what is wrong where; caught by parseDialogTemplate, which names the template.
struct TemplateError {
  // The object at fault, then the complaint; parseDialogTemplate joins them, as in: dialog
  // template 133: control 1030: "kind" is missing.
  QString where;
  QString what;
};

// Reads one JSON object, key by key: every key it holds is asked for once, with its type, and
// any key left over is a misspelling.
class Fields {
 public:
  Fields(const QJsonObject& object, QString where, QString noun)
      : object_(object), where_(std::move(where)), noun_(std::move(noun)) {}

  [[noreturn]] void fail(const QString& key, const QString& what) const {
    throw TemplateError{where_, QStringLiteral("\"%1\" %2").arg(key, what)};
  }

  // Does not mark the key as seen: a key that is only tested with has() is still reported by
  // checkNoOthers.
  bool has(const QString& key) const { return object_.contains(key); }

  QJsonValue value(const QString& key) {
    // Marked even when the object lacks it; an absent key then comes back as undefined, which the
    // typed readers below take as "not given".
    seen_.insert(key);
    return object_.value(key);
  }

  // Only an absent key gives nullopt. A key present as null goes on to integerOf and is refused.
  std::optional<int> integer(const QString& key) {
    if (!has(key)) {
      seen_.insert(key);
      return std::nullopt;
    }
    return integerOf(key, value(key));
  }
  int integer(const QString& key, int fallback) { return integer(key).value_or(fallback); }
  int requiredInteger(const QString& key) {
    if (!has(key)) fail(key, QStringLiteral("is missing"));
    return *integer(key);
  }

  int integerOf(const QString& key, const QJsonValue& v) const {
    double whole = 0;
    // JSON numbers arrive as doubles: 9.0 passes, 9.5 leaves a fraction of 0.5 and is refused. The
    // limit of 1e9 lies below the largest 32-bit int, 2147483647, so the cast cannot overflow.
    if (!v.isDouble() || std::modf(v.toDouble(), &whole) != 0.0 || std::abs(whole) > 1e9)
      fail(key, QStringLiteral("must be a whole number"));
    return static_cast<int>(whole);
  }

  QString string(const QString& key) {
    const QJsonValue v = value(key);
    if (v.isUndefined()) return {};
    if (!v.isString()) fail(key, QStringLiteral("must be a text"));
    return v.toString();
  }

  bool boolean(const QString& key) {
    const QJsonValue v = value(key);
    if (v.isUndefined()) return false;
    if (!v.isBool()) fail(key, QStringLiteral("must be true or false"));
    return v.toBool();
  }

  QJsonArray array(const QString& key) {
    const QJsonValue v = value(key);
    if (v.isUndefined()) return {};
    if (!v.isArray()) fail(key, QStringLiteral("must be a list"));
    return v.toArray();
  }

  // A negative count accepts a list of any length. An absent key counts as an empty list, so with
  // a count of 4 it is refused here.
  std::vector<int> integers(const QString& key, qsizetype count = -1) {
    const QJsonArray a = array(key);
    if (count >= 0 && a.size() != count)
      fail(key, QStringLiteral("must be a list of %1 whole numbers").arg(count));
    std::vector<int> result;
    for (const QJsonValue& v : a) result.push_back(integerOf(key, v));
    return result;
  }

  // Passing nullopt as the fallback makes the key required.
  template <class Enum>
  Enum oneOf(const QString& key, const std::map<QString, Enum>& names, std::optional<Enum> fallback) {
    const QJsonValue v = value(key);
    if (v.isUndefined() && fallback) return *fallback;
    if (v.isUndefined()) fail(key, QStringLiteral("is missing"));
    const auto found = names.find(v.toString());
    // toString gives an empty text for a value that is not one, so the type is tested as well as
    // the name.
    if (!v.isString() || found == names.end()) {
      QStringList known;
      for (const auto& [name, unused] : names) known << name;
      fail(key, QStringLiteral("must be one of %1").arg(known.join(QStringLiteral(", "))));
    }
    return found->second;
  }

  // Every key was asked for: nothing misspelt, nothing the program does not know.
  void checkNoOthers() const {
    // Has to run after the last read of the object, because a key not asked for yet would be taken
    // for a misspelling.
    for (const QString& key : object_.keys())
      if (!seen_.contains(key)) fail(key, QStringLiteral("is not a key of a %1").arg(noun_));
  }

 private:
  QJsonObject object_;
  QString where_;
  QString noun_;
  // Keys asked for so far, whether or not the object holds them.
  QSet<QString> seen_;
};

ControlSpec controlFrom(const QJsonValue& value, qsizetype position) {
  // Named by number, or by its place among the controls when it has none (or a broken one).
  const QString placed = QStringLiteral("control #%1").arg(position + 1);
  if (!value.isObject()) throw TemplateError{placed, QStringLiteral("is not an object")};
  const QJsonObject o = value.toObject();
  // For the third control, an id of 1030 gives "control 1030", an id that is not a number gives
  // "control #3", and no id gives "control #3 (unnumbered)".
  const QString where = o.value("id").isDouble() ? QStringLiteral("control %1").arg(o.value("id").toDouble())
                        : o.contains("id")       ? placed
                                                 : placed + QStringLiteral(" (unnumbered)");
  Fields f(o, where, QStringLiteral("control"));
  ControlSpec c;
  // Unnumbered controls all get -1, which templateFrom leaves out of its duplicate check.
  c.id = f.integer("id", -1);
  c.kind = f.oneOf<ControlKind>("kind", kKinds, std::nullopt);
  const std::vector<int> rect = f.integers("rect", 4);
  if (rect.empty()) f.fail("rect", QStringLiteral("is missing"));
  c.rect = DialogRect{rect[0], rect[1], rect[2], rect[3]};
  c.english = f.string("en");
  c.chinese = f.string("zh");
  for (const QJsonValue& item : f.array("items")) {
    if (!item.isString()) f.fail("items", QStringLiteral("must be a list of texts"));
    c.items << item.toString();
  }
  c.setting = f.string("setting");
  c.value = f.integer("value", 0);
  c.offset = f.integer("offset", 0);
  c.textLimit = f.integer("limit", 0);
  c.align = f.oneOf<TextAlign>("align", kAligns, TextAlign::left);
  c.tabStop = f.boolean("tabStop");
  c.hidden = f.boolean("hidden");
  c.disabled = f.boolean("disabled");
  c.digitsOnly = f.boolean("digitsOnly");
  c.upperCase = f.boolean("upperCase");
  c.isDefault = f.boolean("default");
  // Kept in a local, as it serves only the checks below, but it must be read before checkNoOthers
  // or the key would be refused as unknown.
  const bool unbound = f.boolean("unbound");
  f.checkNoOthers();
  // Together these tests leave an editing control exactly one of a setting and "unbound": a check
  // box with neither fails here, one with both fails next, and a label with a setting fails last.
  if (isEditing(c.kind) && c.setting.isEmpty() && !unbound)
    f.fail("setting",
           QStringLiteral("is missing: say \"unbound\": true for a control that edits no setting"));
  if (unbound && !c.setting.isEmpty()) f.fail("unbound", QStringLiteral("is given with a setting"));
  if (!c.setting.isEmpty() && !isEditing(c.kind))
    f.fail("setting", QStringLiteral("is given to a control nobody edits"));
  return c;
}

// An order names bound controls of the template, each once.
void checkOrder(const DialogTemplate& t, const QString& key, const std::vector<int>& order) {
  QSet<int> named;
  for (const int id : order) {
    const auto control =
        std::find_if(t.controls.begin(), t.controls.end(), [id](const ControlSpec& c) { return c.id == id; });
    // An unknown number and a control without a setting get the same message, since neither has
    // anything to refresh or store.
    if (control == t.controls.end() || control->setting.isEmpty())
      throw TemplateError{QStringLiteral("\"%1\"").arg(key),
                          QStringLiteral("names control %1, which edits no setting").arg(id)};
    if (named.contains(id))
      throw TemplateError{QStringLiteral("\"%1\"").arg(key),
                          QStringLiteral("names control %1 twice").arg(id)};
    named.insert(id);
  }
}

DialogTemplate templateFrom(const QJsonObject& root) {
  Fields f(root, QStringLiteral("the template"), QStringLiteral("template"));
  DialogTemplate t;
  t.id = f.requiredInteger("id");
  t.caption = f.string("caption");
  if (f.has("font")) {
    const QJsonValue font = f.value("font");
    if (!font.isObject()) f.fail("font", QStringLiteral("must be an object"));
    // The font gets a Fields of its own, so its keys are checked apart from the template's and
    // errors say "the font". A font without "pointSize" gets 9; without any font, the defaults of
    // DialogTemplate stand.
    Fields ff(font.toObject(), QStringLiteral("the font"), QStringLiteral("font"));
    t.fontFamily = ff.string("family");
    t.pointSize = ff.integer("pointSize", 9);
    ff.checkNoOthers();
  }
  const std::vector<int> size = f.integers("size", 2);
  if (size.empty()) f.fail("size", QStringLiteral("is missing"));
  t.width = size[0];
  t.height = size[1];
  const QJsonArray controls = f.array("controls");
  // The index goes along so that a control without a usable number can still be named in an error.
  for (qsizetype i = 0; i < controls.size(); ++i) t.controls.push_back(controlFrom(controls[i], i));
  // Pages that refresh and store in the same order give it once.
  if (f.has("order") && (f.has("refreshOrder") || f.has("storeOrder")))
    f.fail("order", QStringLiteral("is given with \"refreshOrder\" or \"storeOrder\""));
  // With "order" present the other two keys are known to be absent, so not asking for them cannot
  // upset checkNoOthers.
  t.refreshOrder = f.integers(f.has("order") ? "order" : "refreshOrder");
  t.storeOrder = f.has("order") ? t.refreshOrder : f.integers("storeOrder");
  f.checkNoOthers();
  QSet<int> ids;
  for (const ControlSpec& c : t.controls) {
    // Without this, two unnumbered labels would count as the same control given twice.
    if (c.id < 0) continue;
    if (ids.contains(c.id))
      throw TemplateError{QStringLiteral("control %1").arg(c.id), QStringLiteral("is given twice")};
    ids.insert(c.id);
  }
  // Needs the finished control list to look the numbers up. A bad entry that came from "order" is
  // reported under "refreshOrder", as that list is checked first.
  checkOrder(t, QStringLiteral("refreshOrder"), t.refreshOrder);
  checkOrder(t, QStringLiteral("storeOrder"), t.storeOrder);
  return t;
}

}  // namespace

// Returns nullopt on failure and, if `error` is not null, says why there; on success `error` is
// left untouched.
std::optional<DialogTemplate> parseDialogTemplate(const QByteArray& json, QString* error) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  // Found before the checks so that every refusal can use it. If parsing failed, the document is
  // empty and the general name is used.
  const QString name = [&] {
    const QJsonValue id = doc.object().value("id");
    return id.isDouble() ? QStringLiteral("dialog template %1").arg(id.toDouble())
                         : QStringLiteral("a dialog template");
  }();
  auto refuse = [&](const QString& why) -> std::optional<DialogTemplate> {
    if (error) *error = name + QStringLiteral(": ") + why;
    return std::nullopt;
  };
  if (parseError.error != QJsonParseError::NoError)
    return refuse(
        QStringLiteral("not JSON at byte %1: %2").arg(parseError.offset).arg(parseError.errorString()));
  if (!doc.isObject()) return refuse(QStringLiteral("not a JSON object"));
  try {
    return templateFrom(doc.object());
  } catch (const TemplateError& e) {
    return refuse(e.where + QStringLiteral(": ") + e.what);
  }
}

// The reference stays valid for the rest of the run: entries are never removed, and a std::map
// does not move its elements when it grows.
const DialogTemplate& dialogTemplate(int id) {
  // Parsed once per run: the key-set template alone serves ten pages.
  static std::mutex mutex;
  static std::map<int, DialogTemplate> cache;
  // Held through the parsing as well, so two threads asking for the same template cannot both load
  // it.
  const std::lock_guard lock(mutex);
  if (const auto found = cache.find(id); found != cache.end()) return found->second;
  QFile file(QStringLiteral(":/templates/%1.json").arg(id));
  // qFatal ends the program, so the lines below can count on an open file, a parsed template and a
  // matching number.
  if (!file.open(QIODevice::ReadOnly)) qFatal("dialog template %d is missing", id);
  QString error;
  std::optional<DialogTemplate> parsed = parseDialogTemplate(file.readAll(), &error);
  if (!parsed) qFatal("%s", qPrintable(error));
  // Catches a file stored under the wrong number, such as 133.json with an "id" of 131, before it
  // enters the cache.
  if (parsed->id != id) qFatal("dialog template %d says it is template %d", id, parsed->id);
  return cache.emplace(id, std::move(*parsed)).first->second;
}

}  // namespace pager
