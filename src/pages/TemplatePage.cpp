#include "pages/TemplatePage.h"

#include <QKeyEvent>

#include "pages/DialogTemplate.h"
#include "pages/TemplateBuilder.h"

namespace pager {

TemplatePage::TemplatePage(int templateId, Build build, QWidget* parent)
    : TemplatePage(dialogTemplate(templateId), build, parent) {}

TemplatePage::TemplatePage(const DialogTemplate& dialog, Build build, QWidget* parent)
    : QWidget(parent), template_(&dialog), build_(build) {
  sizeToTemplate(this, *template_);
}

void TemplatePage::ensureControls() {
  if (built_) return;
  buildControls(this, *template_,
                [this](const ControlSpec& entry, QWidget* parent) { return makeControl(entry, parent); });
  built_ = true;
  controlsBuilt();
  // A page built late shows what its group holds by now.
  refreshControls();
}

void TemplatePage::initDialog() {
  if (build_ == Build::atOnce) ensureControls();
}

void TemplatePage::storeSettings() {
  if (!built_) return;
  bindings_.store(this, *template_);
  storePage();
}

void TemplatePage::refreshControls() {
  if (!built_) return;
  bindings_.refresh(this, *template_);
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
