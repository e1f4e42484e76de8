/*
 * Carries values between the settings and a page's controls, by bindings made from the page's
 * template. The constructor resolves the setting paths, picks how each bound control shows its
 * setting, links the radio buttons and fixes the two orders; attach then brings in the widgets and
 * their input rules, after which refresh fills the controls and store writes them back. Before
 * attach the bindings have no control, and refresh and store pass over them. Text bindings
 * remember what was shown and from which bytes, so an unedited text goes back as those bytes. The
 * template has to outlive the object, since the bindings point at its entries.
 */
#include "pages/SettingBindings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "pages/ControlValue.h"
#include "pages/DialogTemplate.h"
#include "pages/LimitedTextEdit.h"
#include "pages/SettingValidators.h"
#include "pages/TemplateBuilder.h"

namespace pager {

namespace {

// True for the integer alternatives of a field; a string or a head text is handled as text.
bool isNumber(const SettingField& field) {
  return !std::holds_alternative<std::string*>(field) && !std::holds_alternative<HeadText*>(field);
}

// A field that holds no integer reads as 0. The constructor gives the numeric kinds to integer
// fields only, so that branch is there to make the visit compile for all alternatives.
long long readNumber(const SettingField& field) {
  return std::visit(
      [](auto* value) -> long long {
        if constexpr (std::is_integral_v<std::remove_pointer_t<decltype(value)>>)
          return *value;
        else
          return 0;
      },
      field);
}

// Lists store "no selection" as -1, which a byte holds as 255.
void writeNumber(const SettingField& field, long long number) {
  std::visit(
      [number](auto* value) {
        using T = std::remove_pointer_t<decltype(value)>;
        // The cast narrows to the setting's own width: -1 becomes 255 in a std::uint8_t and stays
        // -1 in a std::int32_t. Other alternatives are left untouched.
        if constexpr (std::is_integral_v<T>) *value = static_cast<T>(number);
      },
      field);
}

// Ends the program through qFatal, so callers may go on as if the tested condition holds, as the
// constructor does when it dereferences the target.
[[noreturn]] void templateFault(const DialogTemplate& dialog, const ControlSpec& entry, const char* what) {
  qFatal("dialog template %d: control %d (setting \"%s\") %s", dialog.id, entry.id, qPrintable(entry.setting),
         what);
}

}  // namespace

SettingBindings::SettingBindings(const DialogTemplate& dialog, const SettingResolver& resolve,
                                 CodePage codePage)
    : codePage_(std::move(codePage)) {
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlSpec& entry = dialog.controls[i];
    // Controls without a setting, such as plain labels, get no binding. A binding's index
    // therefore counts template controls and can be larger than its place in bindings_.
    if (entry.setting.isEmpty()) continue;
    const std::optional<SettingTarget> target = resolve(entry.setting.toStdString());
    if (!target) templateFault(dialog, entry, "names no setting");
    const SettingField& field = target->field;
    // Stays empty unless the control's kind and the setting's type go together. A check box over a
    // 32-bit setting, for example, leaves it empty and ends in the fault below the switch.
    std::optional<Kind> kind;
    switch (entry.kind) {
      case ControlKind::list:
        if (std::holds_alternative<std::uint8_t*>(field) || std::holds_alternative<std::int32_t*>(field))
          kind = Kind::list;
        break;
      case ControlKind::check:
        if (std::holds_alternative<std::uint8_t*>(field)) kind = Kind::check;
        break;
      case ControlKind::radio:
        if (std::holds_alternative<std::uint8_t*>(field)) kind = Kind::radio;
        break;
      case ControlKind::edit:
        if (isNumber(field)) kind = Kind::decimal;
        if (std::holds_alternative<std::string*>(field)) kind = Kind::text;
        break;
      case ControlKind::hexEdit:
        if (std::holds_alternative<std::string*>(field)) kind = Kind::text;
        break;
      case ControlKind::multiLineEdit:
        if (std::holds_alternative<HeadText*>(field)) kind = Kind::headText;
        break;
      default:
        break;
    }
    if (!kind) templateFault(dialog, entry, "cannot be shown by a control of its kind");
    bindings_.push_back(Binding{.entry = &entry,
                                .index = i,
                                .kind = *kind,
                                .target = *target,
                                .control = nullptr,
                                .otherRadios = {},
                                .radioFallback = false,
                                .shownText = {},
                                .shownBytes = {}});
  }
  // Only now may pointers into bindings_ be taken: a push_back can move the elements, which would
  // leave the radio links and both orders pointing at freed memory. Nothing may be added to
  // bindings_ after this.
  linkRadios();
  refreshOrder_ = ordered(dialog, dialog.refreshOrder, false);
  storeOrder_ = ordered(dialog, dialog.storeOrder, true);
}

