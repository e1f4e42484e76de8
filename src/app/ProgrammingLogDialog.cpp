/*
 * Shows the programming log, opened read only, as a filtered and sortable table, and makes a CSV
 * file, labels or an order report from it. A changed filter runs showRecords, which reads the
 * fields into a LogFilter, has the model query the log and keeps the filter in shown_ once that
 * succeeds. Export and report start from shown_, while labels start from the selected rows. The
 * table looks at the model through a sorting proxy, so a table row must be mapped to its source
 * row before it indexes the model's records.
 */
#include "app/ProgrammingLogDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <limits>

#include "app/BoxButtons.h"
#include "app/Captions.h"
#include "app/FileMessages.h"
#include "app/LabelOutputDialog.h"
#include "app/LogCsvExport.h"
#include "app/LogRecordModel.h"
#include "app/OpenReservationsBox.h"
#include "files/AtomicWrite.h"
#include "labels/OrderReport.h"

namespace pager {

namespace {

// The columns' captions, in the order of LogRecordModel::Column.
constexpr std::string_view kColumns[] = {"logLocalTime", "logTime",   "logKind",  "logOutcome", "logPort",
                                         "logAddresses", "logSerial", "logPool",  "logSha256",  "logSource",
                                         "logHost",      "logUser",   "logBackup"};
// Captions are matched to columns by position. This catches a column added without its caption,
// but not two captions in the wrong order.
static_assert(std::size(kColumns) == LogRecordModel::kColumnCount);
constexpr int kWidth = 1320;
constexpr int kHeight = 560;
// The widest a column opens, in characters: a long outcome or file name is cut short, whole in its
// tooltip.
constexpr int kWidestColumnChars = 28;

// The filters' choices, in the order of their lists.
enum OutcomeChoice { kAnyOutcome, kOkOutcome, kFailedOutcome };
enum KindChoice { kAnyKind, kReadKind, kWriteKind };

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The outcome is compared as exact text, so a write that ended with any other wording counts as
// not written, as does every read.
bool writtenPager(const LogRecord& record) {
  return record.kind == TransferKind::write && record.outcome == "Write OK!!!";
}

// Local and UTC time count as the same order here, which lets an export sorted by either one be
// streamed from the log.
bool byTime(int column) { return column == LogRecordModel::kLocalTime || column == LogRecordModel::kUtcTime; }

}  // namespace

// The order of building matters: addSorting reads the header of the table that addTable makes, and
// showRecords comes last because it needs the filters, the model, the status line and the export
// and report buttons.
ProgrammingLogDialog::ProgrammingLogDialog(const std::string& location, std::filesystem::path folder,
                                           bool chinese, QWidget* parent)
    : QDialog(parent),
      log_(openProgrammingLog(location, LogAccess::readOnly)),
      folder_(std::move(folder)),
      chinese_(chinese) {
  setWindowTitle(text("logTitle"));
  auto* layout = new QVBoxLayout(this);
  addFilters(*layout);
  addTable(*layout);

  reservations_ = new OpenReservationsBox(
      *log_, location, chinese_, [this] { showRecords(); }, this);
  layout->addWidget(reservations_);

  auto* bottom = new QHBoxLayout;
  addSorting(*bottom);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  bottom->addWidget(status_, 1);
  auto* buttons = new QDialogButtonBox(this);
  labels_ = addButton(*buttons, "labels", "logLabels");
  connect(labels_, &QPushButton::clicked, this, &ProgrammingLogDialog::printLabels);
  report_ = addButton(*buttons, "report", "logReport");
  connect(report_, &QPushButton::clicked, this, &ProgrammingLogDialog::writeReport);
  export_ = addButton(*buttons, "export", "logExport");
  connect(export_, &QPushButton::clicked, this, &ProgrammingLogDialog::exportCsv);
  QPushButton* close = buttons->addButton(text("close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("close"));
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

// The singular has its own key, made by adding "One": a count of 1 turns "logCount" into
// "logCountOne", while 0 and 2 use "logCount" itself.
QString ProgrammingLogDialog::countText(std::string_view key, std::uint64_t count) const {
  const std::string one = std::string(key) + "One";
  return text(count == 1 ? std::string_view(one) : key).arg(count);
}

void ProgrammingLogDialog::addFilters(QBoxLayout& layout) {
  auto* filters = new QHBoxLayout;
  const QString dateHint = QStringLiteral("YYYY-MM-DD");
  since_ = addFilterField(*filters, "since", "logSince", dateHint);
  until_ = addFilterField(*filters, "until", "logUntil", dateHint);
  serialNumber_ = addFilterField(*filters, "serialNumber", "logSerial", {});
  address_ = addFilterField(*filters, "address", "logAddress", {});
  // The empty text must stay acceptable, because a line edit with a validator sends
  // editingFinished only for acceptable input, and an emptied field has to lift the filter. Ten
  // digits can still exceed 32 bits, which filterAsked checks.
  address_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), this));
  outcome_ =
      addChoice(*filters, "outcome", "logOutcome", {text("logAnyOutcome"), text("logOk"), text("logFailed")});
  kind_ = addChoice(*filters, "kind", "logKind", {text("logAnyOutcome"), text("logRead"), text("logWrite")});
  filters->addStretch();
  layout.addLayout(filters);
}

QComboBox* ProgrammingLogDialog::addChoice(QBoxLayout& row, const char* name, std::string_view caption,
                                           const QStringList& choices) {
  auto* choice = new QComboBox(this);
  choice->setObjectName(QLatin1String(name));
  choice->addItems(choices);
  auto* label = new QLabel(text(caption), this);
  label->setBuddy(choice);
  row.addWidget(label);
  row.addWidget(choice);
  // Connected after the choices are added: the first item added to an empty combo box changes its
  // index from -1 to 0, and showRecords would then run before the model exists.
  connect(choice, &QComboBox::currentIndexChanged, this, &ProgrammingLogDialog::showRecords);
  return choice;
}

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
  // The log is queried when Enter is pressed or the field is left, not at every key typed.
  connect(field, &QLineEdit::editingFinished, this, &ProgrammingLogDialog::showRecords);
  return field;
}

