#include "pages/TemplateBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "pages/DialogUnits.h"
#include "pages/HexIdField.h"
#include "pages/LimitedTextEdit.h"
#include "pages/SettingValidators.h"

namespace pager {

namespace {

// Text starts at the top of its rectangle, where a QLabel would center it vertically by default.
Qt::Alignment alignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::right:
      return Qt::AlignRight | Qt::AlignTop;
    case TextAlign::center:
      return Qt::AlignHCenter | Qt::AlignTop;
    case TextAlign::left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

QWidget* makeLabel(const ControlSpec& entry, QWidget* parent) {
  auto* label = new QLabel(entry.english, parent);
  label->setWordWrap(true);
  label->setAlignment(alignmentOf(entry.align));
  return label;
}

QWidget* makeButton(const ControlSpec& entry, QWidget* parent) {
  auto* button = new QPushButton(entry.english, parent);
  button->setDefault(entry.isDefault);
  return button;
}

QWidget* makeGroupBox(const ControlSpec& entry, QWidget* parent) {
  // Only a frame with a title, drawn under the controls it surrounds, which are its siblings.
  auto* box = new QGroupBox(entry.english, parent);
  // Clicks pass through the frame to what lies beneath it.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

QWidget* makeEdit(const ControlSpec& entry, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // A limit of 0 or less means none is set, and QLineEdit keeps its default.
  if (entry.textLimit > 0) edit->setMaxLength(entry.textLimit);
  // An edit bound to a setting takes its input rules from the setting (SettingBindings).
  if (!entry.setting.isEmpty()) return edit;
  if (entry.digitsOnly)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  else if (entry.upperCase)
    edit->setValidator(new UpperCaseValidator(edit));
  return edit;
}

QWidget* makeMultiLineEdit(QWidget* parent) {
  // Of this class so that SettingBindings can give it an insertion rule later; it finds the edit
  // by that type.
  auto* edit = new LimitedTextEdit(parent);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next control, as in a single-line edit, instead of entering a tab
  // character.
  edit->setTabChangesFocus(true);
  return edit;
}

QWidget* makeList(const ControlSpec& entry, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->addItems(entry.items);
  // Has to follow addItems, because adding items to an empty QComboBox selects the first one.
  list->setCurrentIndex(-1);  // a list starts without a selection, as the settings expect
  return list;
}

QWidget* makeProgress(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setTextVisible(false);
  bar->setValue(0);
  return bar;
}

QWidget* makeStandard(const ControlSpec& entry, QWidget* parent) {
  switch (entry.kind) {
    case ControlKind::button:
      return makeButton(entry, parent);
    case ControlKind::label:
      return makeLabel(entry, parent);
    case ControlKind::groupBox:
      return makeGroupBox(entry, parent);
    case ControlKind::edit:
      return makeEdit(entry, parent);
    case ControlKind::multiLineEdit:
      return makeMultiLineEdit(parent);
    case ControlKind::hexEdit:
      return new HexIdField(parent);
    case ControlKind::list:
      return makeList(entry, parent);
    case ControlKind::check:
      return new QCheckBox(entry.english, parent);
    case ControlKind::radio:
      return new QRadioButton(entry.english, parent);
    case ControlKind::progress:
      return makeProgress(parent);
    case ControlKind::dateTime:
      return new QDateTimeEdit(parent);
    case ControlKind::icon:
    case ControlKind::tab:
      break;  // made by the dialog that owns them
  }
  // An empty widget holds the place, so that the table keeps one widget per entry.
  return new QWidget(parent);
}

// The width the closed list leaves for the text of its selected item.
int textRoom(const QComboBox* list, int width) {
  QStyleOptionComboBox option;
  option.initFrom(list);
  option.rect = QRect(0, 0, width, list->sizeHint().height());
  option.frame = true;
  constexpr int kTextMargin = 4;
  return list->style()
             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
             .width() -
         kTextMargin;
}

// A list too narrow for its longest item in the dialog font shows it whole in a smaller one.
void fitListFont(QComboBox* list, int width) {
  constexpr int kSmallestPointSize = 6;
  // `widest` sees this copy by reference, so each turn of the loop measures with the reduced size,
  // while textRoom goes by the list, which is why the font is set on both. The loop ends when the
  // longest item fits or the size is down to 6. A font set in pixels has a point size of -1 and is
  // left as it is.
  QFont font = list->font();
  const auto widest = [&] {
    int widest = 0;
    const QFontMetrics metrics(font);
    for (int i = 0; i < list->count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(list->itemText(i)));
    return widest;
  };
  while (widest() > textRoom(list, width) && font.pointSize() > kSmallestPointSize) {
    font.setPointSize(font.pointSize() - 1);
    list->setFont(font);
  }
}

// The templates leave a closed list the height of an edit field above the caption under it; this
// style's lists are taller than that, and a caption against a list's bottom edge reads as
// hidden under it (Chinese glyphs fill their line to the top).
constexpr int kClosedListHeight = 13;  // dialog units

// A drop-down list's rectangle includes its dropped-down part; the closed list is as high as the
// font makes it, at most kClosedListHeight, and the rest tells how many items show when it opens.
void placeList(QComboBox* list, const QRect& rect, const DialogUnits& units) {
  fitListFont(list, rect.width());
  const int closed = std::min(list->sizeHint().height(), units.toPixels(0, kClosedListHeight).height());
  const int itemHeight = std::max(1, list->fontMetrics().height());
  list->setMaxVisibleItems(std::max(1, (rect.height() - closed) / itemHeight));
  list->setGeometry(rect.x(), rect.y(), rect.width(), closed);
}

void place(QWidget* control, const ControlSpec& entry, const DialogUnits& units) {
  const QRect rect = units.toPixels(entry.rect);
  if (auto* list = qobject_cast<QComboBox*>(control))
    placeList(list, rect, units);
  else if (entry.kind == ControlKind::icon)
    control->setGeometry(rect.x(), rect.y(), kIconSize, kIconSize);
  else
    control->setGeometry(rect);
}

void applyFlags(QWidget* control, const ControlSpec& entry) {
  if (entry.id >= 0) control->setObjectName(QString::number(entry.id));
  // Without a tab stop the control can still be focused by a click. Controls that take no focus,
  // such as the group boxes, must not gain it here.
  if (!entry.tabStop && control->focusPolicy() != Qt::NoFocus) control->setFocusPolicy(Qt::ClickFocus);
  control->setEnabled(!entry.disabled);
  // Hidden controls stay hidden: a child is shown with its parent unless it was hidden explicitly.
  if (entry.hidden) control->hide();
}

}  // namespace

void sizeToTemplate(QWidget* widget, const DialogTemplate& dialog) {
  const QFont font = dialogFont(dialog);
  // The font comes first because the size is given in dialog units, which are worked out from it.
  widget->setFont(font);
  widget->resize(DialogUnits(font).toPixels(dialog.width, dialog.height));
}

void ControlTable::add(const ControlSpec& entry, QWidget* control) {
  widgets_.push_back(control);
  // emplace keeps the first control if a number occurs twice; the later one is reached only by its
  // index. A negative id means the control has no number.
  if (entry.id >= 0) numbered_.emplace(entry.id, control);
}

void ControlTable::lacks(int id) const {
  qFatal("dialog template %d lacks control %d, or has another kind of control under its number", templateId_,
         id);
}

// Null if the template has no control of this number, so the caller has to test the result.
QWidget* ControlTable::byId(int id) const {
  const auto found = numbered_.find(id);
  return found == numbered_.end() ? nullptr : found->second;
}

ControlTable buildControls(QWidget* widget, const DialogTemplate& dialog, const ControlFactory& factory) {
  sizeToTemplate(widget, dialog);
  const DialogUnits units(widget->font());
  ControlTable table(dialog.id);
  for (const ControlSpec& entry : dialog.controls) {
    QWidget* control = factory ? factory(entry, widget) : nullptr;
    if (!control) control = makeStandard(entry, widget);
    applyFlags(control, entry);
    place(control, entry, units);
    if (entry.kind == ControlKind::groupBox) control->lower();
    table.add(entry, control);
  }
  return table;
}

void applyChineseCaptions(const ControlTable& controls, const DialogTemplate& dialog) {
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlSpec& entry = dialog.controls[i];
    // An entry without a Chinese caption keeps its English one.
    if (!entry.chinese.isEmpty()) setControlText(controls.widgets().at(i), entry.chinese);
  }
}

// Push buttons, check boxes and radio buttons are all QAbstractButtons. A control that carries no
// caption, such as an edit, is left alone, so its contents are not overwritten.
void setControlText(QWidget* control, const QString& text) {
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(text);
  else if (auto* box = qobject_cast<QGroupBox*>(control))
    box->setTitle(text);
}

// The reverse of setControlText, over the same three classes; other controls give an empty string.
QString controlText(const QWidget* control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
  return {};
}

}  // namespace pager
