#include "pages/SettingBindings.h"

#include "pages/ControlValue.h"
#include "pages/DialogTemplate.h"
#include "pages/TemplateBuilder.h"

namespace pager {

void SettingBindings::bindNumber(const QString& name, std::uint8_t& field) {
  bindings_[name] = {[&field] { return static_cast<int>(field); },
                     [&field](int value) { field = static_cast<std::uint8_t>(value); }};
}

void SettingBindings::bindNumber(const QString& name, std::int32_t& field) {
  bindings_[name] = {[&field] { return static_cast<int>(field); }, [&field](int value) { field = value; }};
}

void SettingBindings::bindText(const QString& name, std::string& field, std::size_t maxBytes) {
  Binding binding;
  binding.text = &field;
  binding.maxBytes = maxBytes;
  bindings_[name] = std::move(binding);
}

void SettingBindings::refresh(QWidget* page, const DialogTemplate& dialog) const {
  for (const ControlSpec& entry : dialog.controls) {
    const auto bound = bindings_.find(entry.setting);
    if (entry.setting.isEmpty() || bound == bindings_.end()) continue;
    if (QWidget* control = controlById(page, entry.id)) refreshControl(control, bound->second);
  }
}

void SettingBindings::store(const QWidget* page, const DialogTemplate& dialog) const {
  for (const ControlSpec& entry : dialog.controls) {
    const auto bound = bindings_.find(entry.setting);
    if (entry.setting.isEmpty() || bound == bindings_.end()) continue;
    if (const QWidget* control = controlById(page, entry.id)) storeControl(control, bound->second);
  }
}

void SettingBindings::refreshControl(QWidget* control, const Binding& binding) const {
  if (!binding.text) {
    setControlNumber(control, binding.number());
    return;
  }
  // Bytes that are no text in the code page still show, one character per byte, rather than not
  // at all.
  const TextConversion shown = codePage_.toUtf8(*binding.text);
  setControlString(control, shown.ok() ? QString::fromStdString(shown.text)
                                       : QString::fromLatin1(binding.text->data(),
                                                             static_cast<qsizetype>(binding.text->size())));
}

void SettingBindings::storeControl(const QWidget* control, const Binding& binding) const {
  if (!binding.text) {
    binding.setNumber(controlNumber(control));
    return;
  }
  const TextConversion fitted = codePage_.fitToBytes(controlString(control).toStdString(), binding.maxBytes);
  *binding.text = codePage_.fromUtf8(fitted.text).text;
}

}  // namespace pager