// Stacks the model, the sorting proxy and the view. The proxy compares values of kSortRole instead
// of the displayed text.
void ProgrammingLogDialog::addTable(QBoxLayout& layout) {
  QStringList headers;
  for (const std::string_view column : kColumns) headers << text(column);
  model_ = new LogRecordModel(*log_, headers, LogRecordModel::kPageRecords, this);
  model_->nameKinds(text("logRead"), text("logWrite"));
  sorted_ = new QSortFilterProxyModel(this);
  sorted_->setSourceModel(model_);
  sorted_->setSortRole(LogRecordModel::kSortRole);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("records"));
  table_->setModel(sorted_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  // One line a record: a long cell is cut short, not wrapped.
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideRight);
  // Tab goes on to the next control: the arrows move within the table.
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // Set before sorting is enabled, since enabling it sorts at once by the indicator's column and
  // order. The table thus opens with the newest records on top.
  table_->horizontalHeader()->setSortIndicator(LogRecordModel::kUtcTime, Qt::DescendingOrder);
  table_->setSortingEnabled(true);
  layout.addWidget(table_, 1);
}

// Gives the sort order a second set of controls beside the header. The two are tied both ways: a
// header click updates the boxes through showSortChosen, and a change in the boxes sorts the table
// through sortAsChosen. Must be called after addTable.
void ProgrammingLogDialog::addSorting(QBoxLayout& row) {
  sortColumn_ = new QComboBox(this);
  sortColumn_->setObjectName(QStringLiteral("sortColumn"));
  for (const std::string_view column : kColumns) sortColumn_->addItem(text(column));
  descending_ = new QCheckBox(text("logDescending"), this);
  descending_->setObjectName(QStringLiteral("descending"));
  auto* label = new QLabel(text("logSortBy"), this);
  label->setBuddy(sortColumn_);
  row.addWidget(label);
  row.addWidget(sortColumn_);
  row.addWidget(descending_);
  const QHeaderView* header = table_->horizontalHeader();
  showSortChosen(header->sortIndicatorSection(), header->sortIndicatorOrder());
  connect(header, &QHeaderView::sortIndicatorChanged, this, &ProgrammingLogDialog::showSortChosen);
  connect(sortColumn_, &QComboBox::currentIndexChanged, this, &ProgrammingLogDialog::sortAsChosen);
  connect(descending_, &QCheckBox::toggled, this, &ProgrammingLogDialog::sortAsChosen);
}

