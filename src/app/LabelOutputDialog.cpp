/*
 * Builds a form with a file or a printer as the target, and turns its state into a LabelOutput
 * once it is accepted. Two radio buttons decide which target counts and which of the two inputs is
 * enabled. Accepting with a file name that fileTarget does not recognise keeps the dialog open and
 * shows the problem below the inputs. ask() runs the whole sequence and reads the form only after
 * acceptance.
 */
#include "app/LabelOutputDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "app/Captions.h"

namespace pager {

LabelOutputDialog::LabelOutputDialog(Content content, std::filesystem::path folder, bool chinese,
                                     QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), chinese_(chinese) {
  // The button's caption without its letter: "Labels…", "标签…".
  static const QRegularExpression letter(QStringLiteral("\\(&.\\)|&"));
  // Takes out the shortcut mark in either form: "(&L)" goes as a whole, while from "&Labels" only
  // the "&" goes.
  setWindowTitle(text(content == Content::labels ? "logLabels" : "logReport").remove(letter));
  auto* grid = new QGridLayout(this);
  toFile_ = new QRadioButton(text("outputFile"), this);
  toFile_->setObjectName(QStringLiteral("toFile"));
  toFile_->setChecked(true);
  file_ = new QLineEdit(this);
  file_->setObjectName(QStringLiteral("file"));
  auto* browse = new QPushButton(text("outputBrowse"), this);
  // Keeps Enter in the file box from opening the file dialog in place of pressing OK.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &LabelOutputDialog::browse);
  grid->addWidget(toFile_, 0, 0);
  grid->addWidget(file_, 0, 1);
  grid->addWidget(browse, 0, 2);

  toPrinter_ = new QRadioButton(text("outputPrinter"), this);
  toPrinter_->setObjectName(QStringLiteral("toPrinter"));
  printer_ = new QComboBox(this);
  printer_->setObjectName(QStringLiteral("printer"));
  const QStringList printers = QPrinterInfo::availablePrinterNames();
  printer_->addItems(printers);
  // This entry only explains the empty list; it cannot be chosen as a target, since the printer
  // button is disabled along with it.
  if (printers.isEmpty()) printer_->addItem(text("outputNoPrinter"));
  printer_->setCurrentText(QPrinterInfo::defaultPrinterName());
  toPrinter_->setEnabled(!printers.isEmpty());
  // The file button starts checked and no toggle has been signalled yet, so the printer list has
  // to be disabled by hand.
  printer_->setEnabled(false);
  // The two radio buttons share a parent and exclude each other, so watching this one covers both
  // directions.
  connect(toPrinter_, &QRadioButton::toggled, this, [this](bool on) {
    printer_->setEnabled(on);
    file_->setEnabled(!on);
  });
  grid->addWidget(toPrinter_, 1, 0);
  grid->addWidget(printer_, 1, 1, 1, 2);

  layout_ = new QComboBox(this);
  layout_->setObjectName(QStringLiteral("layout"));
  // chosen() reads the layout by position: index 0 is the roll, index 1 the sheet. Both places
  // must change together.
  layout_->addItems({text("outputRoll"), text("outputSheet")});
  auto* layoutLabel = new QLabel(text("outputLayout"), this);
  layoutLabel->setBuddy(layout_);
  grid->addWidget(layoutLabel, 2, 0);
  grid->addWidget(layout_, 2, 1, 1, 2);
  // A report has pages of its own.
  layoutLabel->setVisible(content == Content::labels);
  // Hidden for a report, the box stays at index 0, so chosen() then gives the roll layout.
  layout_->setVisible(content == Content::labels);

  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("problem"));
  grid->addWidget(problem_, 3, 0, 1, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(text("buttonOk"));
  buttons->button(QDialogButtonBox::Cancel)->setText(text("buttonCancel"));
  // accept() is virtual, so this connection reaches the override below with its check of the file
  // name.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 4, 0, 1, 3);
}

std::optional<LabelOutput> LabelOutputDialog::ask(Content content, const std::filesystem::path& folder,
                                                  bool chinese, QWidget* parent) {
  LabelOutputDialog dialog(content, folder, chinese, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

QString LabelOutputDialog::text(std::string_view key) const { return windowText(key, chinese_); }

// A file name without a known kind leaves the target at its default. accept() rules that out by
// testing the same trimmed text first.
LabelOutput LabelOutputDialog::chosen() const {
  LabelOutput output;
  if (toPrinter_->isChecked()) {
    output.target = {labels::OutputTarget::Kind::printer, printer_->currentText().toStdString()};
  } else if (const auto target = labels::fileTarget(file_->text().trimmed().toStdString())) {
    output.target = *target;
  }
  output.layout = layout_->currentIndex() == 0 ? labels::LabelLayout::roll : labels::LabelLayout::sheet;
  return output;
}

void LabelOutputDialog::accept() {
  // Nothing is written over until the name says which kind of file it is.
  if (!toPrinter_->isChecked() && !labels::fileTarget(file_->text().trimmed().toStdString())) {
    problem_->setText(text("outputBadFile").arg(file_->text().trimmed()));
    file_->setFocus(Qt::OtherFocusReason);
    return;
  }
  QDialog::accept();
}

void LabelOutputDialog::browse() {
  QFileDialog dialog(this, windowTitle(), QString::fromStdString(folder_.string()), text("outputFiles"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  file_->setText(dialog.selectedFiles().front());
  // Picking a file also switches back from the printer: the printer button goes off, and its
  // toggled signal enables the file box and disables the printer list.
  toFile_->setChecked(true);
}

}  // namespace pager
