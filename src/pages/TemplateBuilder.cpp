#include "pages/TemplateBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "pages/DialogUnits.h"

namespace pager {

namespace {

constexpr int kIconSize = 32;

// Upper-case edits show and keep what is typed in capitals.
class UpperCaseValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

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

QWidget* makeLabel(const ControlSpec& spec, QWidget* parent) {
  auto* label = new QLabel(spec.english, parent);
  label->setWordWrap(true);
  label->setAlignment(alignmentOf(spec.align));
  return label;
}

QWidget* makeIcon(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(programIcon().pixmap(kIconSize, kIconSize));
  return label;
}

QWidget* makeButton(const ControlSpec& spec, QWidget* parent) {
  auto* button = new QPushButton(spec.english, parent);
  button->setDefault(spec.isDefault);
  return button;
}

QWidget* makeGroupBox(const ControlSpec& spec, QWidget* parent) {
  // Only a frame with a title, drawn under the controls it surrounds, which are its siblings.
  auto* box = new QGroupBox(spec.english, parent);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

QWidget* makeEdit(const ControlSpec& spec, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  if (spec.textLimit > 0) edit->setMaxLength(spec.textLimit);
  if (spec.digitsOnly)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  else if (spec.upperCase)
    edit->setValidator(new UpperCaseValidator(edit));
  return edit;
}

QWidget* makeMultiLineEdit(QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setTabChangesFocus(true);
  return edit;
}

QWidget* makeList(const ControlSpec& spec, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->addItems(spec.items);
  list->setCurrentIndex(-1);  // a list starts without a selection, as the settings expect
  return list;
}

QWidget* makeProgress(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setTextVisible(false);
  bar->setValue(0);
  return bar;
}

QWidget* makeStandard(const ControlSpec& spec, QWidget* parent) {
  switch (spec.kind) {
    case ControlKind::button:
      return makeButton(spec, parent);
    case ControlKind::label:
      return makeLabel(spec, parent);
    case ControlKind::groupBox:
      return makeGroupBox(spec, parent);
    case ControlKind::edit:
      return makeEdit(spec, parent);
    case ControlKind::multiLineEdit:
      return makeMultiLineEdit(parent);
    case ControlKind::list:
      return makeList(spec, parent);
    case ControlKind::check:
      return new QCheckBox(spec.english, parent);
    case ControlKind::radio:
      return new QRadioButton(spec.english, parent);
    case ControlKind::progress:
      return makeProgress(parent);
    case ControlKind::icon:
      return makeIcon(parent);
    case ControlKind::dateTime:
      return new QDateTimeEdit(parent);
    case ControlKind::tab:
      break;
  }
  return new QWidget(parent);
}

// A drop-down list's rectangle includes its dropped-down part; the closed list is as high as the
// font makes it, and the rest tells how many items show when it opens.
void placeList(QComboBox* list, const QRect& rect) {
  const int closed = list->sizeHint().height();
  const int itemHeight = std::max(1, list->fontMetrics().height());
  list->setMaxVisibleItems(std::max(1, (rect.height() - closed) / itemHeight));
  list->setGeometry(rect.x(), rect.y(), rect.width(), closed);
}

void place(QWidget* control, const ControlSpec& spec, const QRect& rect) {
  if (auto* list = qobject_cast<QComboBox*>(control))
    placeList(list, rect);
  else if (spec.kind == ControlKind::icon)
    control->setGeometry(rect.x(), rect.y(), kIconSize, kIconSize);
  else
    control->setGeometry(rect);
}

void applyFlags(QWidget* control, const ControlSpec& spec) {
  if (spec.id >= 0) control->setObjectName(QString::number(spec.id));
  if (!spec.tabStop && control->focusPolicy() != Qt::NoFocus) control->setFocusPolicy(Qt::ClickFocus);
  control->setEnabled(!spec.disabled);
  // Hidden controls stay hidden: a child is shown with its parent unless it was hidden explicitly.
  if (spec.hidden) control->hide();
}

}  // namespace

void sizeToTemplate(QWidget* widget, const DialogTemplate& dialog) {
  const QFont font = dialogFont(dialog);
  widget->setFont(font);
  widget->resize(DialogUnits(font).toPixels(dialog.width, dialog.height));
}

void buildControls(QWidget* widget, const DialogTemplate& dialog, const ControlFactory& factory) {
  sizeToTemplate(widget, dialog);
  const DialogUnits units(widget->font());
  for (const ControlSpec& spec : dialog.controls) {
    QWidget* control = factory ? factory(spec, widget) : nullptr;
    if (!control) control = makeStandard(spec, widget);
    applyFlags(control, spec);
    place(control, spec, units.toPixels(spec.rect));
    if (spec.kind == ControlKind::groupBox) control->lower();
  }
}

QIcon programIcon() { return QIcon(QStringLiteral(":/icons/pagerprog.png")); }

void applyChineseCaptions(QWidget* widget, const DialogTemplate& dialog) {
  for (const ControlSpec& spec : dialog.controls) {
    if (spec.chinese.isEmpty() || spec.id < 0) continue;
    if (QWidget* control = controlById(widget, spec.id)) setControlText(control, spec.chinese);
  }
}

QWidget* controlById(const QWidget* widget, int id) {
  return widget->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void setControlText(QWidget* control, const QString& text) {
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(text);
  else if (auto* box = qobject_cast<QGroupBox*>(control))
    box->setTitle(text);
}

QString controlText(const QWidget* control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
  return {};
}

}  // namespace pager
