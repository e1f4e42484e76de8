/*
 * Builds a dialog from template 100, making just the icon label itself and returning null for
 * other kinds of control, then gives button 1 its caption and lets it accept the dialog.
 */
#include "app/AboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "app/Captions.h"
#include "app/ProgramIcon.h"
#include "pages/DialogTemplate.h"
#include "pages/TemplateBuilder.h"

namespace pager {

AboutBox::AboutBox(bool chinese, QWidget* parent) : QDialog(parent) {
  const DialogTemplate& about = dialogTemplate(100);
  const ControlTable controls =
      buildControls(this, about, [](const ControlSpec& entry, QWidget* parent) -> QWidget* {
        if (entry.kind != ControlKind::icon) return nullptr;
        auto* icon = new QLabel(parent);
        icon->setPixmap(programIcon().pixmap(kIconSize, kIconSize));
        return icon;
      });
  setWindowTitle(about.caption);
  // Taken after the controls are built, the dialog's current size becomes its only size.
  setFixedSize(size());
  // The template's OK is in Chinese whatever the window's language.
  if (auto* ok = controls.byId<QPushButton>(1)) {
    ok->setText(windowText("buttonOk", chinese));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  }
}

}  // namespace pager
