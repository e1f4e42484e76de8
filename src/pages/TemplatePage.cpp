#include "pages/TemplatePage.h"

#include <QKeyEvent>

#include "pages/DialogTemplate.h"
#include "pages/TemplateBuilder.h"

namespace pager {

TemplatePage::TemplatePage(int templateId, QWidget* parent)
    : QWidget(parent), template_(&dialogTemplate(templateId)) {
  buildControls(this, *template_);
}

void TemplatePage::initDialog() { refreshControls(); }

void TemplatePage::storeSettings() { bindings_.store(this, *template_); }

void TemplatePage::refreshControls() { bindings_.refresh(this, *template_); }

void TemplatePage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

}  // namespace pager
