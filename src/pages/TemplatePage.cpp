/*
 * Makes a page's controls from its template at most once and moves values between them and the
 * page's settings. ensureControls is the one place that builds, reached from initDialog or from
 * the first show event. Until it has run, built_ is false, and storing, refreshing and lookups by
 * setting path return without touching a control.
 */
#include "pages/TemplatePage.h"

#include <QKeyEvent>
#include <algorithm>

#include "pages/DialogTemplate.h"
#include "pages/FieldCaption.h"

namespace pager {

TemplatePage::TemplatePage(const DialogTemplate& dialog, Build build, const SettingResolver& settings,
                           std::uint8_t language, QWidget* parent)
    : QWidget(parent), template_(&dialog), build_(build), language_(language), bindings_(dialog, settings) {
  sizeToTemplate(this, *template_);
}

void TemplatePage::ensureControls() {
  if (built_) return;
  controls_ = buildControls(this, *template_, [this](const ControlSpec& entry, QWidget* parent) {
    return makeControl(entry, parent);
  });
  // Children made while the page is showing (from its show event) do not show with it.
  if (isVisible()) {
    for (std::size_t i = 0; i < template_->controls.size(); ++i)
      controls_.widgets().at(i)->setVisible(!template_->controls[i].hidden);
  }
  // Set before the two calls below: refreshControls returns at once while it is false, and an
  // override of controlsBuilt could not find its controls by setting path.
  built_ = true;
  controlsBuilt();
  // A page built late shows what its group holds by now.
  refreshControls();
}

std::optional<std::size_t> TemplatePage::indexEditing(const QString& path) const {
  const std::vector<ControlSpec>& entries = template_->controls;
  // The first match wins where several controls edit one setting; an empty path would match the
  // first control without a setting.
  const auto found =
      std::find_if(entries.begin(), entries.end(), [&](const ControlSpec& c) { return c.setting == path; });
  if (found == entries.end() || !built_) return std::nullopt;
  return static_cast<std::size_t>(found - entries.begin());
}

QWidget* TemplatePage::controlEditing(const QString& path) const {
  const std::optional<std::size_t> index = indexEditing(path);
  return index ? controls_.widgets().at(*index) : nullptr;
}

QString TemplatePage::fieldCaption(const QString& path) const {
  const std::optional<std::size_t> index = indexEditing(path);
  return index ? pager::fieldCaption(*template_, controls_, *index) : QString();
}

void TemplatePage::controlsBuilt() {
  bindings_.attach(controls_, InputHints(chineseCaptions()),
                   [this](std::string_view bytes) { return headTextBytesKept(bytes); });
}

void TemplatePage::initDialog() {
  if (build_ == Build::atOnce) ensureControls();
}

// storePage runs after the bound controls are copied, so what it writes to the same setting
// stands.
void TemplatePage::storeSettings() {
  if (!built_) return;
  bindings_.store();
  storePage();
}

void TemplatePage::refreshControls() {
  if (!built_) return;
  bindings_.refresh();
  refreshPage();
}

void TemplatePage::showEvent(QShowEvent* event) {
  ensureControls();
  QWidget::showEvent(event);
}

void TemplatePage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

}  // namespace pager
