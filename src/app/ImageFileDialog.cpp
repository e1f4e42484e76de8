#include "app/ImageFileDialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <algorithm>

namespace pager {

namespace {

// Exactly as the technician's older tools label them, trailing spaces included.
const QString kSaveFilter = QStringLiteral("Save Eeprom Data Files(*.sav)  ");
const QString kOpenFilter = QStringLiteral("Open Eeprom data Files(*.sav) ");
const QString kImagePattern = QStringLiteral("*.sav");
// Wide enough for a name beside the size, type and date columns.
constexpr int kWidth = 800;
constexpr int kHeight = 460;

bool isPattern(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) ||
         name.contains(QLatin1Char('['));
}

}  // namespace

ImageFileDialog::ImageFileDialog(QWidget* parent, Purpose purpose, const QString& folder)
    : QFileDialog(parent, QString(), folder),
      filterLabel_(purpose == Purpose::save ? kSaveFilter : kOpenFilter) {
  setOption(QFileDialog::DontUseNativeDialog);
  setAcceptMode(purpose == Purpose::save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::AnyFile);
  if (purpose == Purpose::save) setOption(QFileDialog::DontConfirmOverwrite);
  setDefaultSuffix(QStringLiteral("sav"));
  setNameFilter(filterLabel_);
  keepFilterLabel();
  selectFile(kImagePattern);
  showWholeColumns();
}

QString ImageFileDialog::ask(QWidget* parent, Purpose purpose, const std::filesystem::path& folder) {
  ImageFileDialog dialog(parent, purpose, QString::fromStdString(folder.string()));
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void ImageFileDialog::accept() {
  const QString typed = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().trimmed();
  if (isPattern(typed)) {
    showMatching(typed);
    return;
  }
  QFileDialog::accept();
}

void ImageFileDialog::showMatching(const QString& typed) {
  // A pattern with a folder in front lists that folder.
  const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0) {
    const QString folder = typed.left(slash + 1);
    setDirectory(QDir(directory()).absoluteFilePath(folder));
  }
  const QString pattern = typed.mid(slash + 1);
  QStringList filters{filterLabel_};
  if (pattern != kImagePattern) filters << pattern;
  setNameFilters(filters);
  keepFilterLabel();
  selectNameFilter(filters.last());
}

// The list's size, type and date columns take what their texts need, in any language, and the
// name the rest: nothing is cut to "23....KiB".
void ImageFileDialog::showWholeColumns() {
  auto* list = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list) return;
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  resize(std::max(width(), kWidth), std::max(height(), kHeight));
}

// QFileDialog tidies the spaces out of a filter's label; put the label back as written.
void ImageFileDialog::keepFilterLabel() {
  if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    types->setItemText(0, filterLabel_);
}

}  // namespace pager
