#pragma once
// The SAVE and LOAD dialogs: the technician's older file dialogs, with their filter labels, a
// name box that starts at "*.sav", and the "sav" suffix added to a name typed without one. A
// name with a wildcard is a filter, as in those dialogs: the list shows the files it matches
// and the dialog stays open.

#include <QFileDialog>
#include <filesystem>

namespace pager {

class ImageFileDialog final : public QFileDialog {
 public:
  enum class Purpose { save, load };

  // Shows the dialog, modal, starting in `folder`; the image file chosen, or nothing when the
  // dialog was cancelled.
  static QString ask(QWidget* parent, Purpose purpose, const std::filesystem::path& folder);

  void accept() override;

 private:
  ImageFileDialog(QWidget* parent, Purpose purpose, const QString& folder);

  void showMatching(const QString& pattern);
  void keepFilterLabel();
  void showWholeColumns();

  QString filterLabel_;
};

}  // namespace pager
