#pragma once
// Answering the window's file dialogs as the technician does: the name typed into the dialog's
// name box, then Enter.

#include <QByteArray>
#include <QFileDialog>
#include <QString>

#include "AppTestSupport.h"

namespace pager::testing {

// What a file dialog showed, and the name it was given.
struct FileDialogAnswer {
  QString chosen;  // empty: cancel
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QString filterLabel;
  QString nameBox;
  QString suffix;
  QString folder;
  bool confirmsOverwrite = true;
};

FileDialogAnswer choosing(const QString& path);

// The name typed over what the dialog's name box holds, then Enter.
void typeFileName(QFileDialog& dialog, const QString& name);

// Answers a file dialog with `answer.chosen` and notes what it showed in `answer`; any other
// modal widget, such as a message box, goes on to `other`.
ModalWatcher::Answer answerFileDialog(FileDialogAnswer& answer, ModalWatcher::Answer other = closeModal);

// The whole file; empty if it cannot be read.
QByteArray fileBytes(const QString& path);

}  // namespace pager::testing
