#pragma once
// A dialog template as data: the size, font and controls of one dialog resource, read from the
// application's resources. Rectangles are in dialog units; TemplateBuilder turns them into widgets.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QByteArray;

namespace pager {

enum class ControlKind {
  button,
  label,
  groupBox,
  edit,
  multiLineEdit,
  hexEdit,  // the ID field of the key-set pages (HexIdField)
  list,     // drop-down list without an edit field
  check,
  radio,
  progress,
  tab,
  icon,
  dateTime,
};

struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

enum class TextAlign { left, right, center };

struct ControlSpec {
  int id = -1;  // control number; -1 for the unnumbered statics
  ControlKind kind = ControlKind::label;
  DialogRect rect;
  QString english;
  QString chinese;  // empty: the English text is kept for every language
  QStringList items;
  QString setting;    // path of the setting the control edits (see SettingPath.h); empty for none
  int value = 0;      // a radio button: the value of the setting it stands for
  int offset = 0;     // a list: the setting is the position plus this
  int textLimit = 0;  // characters; 0 means no limit
  TextAlign align = TextAlign::left;
  bool tabStop = false;
  bool hidden = false;
  bool disabled = false;
  bool digitsOnly = false;
  bool upperCase = false;
  bool isDefault = false;
};

struct DialogTemplate {
  int id = 0;
  QString caption;
  QString fontFamily;
  int pointSize = 9;
  int width = 0;  // dialog units
  int height = 0;
  std::vector<ControlSpec> controls;  // in keyboard order
  // Control numbers of the controls that show and store settings, in the order the page copies
  // them; empty: every bound control, in template order. A bound control missing from the
  // refresh order keeps what the user gave it. A template whose two orders are the same gives
  // it once, as "order".
  std::vector<int> refreshOrder;
  std::vector<int> storeOrder;
};

// Parses the JSON form of a template. Nothing is taken on trust: a key the program does not know,
// a value of the wrong type, an unknown kind or alignment, a control number given twice, an
// editing control that edits no setting without saying "unbound": true, or an order naming a
// control that edits nothing makes it nullopt, with `error` (when given) naming the template,
// the control and the key.
std::optional<DialogTemplate> parseDialogTemplate(const QByteArray& json, QString* error = nullptr);

// Template `id` from the application's resources (":/templates/<id>.json"). The templates are
// part of the program, so a missing or broken one is a build fault: this stops the program with
// what parseDialogTemplate found.
const DialogTemplate& dialogTemplate(int id);

}  // namespace pager
