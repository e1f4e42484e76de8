#include "FileDialogAnswer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace pager::testing {

namespace {

QLineEdit* nameBox(const QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

}  // namespace

FileDialogAnswer choosing(const QString& path) {
  FileDialogAnswer answer;
  answer.chosen = path;
  return answer;
}

// The keys go to the name box itself: the dialog may not be the active window yet when they are
// sent. Enter goes where the keyboard sends it, to the box or, once the name completer has
// opened its list, to that list, which closes at the first Enter and hands the next to the box.
void typeFileName(QFileDialog& dialog, const QString& name) {
  QApplication::setActiveWindow(&dialog);
  QLineEdit* box = nameBox(dialog);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, name);
  for (int enter = 0; enter < 2 && dialog.isVisible(); ++enter) {
    QWidget* list = QApplication::activePopupWidget();
    QTest::keyClick(list ? list : box, Qt::Key_Return);
  }
}

ModalWatcher::Answer answerFileDialog(FileDialogAnswer& answer, ModalWatcher::Answer other) {
  return [&answer, other](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      other(modal);
      return;
    }
    answer.mode = dialog->acceptMode();
    answer.filterLabel = dialog->findChild<QComboBox*>("fileTypeCombo")->currentText();
    answer.nameBox = nameBox(*dialog)->text();
    answer.suffix = dialog->defaultSuffix();
    answer.folder = dialog->directory().absolutePath();
    answer.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    if (answer.chosen.isEmpty()) {
      dialog->reject();
      return;
    }
    typeFileName(*dialog, answer.chosen);
  };
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace pager::testing
