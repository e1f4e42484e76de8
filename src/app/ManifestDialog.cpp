/*
 * Lets the technician pick an order manifest, see its rows and hand it to the station. readFile
 * reads and checks the file, then keeps the manifest in shown_ and what the log knows of it in
 * progress_; showRows rebuilds the table from these and ends in showOutcomes, which fills the
 * outcome column, the bold row, the state line and the button for the next row. Reading a file
 * leaves the station as it was: it changes when use, useNone or writeSelectedNext runs.
 * showsChosen decides whether outcomes come from the station or from the log.
 */
#include "app/ManifestDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/Captions.h"
#include "app/StationSource.h"
#include "image/SettingValues.h"
#include "line/RunPreview.h"

namespace pager {

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 420;

// The table is made with kOutcomeColumn + 1 columns, 0 to 4, and showOutcomes walks them up to
// kOutcomeColumn, so the outcome has to stay last. The captions in manifestColumns, one to a line,
// follow this order.
enum Column { kRowColumn, kAddressColumn, kSerialColumn, kTextsColumn, kOutcomeColumn };

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A pager's texts as pagerctl write --dry-run prints them: each setting's name and its text quoted.
QString previewTexts(const PagerPreview& pager) {
  std::string line;
  for (const auto& [name, text] : pager.texts)
    line += (line.empty() ? "" : " ") + name + " " + quotedText(text);
  return fromUtf8(line);
}

// Selectable but not editable, as the flags leave out ItemIsEditable. The item has no owner until
// setItem hands it to the table.
QTableWidgetItem* cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

// A log that is off, does not open or gives no usable progress yields the same empty progress, so
// the caller cannot tell these apart; showOutcomes then leaves the outcomes blank.
ManifestProgress loggedProgress(const LogChoice& log, const OrderManifest& manifest) {
  if (!log.recording) return {};
  const std::unique_ptr<ProgrammingLog> opened = openProgrammingLog(log.location, LogAccess::readOnly);
  if (!opened->openProblem().empty()) return {};
  ManifestProgress progress = manifestProgress(*opened, manifest.rows, manifest.file);
  return progress.ok ? progress : ManifestProgress{};
}

// The signals are connected before the station's manifest is put in, and showRows comes last
// because it needs each widget made above it.
ManifestDialog::ManifestDialog(StationSource& station, const PagerSettings& pages, LogChoice log,
                               QString folder, bool chinese, QWidget* parent)
    : QDialog(parent),
      station_(station),
      pages_(pages),
      log_(std::move(log)),
      folder_(std::move(folder)),
      chinese_(chinese) {
  setWindowTitle(text("manifestTitle"));
  auto* layout = new QVBoxLayout(this);

  auto* choice = new QHBoxLayout;
  choice->addWidget(new QLabel(text("manifestFile"), this));
  file_ = new QLineEdit(this);
  file_->setObjectName(QStringLiteral("file"));
  file_->setReadOnly(true);
  choice->addWidget(file_, 1);
  auto* open = new QPushButton(text("manifestChooseFile"), this);
  open->setObjectName(QStringLiteral("chooseFile"));
  choice->addWidget(open);
  auto* encodingLabel = new QLabel(text("manifestEncoding"), this);
  choice->addWidget(encodingLabel);
  encoding_ = new QComboBox(this);
  encoding_->setObjectName(QStringLiteral("encoding"));
  // Editable, so that a name outside the list can be typed; NoInsert keeps typed names from
  // joining the list. readFile takes the box's current text, listed or not.
  encoding_->setEditable(true);
  encoding_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string_view name : kManifestEncodings)
    encoding_->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  encodingLabel->setBuddy(encoding_);
  choice->addWidget(encoding_);
  layout->addLayout(choice);

  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("state"));
  state_->setWordWrap(true);
  state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(state_);

  rows_ = new QTableWidget(0, kOutcomeColumn + 1, this);
  rows_->setObjectName(QStringLiteral("rows"));
  rows_->setHorizontalHeaderLabels(text("manifestColumns").split(QLatin1Char('\n')));
  rows_->verticalHeader()->hide();
  rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rows_->setSelectionMode(QAbstractItemView::SingleSelection);
  rows_->setTabKeyNavigation(false);
  rows_->horizontalHeader()->setSectionResizeMode(kTextsColumn, QHeaderView::Stretch);
  layout->addWidget(rows_, 1);

  auto* buttons = new QDialogButtonBox(this);
  writeNext_ = buttons->addButton(text("manifestWriteNext"), QDialogButtonBox::ActionRole);
  writeNext_->setObjectName(QStringLiteral("writeNext"));
  use_ = buttons->addButton(text("manifestUse"), QDialogButtonBox::AcceptRole);
  use_->setObjectName(QStringLiteral("use"));
  QPushButton* none = buttons->addButton(text("manifestNone"), QDialogButtonBox::ActionRole);
  none->setObjectName(QStringLiteral("noManifest"));
  QPushButton* close = buttons->addButton(text("close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("close"));
  layout->addWidget(buttons);

  connect(open, &QPushButton::clicked, this, &ManifestDialog::chooseFile);
  // Another encoding gives other texts from the same bytes, so the file is read again at once.
  // textActivated comes from the user's choice and not from setCurrentText, so filling the box
  // below does not start a read.
  connect(encoding_, &QComboBox::textActivated, this, [this] {
    if (!file_->text().isEmpty()) readFile(file_->text());
  });
  connect(use_, &QPushButton::clicked, this, &ManifestDialog::use);
  connect(none, &QPushButton::clicked, this, &ManifestDialog::useNone);
  connect(writeNext_, &QPushButton::clicked, this, &ManifestDialog::writeSelectedNext);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(rows_, &QTableWidget::itemSelectionChanged, this, &ManifestDialog::showOutcomes);
  resize(kWidth, kHeight);

  // The manifest is copied from the station, not read from disk again. progress_ stays empty here:
  // the manifest shown is then the station's own, and showOutcomes asks the station for each row's
  // outcome.
  if (const OrderManifest* chosen = station_.manifest()) {
    shown_ = *chosen;
    file_->setText(fromUtf8(chosen->file));
    encoding_->setCurrentText(fromUtf8(chosen->encoding));
  }
  showRows();
}

QString ManifestDialog::text(std::string_view key) const { return windowText(key, chinese_); }

void ManifestDialog::chooseFile() {
  QFileDialog dialog(this, text("manifestTitle"), folder_, QStringLiteral("CSV (*.csv);;* (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  readFile(dialog.selectedFiles().front());
}

// Whatever was shown before is replaced, also when the new file is refused: shown_ and progress_
// are emptied together, so no rows of the earlier manifest can be used under the new file's name.
void ManifestDialog::readFile(const QString& path) {
  file_->setText(path);
  OrderManifestRead read =
      readOrderManifest(path.toStdString(), encoding_->currentText().toStdString(), pages_);
  if (!read.ok) {
    shown_.reset();
    progress_ = {};
    // showRows writes its own "none chosen" text into the state line, so the reason for the
    // refusal has to be set after it.
    showRows();
    state_->setText(text("manifestRefused").arg(fromUtf8(read.message)));
    return;
  }
  // The progress is looked up before the manifest is moved into shown_, as the move leaves
  // read.manifest without its rows.
  progress_ = loggedProgress(log_, read.manifest);
  shown_ = std::move(read.manifest);
  showRows();
}

// The bytes are compared besides the path and the encoding: a file edited and read again under the
// same name counts as another manifest, so the station's outcomes are not shown against its rows.
bool ManifestDialog::showsChosen() const {
  const OrderManifest* chosen = station_.manifest();
  return chosen && shown_ && chosen->file == shown_->file && chosen->encoding == shown_->encoding &&
         chosen->bytes == shown_->bytes;
}

void ManifestDialog::showRows() {
  // Dropping to no rows deletes the old items and their selection, so nothing of an earlier
  // manifest is left when the new one is shorter.
  rows_->setRowCount(0);
  use_->setEnabled(shown_.has_value());
  if (!shown_) {
    state_->setText(text("manifestNoneChosen"));
    writeNext_->setEnabled(false);
    return;
  }
  const OrderManifest& manifest = *shown_;
  rows_->setRowCount(static_cast<int>(manifest.rows.size()));
  // The source starts at index 0, the manifest's first row, whatever row the station has reached:
  // the table lists the whole manifest, and table row N stands for rows[N].
  const PagerSource source = PagerSource::manifest(manifest.checkedOver, manifest.rows, 0, manifest.file);
  int at = 0;
  // The same preview as pagerctl write --dry-run's, row by row.
  previewRun(nullptr, source, manifest.rows.size(), manifest.checkedOver, CodePage(),
             [&](const PagerPreview& pager) {
               const Identity identity = pager.turn.identity();
               rows_->setItem(at, kRowColumn, cell(QString::number(pager.turn.row.value_or(0))));
               rows_->setItem(at, kAddressColumn, cell(QString::number(identity.address1)));
               rows_->setItem(at, kSerialColumn, cell(fromUtf8(identity.serialNumber)));
               QTableWidgetItem* texts = cell(previewTexts(pager));
               texts->setToolTip(texts->text());
               rows_->setItem(at, kTextsColumn, texts);
               // The cell is made blank now because showOutcomes fetches it with item() and sets
               // its text without asking whether it exists.
               rows_->setItem(at, kOutcomeColumn, cell({}));
               ++at;
             });
  showOutcomes();
}

// Runs after a rebuild, on each change of selection and after the next row is changed, so it sets
// everything that depends on these anew and leaves the rows themselves alone.
void ManifestDialog::showOutcomes() {
  // Clearing the table can change the selection, and so call this, when shown_ has already been
  // emptied.
  if (!shown_) return;
  const bool chosen = showsChosen();
  for (int row = 0; row < rows_->rowCount(); ++row) {
    const auto index = static_cast<std::size_t>(row);
    RowState state;
    if (chosen) {
      state = station_.rowState(index);
    } else if (index < progress_.written.size() && progress_.written[index]) {
      state.outcome = RowOutcome::written;
    }
    QString outcome;
    switch (state.outcome) {
      case RowOutcome::none:
        break;
      case RowOutcome::written:
        outcome = text("rowWritten");
        break;
      case RowOutcome::failed:
        outcome = text("rowFailed");
        break;
      case RowOutcome::refused:
        outcome = text("rowRefused");
        break;
    }
    QTableWidgetItem* item = rows_->item(row, kOutcomeColumn);
    item->setText(outcome);
    item->setToolTip(fromUtf8(state.reason));
    // The row the next WRITE writes stands out.
    const bool next = chosen && index == station_.nextRow();
    // The weight is set on the other rows too, not just on the next one: the row that was next
    // before has to lose its bold face.
    for (int column = 0; column <= kOutcomeColumn; ++column) {
      QFont font = rows_->item(row, column)->font();
      font.setBold(next);
      rows_->item(row, column)->setFont(font);
    }
  }
  // Wide enough for the outcomes and the next row's bold face; the texts take what is left.
  rows_->resizeColumnsToContents();
  rows_->horizontalHeader()->setSectionResizeMode(kTextsColumn, QHeaderView::Stretch);
  const int selected = rows_->currentRow();
  // currentRow is -1 when nothing is selected; the test for it comes before the cast, which would
  // turn -1 into a huge index.
  writeNext_->setEnabled(chosen && selected >= 0 &&
                         station_.mayWriteNext(static_cast<std::size_t>(selected)));
  const QString summary = text("manifestShown").arg(fromUtf8(shown_->fileName())).arg(shown_->rows.size());
  if (!chosen) {
    state_->setText(summary);
  } else if (station_.usedUp()) {
    state_->setText(summary + QLatin1Char('\n') + text("manifestUsedUp").arg(fromUtf8(shown_->fileName())));
  } else {
    state_->setText(summary + QLatin1Char('\n') +
                    text("manifestNext")
                        .arg(shown_->rows[station_.nextRow()].number)
                        .arg(station_.rowsLeft())
                        .arg(shown_->rows.size()));
  }
}

void ManifestDialog::use() {
  if (!shown_) return;
  // Accepting the manifest the station already writes from leaves the station alone, with its
  // outcomes and its next row; another one is handed over with the progress found in the log.
  if (!showsChosen()) station_.chooseManifest(*shown_, progress_);
  accept();
}

void ManifestDialog::useNone() {
  // A station that is not on a manifest is left as it is, and the dialog closes all the same.
  if (station_.kind() == StationSource::Kind::manifest) station_.chooseSeries();
  accept();
}

void ManifestDialog::writeSelectedNext() {
  // Wide enough for the outcomes and the next row's bold face; the texts take what is left.
  rows_->resizeColumnsToContents();
  rows_->horizontalHeader()->setSectionResizeMode(kTextsColumn, QHeaderView::Stretch);
  const int selected = rows_->currentRow();
  if (!showsChosen() || selected < 0) return;
  // The station is given the index counted from 0, not the number in the first column.
  // showOutcomes enables the button just for a row that mayWriteNext allows, and is called again
  // to move the bold face and the state line.
  station_.writeNext(static_cast<std::size_t>(selected));
  showOutcomes();
}

}  // namespace pager