// Turns a list of control ids into the bindings in that order. Without a list the template order
// holds. An id that no binding carries stops the program, and with `everyOne` so does a binding
// the list leaves out, because store would then drop what the user entered there. The refresh
// order may leave controls out.
std::vector<SettingBindings::Binding*> SettingBindings::ordered(const DialogTemplate& dialog,
                                                                const std::vector<int>& ids, bool everyOne) {
  std::vector<Binding*> order;
  if (ids.empty()) {
    for (Binding& binding : bindings_) order.push_back(&binding);
    return order;
  }
  for (const int id : ids) {
    const auto found = std::find_if(bindings_.begin(), bindings_.end(),
                                    [id](const Binding& b) { return b.entry->id == id; });
    if (found == bindings_.end())
      qFatal("dialog template %d: control %d of an order edits no setting", dialog.id, id);
    // The order counts where two controls edit one setting: the one stored later decides its
    // value.
    order.push_back(&*found);
  }
  if (everyOne) {
    for (Binding& binding : bindings_) {
      if (std::find(order.begin(), order.end(), &binding) == order.end())
        templateFault(dialog, *binding.entry, "is missing from the store order");
    }
  }
  return order;
}

// Radio buttons belong together when their fields hold the same pointer, so grouping follows the
// setting and not the place in the dialog. The button with the highest template index becomes the
// fallback: of buttons at 4, 5 and 6 it is 6. A button alone on its setting is its own fallback,
// as none_of is true for an empty list.
void SettingBindings::linkRadios() {
  for (Binding& radio : bindings_) {
    if (radio.kind != Kind::radio) continue;
    for (const Binding& other : bindings_) {
      if (&other != &radio && other.kind == Kind::radio && other.target.field == radio.target.field)
        radio.otherRadios.push_back(&other);
    }
    radio.radioFallback = std::none_of(radio.otherRadios.begin(), radio.otherRadios.end(),
                                       [&radio](const Binding* other) { return other->index > radio.index; });
  }
}

void SettingBindings::attach(const ControlTable& controls, const InputHints& hints,
                             const TypedBytesLimit::KeptBytes& headTextKept) {
  for (Binding& binding : bindings_) {
    // The table holds one widget per template control, in template order, so the index recorded by
    // the constructor finds the right one. A table built from a shorter template makes at() throw.
    binding.control = controls.widgets().at(binding.index);
    if (auto* text = dynamic_cast<LimitedTextEdit*>(binding.control);
        text && binding.kind == Kind::headText) {
      // The same code page checks the typing here and converts the text in storedText, so what the
      // rule lets in can also be stored.
      text->setInsertionRule(TypedBytesLimit(codePage_, std::get<TextSpec>(binding.target.limit).maxBytes,
                                             headTextKept, hints, text));
      continue;
    }
    // Null for lists, check boxes and radio buttons, which need no input rule.
    auto* edit = qobject_cast<QLineEdit*>(binding.control);
    // A control the page made itself may bring its own rules.
    if (!edit || edit->validator()) continue;
    if (binding.kind == Kind::decimal) {
      // The edit is passed as the parent too, so the validator is deleted along with it.
      edit->setValidator(new DecimalValidator(std::get<NumberSpec>(binding.target.limit), hints, edit));
    } else if (binding.kind == Kind::text) {
      const TextSpec& spec = std::get<TextSpec>(binding.target.limit);
      // A fixed form sets its own length and characters, so it takes the place of the byte limit
      // and the digits rule.
      if (spec.form != FixedForm::none)
        edit->setValidator(new FixedFormValidator(spec.form, hints, edit));
      else
        edit->setValidator(
            new CodePageValidator(codePage_, spec.maxBytes, binding.entry->digitsOnly, hints, edit));
    }
  }
}

void SettingBindings::refresh() {
  for (Binding* binding : refreshOrder_)
    if (binding->control) refresh(*binding);
}

void SettingBindings::store() {
  // The reports cover one store only; without this, a text corrected since the last store would
  // still be listed.
  unstorable_.clear();
  for (Binding* binding : storeOrder_)
    if (binding->control) store(*binding);
}

void SettingBindings::refresh(Binding& binding) const {
  const SettingField& field = binding.target.field;
  switch (binding.kind) {
    case Kind::list:
      // The list position is the setting less the offset: with an offset of 1, a setting of 3
      // selects position 2. The store adds the offset back.
      setControlNumber(binding.control, static_cast<int>(readNumber(field) - binding.entry->offset));
      break;
    case Kind::check:
      // A nonzero setting shows as checked, so a 5 is stored as 1 by the next store.
      setControlNumber(binding.control, readNumber(field) != 0 ? 1 : 0);
      break;
    // Only ever checks a button, never unchecks one. With buttons for 0, 1 and 2 and a setting of
    // 7, the first two do nothing and the last, as fallback, is checked.
    case Kind::radio: {
      const long long value = readNumber(field);
      const bool others = std::any_of(binding.otherRadios.begin(), binding.otherRadios.end(),
                                      [value](const Binding* other) { return other->entry->value == value; });
      // Checking one radio button unchecks the others.
      if (value == binding.entry->value || (binding.radioFallback && !others))
        setControlNumber(binding.control, 1);
      break;
    }
    case Kind::decimal:
      setControlString(binding.control, QString::number(readNumber(field)));
      break;
    case Kind::text:
      showText(binding, *std::get<std::string*>(field), false);
      break;
    case Kind::headText: {
      const HeadText& slot = *std::get<HeadText*>(field);
      // A text that fills its slot has no zero behind it; find then gives end() and the whole slot
      // is the text.
      const auto end = std::find(slot.begin(), slot.end(), 0);
      showText(binding, std::string(slot.begin(), end), true);
      break;
    }
  }
}

