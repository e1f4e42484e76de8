#pragma once
// The settings a page's controls edit, reached by the names the template gives in their
// "setting" fields. Plain lists, check boxes and text fields need no code of their own: the page
// binds each name to its field once, and refresh/store walk the template and copy every bound
// control one way or the other, in template order.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "image/CodePage.h"

class QWidget;

namespace pager {

struct DialogTemplate;

class SettingBindings {
 public:
  explicit SettingBindings(CodePage codePage = {}) : codePage_(std::move(codePage)) {}

  // A list position or a check state. A list without a selection is stored as -1, which a byte
  // field holds as 255.
  void bindNumber(const QString& name, std::uint8_t& field);
  void bindNumber(const QString& name, std::int32_t& field);
  // Code-page bytes, at most `maxBytes` of them.
  void bindText(const QString& name, std::string& field, std::size_t maxBytes);

  // Settings into the controls.
  void refresh(QWidget* page, const DialogTemplate& dialog) const;
  // Controls into the settings. A text longer than its field keeps the whole characters that
  // fit; a character the code page cannot hold ends the text there.
  void store(const QWidget* page, const DialogTemplate& dialog) const;

 private:
  struct Binding {
    std::function<int()> number;
    std::function<void(int)> setNumber;
    std::string* text = nullptr;
    std::size_t maxBytes = 0;
  };

  void refreshControl(QWidget* control, const Binding& binding) const;
  void storeControl(const QWidget* control, const Binding& binding) const;

  CodePage codePage_;
  std::map<QString, Binding> bindings_;
};

}  // namespace pager
