#pragma once
// The SAVE and LOAD dialogs: the technician's older file dialogs, with their filter labels, a
// name box that starts at "*.sav", and the "sav" suffix added to a name typed without one. A
// name with a wildcard is a filter, as in those dialogs: the list shows the files it matches
// and the dialog stays open.

#include <QFileDialog>

namespace pager {

class ImageFileDialog final : public QFileDialog {
 public:
  enum class Purpose { save, load };
  ImageFileDialog(QWidget* parent, Purpose purpose, const QString& folder);

  // The image file chosen: empty when the dialog was cancelled.
  QString chosenPath() const;

  void accept() override;

 private:
  void showMatching(const QString& pattern);
  void keepFilterLabel();

  QString filterLabel_;
};

}  // namespace pager
