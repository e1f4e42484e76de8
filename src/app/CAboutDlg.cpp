/*
 * Builds the dialog from template 100, with every control left to buildControls, fixes its size
 * and lets control 1, if present, accept it.
 */
#include "app/CAboutDlg.h"

#include <QPushButton>

#include "pages/DialogTemplate.h"
#include "pages/TemplateBuilder.h"

namespace pager {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  const DialogTemplate& about = dialogTemplate(100);
  buildControls(this, about);
  setWindowTitle(about.caption);
  setFixedSize(size());
  if (auto* ok = controlById<QPushButton>(this, 1))
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pager
