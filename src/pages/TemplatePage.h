#pragma once
// An editing page: a child form built from its dialog template, hosted by the main window's tab
// control. A page copies its controls into its setting group only when asked (storeSettings)
// and shows its group only when asked (refreshControls); its template names the setting each
// control edits, so the copying needs no code of the page's own.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pages/SettingBindings.h"
#include "pages/TemplateBuilder.h"

namespace pager {

struct ControlSpec;
struct DialogTemplate;

class TemplatePage : public QWidget {
 public:
  // A page whose controls only show what it holds may make them when it is first shown: the
  // ten key-set pages hold most of the window's controls, and most runs never look at them all.
  enum class Build { atOnce, whenFirstShown };

  // `settings` reaches into the group the page edits; `language` is the pager language the
  // settings held at start-up, which chooses the language of the page's captions and hints.
  TemplatePage(const DialogTemplate& dialog, Build build, const SettingResolver& settings,
               std::uint8_t language, QWidget* parent = nullptr);

  // What the page does once it is in place: make its controls (unless it waits until it is
  // shown), give them their captions and show its settings.
  void initDialog();

  // Controls into the page's setting group, and back: the bound controls, then what the page
  // adds (storePage, refreshPage). A page without its controls yet has nothing to copy: its
  // group is what it would show.
  void storeSettings();
  void refreshControls();

  bool hasControls() const { return built_; }
  // Makes the controls now if they are not there yet.
  void ensureControls();

  const DialogTemplate& pageTemplate() const { return *template_; }
  // The control numbered `id`, or nullptr (also before the controls are made).
  QWidget* control(int id) const { return controls_.byId(id); }
  template <class W>
  W* control(int id) const {
    return controls_.byId<W>(id);
  }
  // The control numbered `id`, which the page's own code needs as a W: a template without it, or
  // with another kind of control under that number, stops the program naming both, so that a
  // page never meets a null pointer.
  template <class W = QWidget>
  W& requiredControl(int id) const {
    return controls_.required<W>(id);
  }
  // The control that edits the setting at `path`, or nullptr.
  QWidget* controlEditing(const QString& path) const;
  // What the page calls that control (see FieldCaption.h); empty when there is none.
  QString fieldCaption(const QString& path) const;
  // The edited texts the last storeSettings could not take whole (see SettingBindings).
  const std::vector<SettingBindings::UnstorableText>& unstorableTexts() const {
    return bindings_.unstorableTexts();
  }

 protected:
  bool chineseCaptions() const { return language_ == 0; }
  const ControlTable& controls() const { return controls_; }

  // Hand-written parts of a page. controlsBuilt runs once the controls exist, before they first
  // show the settings; an override calls its base first. Handlers connected there should listen
  // to what the user does (QComboBox::activated, QAbstractButton::clicked), not to every change,
  // since refreshControls sets the controls too.
  virtual void controlsBuilt();
  // The widget of a control the builder does not make itself (see ControlFactory).
  virtual QWidget* makeControl(const ControlSpec&, QWidget*) { return nullptr; }
  virtual void storePage() {}
  // How many of the first bytes of a message-head text the pager keeps as written; the fields
  // of such texts take no more.
  virtual std::size_t headTextBytesKept(std::string_view bytes) const { return bytes.size(); }
  virtual void refreshPage() {}

  void showEvent(QShowEvent* event) override;
  // Enter ends here instead of reaching the main window, where it would mean EXIT.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The template's index of the control that edits `path`, once the controls are made.
  std::optional<std::size_t> indexEditing(const QString& path) const;

  const DialogTemplate* template_;
  Build build_;
  std::uint8_t language_;
  SettingBindings bindings_;
  ControlTable controls_;
  bool built_ = false;
};

}  // namespace pager