void SettingBindings::store(Binding& binding) {
  const SettingField& field = binding.target.field;
  switch (binding.kind) {
    case Kind::list:
      writeNumber(field, controlNumber(binding.control) + binding.entry->offset);
      break;
    case Kind::check:
      writeNumber(field, controlNumber(binding.control));
      break;
    // An unchecked button writes nothing, so it cannot overwrite the value of the checked one,
    // whatever the order. If none is checked, the fallback writes its value, so the setting still
    // gets one of the group's values.
    case Kind::radio: {
      const bool othersChecked =
          std::any_of(binding.otherRadios.begin(), binding.otherRadios.end(),
                      [](const Binding* other) { return controlNumber(other->control) != 0; });
      if (controlNumber(binding.control) != 0 || (binding.radioFallback && !othersChecked))
        writeNumber(field, binding.entry->value);
      break;
    }
    case Kind::decimal: {
      bool ok = false;
      const long long number = controlString(binding.control).toLongLong(&ok);
      // An empty field does not convert and stores 0.
      writeNumber(field, ok ? number : 0);
      break;
    }
    case Kind::text:
      *std::get<std::string*>(field) =
          storedText(binding, std::get<TextSpec>(binding.target.limit).maxBytes, false);
      break;
    case Kind::headText: {
      HeadText& slot = *std::get<HeadText*>(field);
      const std::string bytes = storedText(binding, slot.size(), true);
      // Cleared before the copy, so that a text shorter than the former one leaves none of its
      // bytes behind. The copy stays inside the slot, because storedText was given the slot's size
      // as its limit.
      slot.fill(0);
      std::copy(bytes.begin(), bytes.end(), slot.begin());
      break;
    }
  }
}

void SettingBindings::showText(Binding& binding, const std::string& bytes, bool lineBreaksAsCrLf) const {
  // A text shows without the padding the image adds, so that its field takes characters up to
  // its limit; unchanged, it still stores its bytes with the padding.
  std::string_view typed = bytes;
  if (const char pad = std::get<TextSpec>(binding.target.limit).pad; pad != 0) {
    // With a space as pad, "AB  " has its last other character at 1 and shows as "AB". A text made
    // of padding alone finds none and shows empty.
    const std::size_t last = typed.find_last_not_of(pad);
    typed = last == std::string_view::npos ? std::string_view() : typed.substr(0, last + 1);
  }
  // Bytes that are no text in the code page still show, one character per byte, rather than not
  // at all.
  const TextConversion shown = codePage_.toUtf8(typed);
  QString text = shown.ok() ? QString::fromStdString(shown.text)
                            : QString::fromLatin1(typed.data(), static_cast<qsizetype>(typed.size()));
  if (lineBreaksAsCrLf) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  setControlString(binding.control, text);
  // What the control holds now, not what it was given: a multi-line edit turns U+00A0 into a
  // space and a lone CR or LF into its own line break, an edit may cut or alter a text. Compared
  // with the given text, such a text would look edited and lose its bytes when stored.
  binding.shownText = controlString(binding.control);
  // Kept with the padding, unlike what is shown.
  binding.shownBytes = bytes;
}

// Gives the bytes to store for a text control. Unedited text returns the bytes it was shown from;
// edited text is cut to what fits and converted to the code page, and a character that cannot be
// converted is added to unstorable_.
std::string SettingBindings::storedText(const Binding& binding, std::size_t maxBytes, bool lineBreaksAsCrLf) {
  QString text = controlString(binding.control);
  // Has to come before the line breaks are changed: shownText was read from the control and holds
  // them as the control gives them, so a converted text with a line break would never match.
  if (text == binding.shownText) return binding.shownBytes;
  if (lineBreaksAsCrLf) text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // The edits refuse what their setting cannot hold; a text set otherwise keeps the whole
  // characters that fit, up to the first one the code page cannot hold. That one is reported:
  // an edit of a text shown from other bytes may still hold some.
  const std::string utf8 = text.toStdString();
  const TextConversion fitted = codePage_.fitToBytes(utf8, maxBytes);
  if (!fitted.ok()) {
    // The fault offset counts UTF-8 bytes, so the cut is made in the UTF-8 text, and min keeps
    // substr from throwing. A character beyond U+FFFF is two QChars, a high surrogate first, and
    // both are needed to name it.
    const QString rest = QString::fromStdString(utf8.substr(std::min(fitted.faultOffset, utf8.size())));
    unstorable_.push_back(
        {binding.entry->setting, rest.left(!rest.isEmpty() && rest[0].isHighSurrogate() ? 2 : 1)});
  }
  return codePage_.fromUtf8(fitted.text).text;
}

}  // namespace pager