void ProgrammingLogDialog::showSortChosen(int column, Qt::SortOrder order) {
  // Without the blockers, setting the column would call sortAsChosen while the check box still
  // held the old order. A click that sorts column 4 ascending, with the box still ticked, would be
  // turned into a descending sort.
  const QSignalBlocker columnQuiet(sortColumn_);
  const QSignalBlocker orderQuiet(descending_);
  sortColumn_->setCurrentIndex(column);
  descending_->setChecked(order == Qt::DescendingOrder);
}

void ProgrammingLogDialog::sortAsChosen() {
  table_->sortByColumn(sortColumn_->currentIndex(),
                       descending_->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Narrows only the columns wider than the limit, after fitting them all to their contents. With an
// average character of 7 pixels the limit is 28 * 7 = 196: a column of 500 becomes 196 and one of
// 90 stays.
void ProgrammingLogDialog::fitColumns() {
  table_->resizeColumnsToContents();
  const int widest = kWidestColumnChars * table_->fontMetrics().averageCharWidth();
  QHeaderView* header = table_->horizontalHeader();
  for (int column = 0; column < header->count(); ++column)
    if (header->sectionSize(column) > widest) header->resizeSection(column, widest);
}

// Reads the filter fields afresh. An empty field or an "any" choice leaves its member as LogFilter
// sets it; a field that cannot be read puts its problem in the status line and gives nothing, so
// the caller must not overwrite that message.
std::optional<LogFilter> ProgrammingLogDialog::filterAsked() {
  LogFilter filter;
  // A date alone is the whole day, from its first second to its last, as in pagerctl log.
  const auto timeBound = [this](QLineEdit* field, std::string_view caption, bool last,
                                std::optional<std::string>& bound) {
    // True means the field can be used, which includes an empty one: it sets no bound. False comes
    // only after the problem has been shown.
    const QString typed = field->text().trimmed();
    if (typed.isEmpty()) return true;
    bound = logTimeBound(typed.toStdString(), last);
    if (!bound) showProblem(text("logBadTime").arg(text(caption)));
    return bound.has_value();
  };
  if (!timeBound(since_, "logSince", false, filter.since) ||
      !timeBound(until_, "logUntil", true, filter.until))
    return std::nullopt;
  // A technician looking for a pager remembers a part of its serial number, its last digits.
  if (const QString serial = serialNumber_->text().trimmed(); !serial.isEmpty())
    filter.serialPart = serial.toStdString();
  if (const QString address = address_->text().trimmed(); !address.isEmpty()) {
    const qulonglong number = address.toULongLong();
    // Compared before the narrowing cast: 4294967295 is accepted, but 4294967296 would become 0
    // and look for the wrong address.
    if (number > std::numeric_limits<std::uint32_t>::max()) {
      showProblem(text("logBadAddress").arg(text("logAddress")));
      return std::nullopt;
    }
    filter.address = static_cast<std::uint32_t>(number);
  }
  // Once a choice is made, ok holds true for the OK records or false for the failed ones.
  if (outcome_->currentIndex() != kAnyOutcome) filter.ok = outcome_->currentIndex() == kOkOutcome;
  if (kind_->currentIndex() != kAnyKind)
    filter.kind = kind_->currentIndex() == kReadKind ? TransferKind::read : TransferKind::write;
  return filter;
}

// Ends in one of three ways. A good query stores the filter in shown_, shows the count and refits
// the columns; a failed query shows the model's problem; an unreadable filter empties the table
// and leaves the message filterAsked wrote. Export and report are enabled only in the first case,
// as they work from shown_.
void ProgrammingLogDialog::showRecords() {
  bool shown = false;
  if (const std::optional<LogFilter> filter = filterAsked()) {
    shown = model_->show(*filter);
    if (shown) {
      shown_ = *filter;
      status_->setText(countText("logCount", model_->total()));
      fitColumns();
    } else {
      showProblem(text("logUnreadable").arg(fromUtf8(model_->problem())));
    }
  } else {
    model_->clear();
  }
  export_->setEnabled(shown);
  report_->setEnabled(shown);
}

// In the model's order, which is not the order of the rows on screen once the table is sorted
// another way.
const std::vector<LogRecord>& ProgrammingLogDialog::records() const { return model_->records(); }

void ProgrammingLogDialog::showProblem(const QString& problem) { status_->setText(problem); }

// Hands the filter's records to the CSV in the table's order, by one of two ways depending on the
// sorted column. False means the log could not be read and the status line already says so.
bool ProgrammingLogDialog::exportShown(LogCsvExport& csv) {
  const QHeaderView* header = table_->horizontalHeader();
  if (byTime(header->sortIndicatorSection())) {
    // The log gives them in the order of time itself, one at a time, however many they are.
    LogFilter filter = shown_;
    filter.newestFirst = header->sortIndicatorOrder() == Qt::DescendingOrder;
    // With no limit and no starting id, the export covers every record that matches, not just a
    // page of them.
    filter.limit.reset();
    filter.afterId.reset();
    const LogStatus status =
        log_->forEachRecord(filter, [&csv](const LogRecord& record) { return csv.add(record); });
    if (!status.ok) showProblem(text("logUnreadable").arg(fromUtf8(status.message)));
    return status.ok;
  }
  // Another column sorts in the table, which then needs every record of the filter.
  model_->fetchAll();
  // Checked before any row is written from the table, as a failed fetch would leave the list
  // incomplete.
  if (!model_->problem().empty()) {
    showProblem(text("logUnreadable").arg(fromUtf8(model_->problem())));
    return false;
  }
  // Walks the proxy's rows to keep the order on screen. Row 0 here may be row 7 of the model,
  // hence the mapping. A record that add refuses ends the loop but still returns true, so
  // exportCsv goes on to finish() and reports its result.
  for (int row = 0; row < sorted_->rowCount(); ++row) {
    const QModelIndex source = sorted_->mapToSource(sorted_->index(row, 0));
    if (!csv.add(model_->records()[static_cast<std::size_t>(source.row())])) break;
  }
  return true;
}

// Prepares the target file before reading any record, so a file that cannot be prepared is
// reported without a pass through the log. The success message waits for finish(), whose result
// can still be a failure.
void ProgrammingLogDialog::exportCsv() {
  QFileDialog dialog(this, text("logTitle"), QString::fromStdString(folder_.string()), text("logCsvFiles"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Added when the typed name has no suffix: "june" becomes "june.csv".
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  // Never waiting for a pipe's reader, as the window's SAVE never does.
  FileSave save(path.toStdString(), systemSaveCalls(), PipeReader::required);
  if (!save.prepared().ok) return exportFailed(save.prepared());
  LogCsvExport csv(save);
  // exportShown has already put its problem in the status line, so no box follows, and finish() is
  // not called.
  if (!exportShown(csv)) return;
  const FileResult saved = csv.finish();
  if (!saved.ok) return exportFailed(saved);
  status_->setText(countText("logExported", csv.records()).arg(path));
}

void ProgrammingLogDialog::exportFailed(const FileResult& failure) {
  QMessageBox box(QMessageBox::Critical, windowTitle(), fileFailureText(failure, chinese_), QMessageBox::Ok,
                  this);
  nameButtons(box, chinese_);
  box.exec();
}

QPushButton* ProgrammingLogDialog::addButton(QDialogButtonBox& buttons, const char* name,
                                             std::string_view caption) {
  auto* button = new QPushButton(text(caption), this);
  button->setObjectName(QLatin1String(name));
  buttons.addButton(button, QDialogButtonBox::ActionRole);
  return button;
}

// selectedRows gives one index for each fully selected row, in the proxy's numbering, so each is
// mapped before its record is copied. The order is the selection's, which need not be the table's.
std::vector<LogRecord> ProgrammingLogDialog::selectedRecords() const {
  std::vector<LogRecord> selected;
  for (const QModelIndex& row : table_->selectionModel()->selectedRows())
    selected.push_back(model_->records()[static_cast<std::size_t>(sorted_->mapToSource(row).row())]);
  return selected;
}

void ProgrammingLogDialog::printLabels() {
  std::vector<LogRecord> written = selectedRecords();
  // Leaves only successful writes and counts the rest for the message. Of five selected rows with
  // two reads among them, three get labels and skipped is 2. With nothing left, which includes an
  // empty selection, the user is asked to select writes and no output dialog opens.
  const auto skipped = std::erase_if(written, [](const LogRecord& record) { return !writtenPager(record); });
  if (written.empty()) return showOutcome(false, text("logSelectWrites"));
  const std::optional<LabelOutput> output =
      LabelOutputDialog::ask(LabelOutputDialog::Content::labels, folder_, chinese_, this);
  if (!output) return;
  const LabelsMade made = writeLabels(written, *output, chinese_);
  QString said = made.text;
  if (skipped > 0) said += QLatin1Char('\n') + text("labelsSkipped").arg(skipped);
  showOutcome(made.ok, said);
}

// Words the filter for the report's heading as lower-case captions with their values, joined by
// commas, or as an empty text when no field is set. Passing false to windowText keeps the wording
// the same in a Chinese window. The kind is left out because the report covers writes whatever is
// chosen there.
std::string ProgrammingLogDialog::filterDescription() const {
  std::string said;
  const auto add = [&said, this](std::string_view caption, const QString& value) {
    if (value.trimmed().isEmpty()) return;
    if (!said.empty()) said += ", ";
    said += windowText(caption, false).toLower().toStdString() + " " + value.trimmed().toStdString();
  };
  add("logSince", since_->text());
  add("logUntil", until_->text());
  add("logSerial", serialNumber_->text());
  add("logAddress", address_->text());
  if (outcome_->currentIndex() != kAnyOutcome)
    add("logOutcome", windowText(outcome_->currentIndex() == kOkOutcome ? "logOk" : "logFailed", false));
  return said;
}

void ProgrammingLogDialog::writeReport() {
  const std::optional<LabelOutput> output =
      LabelOutputDialog::ask(LabelOutputDialog::Content::report, folder_, chinese_, this);
  if (!output) return;
  // Works on a copy, so the table's filter stays as it was. The kind is forced to write: while the
  // table lists reads, the report still takes the writes that match the other filters. Clearing
  // the limit and the starting id brings in all of them.
  LogFilter filter = shown_;
  filter.kind = TransferKind::write;
  filter.limit.reset();
  filter.afterId.reset();
  const labels::ReportHeading heading{filterDescription(), log_->name(), utcNow(), "", {}};
  const std::string problem = labels::writeOrderReport(*log_, filter, heading, output->target);
  const QString where = fromUtf8(output->target.name);
  // An empty problem means the report was made; any other text goes into the warning. On success
  // the wording depends on whether the target is a printer or a file, and both name it.
  if (!problem.empty()) return showOutcome(false, text("reportNotMade").arg(fromUtf8(problem)));
  const bool printed = output->target.kind == labels::OutputTarget::Kind::printer;
  showOutcome(true, text(printed ? "reportPrinted" : "reportWritten").arg(where));
}

void ProgrammingLogDialog::showOutcome(bool ok, const QString& said) {
  QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, windowTitle(), said, QMessageBox::Ok,
                  this);
  nameButtons(box, chinese_);
  box.exec();
}

}  // namespace pager
