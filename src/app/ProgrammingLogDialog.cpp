#include "app/ProgrammingLogDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <limits>

#include "app/Captions.h"
#include "app/FileMessages.h"
#include "files/AtomicWrite.h"
#include "log/LogCsv.h"
#include "log/LogTable.h"

namespace pager {

namespace {

// The columns' captions, in the order of logTableFields.
constexpr std::string_view kColumns[] = {"logTime",      "logKind",   "logOutcome", "logPort",
                                         "logAddresses", "logSerial", "logSha256",  "logSource",
                                         "logHost",      "logUser",   "logBackup"};
constexpr int kAddressesColumn = 4;
constexpr int kDigestColumn = 6;
constexpr int kSourceColumn = 7;
constexpr int kBackupColumn = 10;
// What a column sorts by: its text, and address 1 as a number for the addresses.
constexpr int kSortRole = Qt::UserRole;
// Wide enough for every column of a record, the longest outcome included.
constexpr int kWidth = 1180;
constexpr int kHeight = 440;

// The outcome filter's choices, in the order of the list.
enum OutcomeChoice { kAnyOutcome, kOkOutcome, kFailedOutcome };

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ProgrammingLogDialog::ProgrammingLogDialog(const std::string& location, std::filesystem::path folder,
                                           bool chinese, QWidget* parent)
    : QDialog(parent), log_(openProgrammingLog(location)), folder_(std::move(folder)), chinese_(chinese) {
  setWindowTitle(text("logTitle"));
  auto* layout = new QVBoxLayout(this);

  auto* filters = new QHBoxLayout;
  const QString dateHint = QStringLiteral("YYYY-MM-DD");
  since_ = addFilterField(*filters, "since", "logSince", dateHint);
  until_ = addFilterField(*filters, "until", "logUntil", dateHint);
  serialNumber_ = addFilterField(*filters, "serialNumber", "logSerial", {});
  address_ = addFilterField(*filters, "address", "logAddress", {});
  address_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), this));
  outcome_ = new QComboBox(this);
  outcome_->setObjectName(QStringLiteral("outcome"));
  outcome_->addItems({text("logAnyOutcome"), text("logOk"), text("logFailed")});
  auto* outcomeLabel = new QLabel(text("logOutcome"), this);
  outcomeLabel->setBuddy(outcome_);
  filters->addWidget(outcomeLabel);
  filters->addWidget(outcome_);
  filters->addStretch();
  connect(outcome_, &QComboBox::currentIndexChanged, this, &ProgrammingLogDialog::showRecords);
  layout->addLayout(filters);

  model_ = new QStandardItemModel(0, static_cast<int>(std::size(kColumns)), this);
  for (int column = 0; column < model_->columnCount(); ++column)
    model_->setHeaderData(column, Qt::Horizontal, text(kColumns[column]));
  model_->setSortRole(kSortRole);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("records"));
  table_->setModel(model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
  layout->addWidget(table_);

  auto* bottom = new QHBoxLayout;
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bottom->addWidget(status_, 1);
  export_ = new QPushButton(text("logExport"), this);
  export_->setObjectName(QStringLiteral("export"));
  connect(export_, &QPushButton::clicked, this, &ProgrammingLogDialog::exportCsv);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->addButton(export_, QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Enter in a filter field shows its records; it presses no button.
  for (QPushButton* button : buttons->findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  bottom->addWidget(buttons);
  layout->addLayout(bottom);

  resize(kWidth, kHeight);
  showRecords();
}

ProgrammingLogDialog::~ProgrammingLogDialog() = default;

QString ProgrammingLogDialog::text(std::string_view key) const { return windowText(key, chinese_); }

QLineEdit* ProgrammingLogDialog::addFilterField(QBoxLayout& row, const char* name, std::string_view caption,
                                                const QString& hint) {
  auto* field = new QLineEdit(this);
  field->setObjectName(QLatin1String(name));
  field->setPlaceholderText(hint);
  field->setClearButtonEnabled(true);
  auto* label = new QLabel(text(caption), this);
  label->setBuddy(field);
  row.addWidget(label);
  row.addWidget(field);
  connect(field, &QLineEdit::editingFinished, this, &ProgrammingLogDialog::showRecords);
  return field;
}

std::optional<LogFilter> ProgrammingLogDialog::filterAsked() {
  LogFilter filter;
  // A date alone is the whole day, from its first second to its last, as in pagerctl log.
  const auto timeBound = [this](QLineEdit* field, std::string_view caption, bool last,
                                std::optional<std::string>& bound) {
    const QString typed = field->text().trimmed();
    if (typed.isEmpty()) return true;
    bound = logTimeBound(typed.toStdString(), last);
    if (!bound) showProblem(text("logBadTime").arg(text(caption)));
    return bound.has_value();
  };
  if (!timeBound(since_, "logSince", false, filter.since) ||
      !timeBound(until_, "logUntil", true, filter.until))
    return std::nullopt;
  if (const QString serial = serialNumber_->text().trimmed(); !serial.isEmpty())
    filter.serialNumber = serial.toStdString();
  if (const QString address = address_->text().trimmed(); !address.isEmpty()) {
    const qulonglong number = address.toULongLong();
    if (number > std::numeric_limits<std::uint32_t>::max()) {
      showProblem(text("logBadAddress").arg(text("logAddress")));
      return std::nullopt;
    }
    filter.address = static_cast<std::uint32_t>(number);
  }
  if (outcome_->currentIndex() != kAnyOutcome) filter.ok = outcome_->currentIndex() == kOkOutcome;
  return filter;
}

void ProgrammingLogDialog::showRecords() {
  records_.clear();
  bool shown = false;
  if (const std::optional<LogFilter> filter = filterAsked()) {
    LogQueryResult result = queryRecords(*log_, *filter);
    shown = result.ok;
    if (shown) {
      records_ = std::move(result.records);
      status_->setText(text("logCount").arg(records_.size()));
    } else {
      showProblem(text("logUnreadable").arg(fromUtf8(result.message)));
    }
  }
  export_->setEnabled(shown);
  fillTable();
}

void ProgrammingLogDialog::showProblem(const QString& problem) { status_->setText(problem); }

void ProgrammingLogDialog::fillTable() {
  // Sorted again once filled, by the column and in the order the technician last chose.
  table_->setSortingEnabled(false);
  model_->removeRows(0, model_->rowCount());
  // Newest first, so that records of the same second keep that order too.
  for (auto record = records_.rbegin(); record != records_.rend(); ++record) {
    QList<QStandardItem*> row;
    const std::vector<std::string> cells = logTableFields(*record);
    for (const std::string& cell : cells) {
      auto* item = new QStandardItem(fromUtf8(cell));
      item->setData(item->text(), kSortRole);
      row.append(item);
    }
    row[kAddressesColumn]->setData(static_cast<qulonglong>(record->address[0]), kSortRole);
    row[kDigestColumn]->setToolTip(fromUtf8(record->imageSha256));
    row[kSourceColumn]->setToolTip(row[kSourceColumn]->text());
    row[kBackupColumn]->setToolTip(row[kBackupColumn]->text());
    model_->appendRow(row);
  }
  table_->setSortingEnabled(true);
  table_->resizeColumnsToContents();
}

void ProgrammingLogDialog::exportCsv() {
  QFileDialog dialog(this, text("logTitle"), QString::fromStdString(folder_.string()), text("logCsvFiles"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  const std::string csv = logCsv(records_);
  // Never waiting for a pipe's reader, as the window's SAVE never does.
  const FileResult saved =
      writeFileAtomically(path.toStdString(), {reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()},
                          systemSaveCalls(), PipeReader::required);
  if (!saved.ok) {
    QMessageBox box(QMessageBox::Critical, windowTitle(), fileFailureText(saved, chinese_), QMessageBox::Ok,
                    this);
    box.exec();
    return;
  }
  status_->setText(text("logExported").arg(QString::number(records_.size()), path));
}

}  // namespace pager
