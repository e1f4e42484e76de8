/*
 * Edits where a test page goes: into a WAV file, to be played, or to a TAP port, with an optional
 * receive command. The constructor fills the fields from the options shown and checks one radio
 * button; chosen reads them back into new options, or warns and returns nothing when a needed
 * field is blank. The button ids in kinds_ are the PageOutputKind values, which tie the rows, the
 * initial choice and the result together.
 */
#include "app/PageOutputForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/BoxButtons.h"
#include "app/Captions.h"

namespace pager {

namespace {

constexpr int kTapBauds[] = {300, 1200, 2400, 4800, 9600};

// An option that is not set shows as an empty field.
QLineEdit* lineEdit(const char* name, const std::optional<std::string>& value, QWidget* parent) {
  auto* edit = new QLineEdit(QString::fromStdString(value.value_or(std::string())), parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

}  // namespace

// The caption of receive_ is looked up through text(), which reads chinese_, so chinese_ has to be
// initialised before it.
PageOutputForm::PageOutputForm(const PageOutputOptions& shown, bool chinese, QWidget* parent)
    : QWidget(parent),
      chinese_(chinese),
      kinds_(new QButtonGroup(this)),
      folder_(lineEdit("pageFolder", shown.wav, this)),
      port_(lineEdit("tapPort", shown.tap, this)),
      tapBaud_(new QComboBox(this)),
      passwordFile_(lineEdit("tapPasswordFile", shown.tapPasswordFile, this)),
      receive_(new QCheckBox(text("testPageReceive"), this)),
      command_(lineEdit("receiveCommand", shown.receive, this)) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The field and its button share one widget because addRow takes a single field for a row.
  auto* folderRow = new QWidget(this);
  auto* folderLayout = new QHBoxLayout(folderRow);
  folderLayout->setContentsMargins(0, 0, 0, 0);
  folderLayout->addWidget(folder_, 1);
  auto* browse = new QPushButton(QStringLiteral("…"), folderRow);
  browse->setObjectName(QStringLiteral("chooseFolder"));
  folderLayout->addWidget(browse);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(this, text("testPageWav"), folder_->text());
    // A cancelled folder dialog returns an empty string, and the folder typed before stays.
    if (!folder.isEmpty()) folder_->setText(folder);
  });
  addRow(static_cast<int>(PageOutputKind::wav), text("testPageWav"), folderRow);
  addRow(static_cast<int>(PageOutputKind::play), text("testPagePlay"), nullptr);
  addRow(static_cast<int>(PageOutputKind::tap), text("testPageTap"), port_);
  // Each speed is also stored as the item's data; findData and chosen work with that number, not
  // with the text.
  for (const int baud : kTapBauds) tapBaud_->addItem(QString::number(baud), baud);
  tapBaud_->setObjectName(QStringLiteral("tapBaud"));
  tapBaud_->setCurrentIndex(tapBaud_->findData(shown.tapBaud));
  passwordFile_->setPlaceholderText(QStringLiteral("PAGERPROG_TAP_PASSWORD"));
  // Taken once, before the widgets go in: rowCount grows as they are added, and the rows below
  // count on from this value.
  const int row = layout->rowCount();
  layout->addWidget(new QLabel(text("testPageTapBaud"), this), row, 1);
  layout->addWidget(tapBaud_, row, 2);
  layout->addWidget(new QLabel(text("testPageTapPassword"), this), row + 1, 1);
  layout->addWidget(passwordFile_, row + 1, 2);
  receive_->setObjectName(QStringLiteral("receive"));
  receive_->setChecked(shown.receive.has_value());
  layout->addWidget(receive_, row + 2, 0, 1, 2);
  layout->addWidget(command_, row + 2, 2);
  command_->setPlaceholderText(QStringLiteral("rtl_fm -f {frequency} -s {rate} -"));
  const std::optional<PageOutputKind> kind = chosenPageOutput(shown);
  // Options that name no output start on WAV. One button is thus checked from the start, and the
  // exclusive group keeps it so, which lets chosen cast checkedId to a kind.
  kinds_->button(static_cast<int>(kind.value_or(PageOutputKind::wav)))->setChecked(true);
}

// The id also picks the object name from kNames, so the kinds have to run from 0 in that order,
// and a new one needs a name there.
void PageOutputForm::addRow(int id, const QString& caption, QWidget* field) {
  auto* layout = static_cast<QGridLayout*>(this->layout());
  const int row = layout->rowCount();
  auto* button = new QRadioButton(caption, this);
  static constexpr const char* kNames[] = {"outputWav", "outputPlay", "outputTap"};
  button->setObjectName(QString::fromLatin1(kNames[id]));
  kinds_->addButton(button, id);
  // The grid has three columns: a button without a field spans them all, one with a field takes
  // the first and leaves two to the field.
  layout->addWidget(button, row, 0, 1, field ? 1 : 3);
  if (field) layout->addWidget(field, row, 1, 1, 2);
}

// There is room for one reason in missing, and a later check replaces an earlier one: with TAP
// chosen and both the port and the receive command blank, the warning names the command.
std::optional<PageOutputOptions> PageOutputForm::chosen() {
  PageOutputOptions options;
  const auto kind = static_cast<PageOutputKind>(kinds_->checkedId());
  // Text of nothing but spaces becomes empty and so counts as missing.
  const auto trimmed = [](const QLineEdit* edit) { return edit->text().trimmed().toStdString(); };
  QString missing;
  if (kind == PageOutputKind::wav) {
    options.wav = trimmed(folder_);
    if (options.wav->empty()) missing = text("testPageNoFolder");
  }
  options.play = kind == PageOutputKind::play;
  if (kind == PageOutputKind::tap) {
    options.tap = trimmed(port_);
    if (options.tap->empty()) missing = text("testPageNoPort");
  }
  options.tapBaud = tapBaud_->currentData().toInt();
  options.tapPasswordFile = trimmed(passwordFile_);
  // A WAV file is not on air: there is nothing to hear.
  if (receive_->isChecked() && kind != PageOutputKind::wav) {
    options.receive = trimmed(command_);
    if (options.receive->empty()) missing = text("testPageNoCommand");
  }
  if (missing.isEmpty()) return options;
  QMessageBox box(QMessageBox::Warning, window()->windowTitle(), missing, QMessageBox::Ok, this);
  nameButtons(box, chinese_);
  box.exec();
  // What was typed stays in the fields, so the caller can let the user correct it and ask again.
  return std::nullopt;
}

QString PageOutputForm::text(std::string_view key) const { return windowText(key, chinese_); }

}  // namespace pager
