#pragma once
// An editing page: a child form built from its dialog template, hosted by the main window's tab
// control. A page copies its controls into its setting group only when asked (storeSettings)
// and shows its group only when asked (refreshControls).

#include <QWidget>

#include "pages/SettingBindings.h"

namespace pager {

struct DialogTemplate;

class TemplatePage : public QWidget {
 public:
  explicit TemplatePage(int templateId, QWidget* parent = nullptr);

  // What the page does once its controls exist: show its settings (and, on the settings
  // pages, its captions first).
  virtual void initDialog();

  // Controls into the page's setting group, and back. What the bindings cover happens here; a
  // page adds the behaviours of its own.
  virtual void storeSettings();
  virtual void refreshControls();

  // Whether the main window's function keys (F2, F3, F4, F6) work while the focus is in here.
  virtual bool passesFunctionKeys() const = 0;

  const DialogTemplate& pageTemplate() const { return *template_; }

 protected:
  SettingBindings& bindings() { return bindings_; }

  // Enter ends here instead of reaching the main window, where it would mean EXIT.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const DialogTemplate* template_;
  SettingBindings bindings_;
};

}  // namespace pager
