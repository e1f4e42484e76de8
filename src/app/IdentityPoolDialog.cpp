/*
 * Opens the log read-only for as long as the dialog lives and lets one of its pools be picked.
 * Choosing a row asks the log for a new report on that pool, which fills the state text and
 * decides whether the use button works. Both the use button and the no-pool button go through
 * use(), which stores the choice and accepts. Closing the dialog rejects it and leaves the pool it
 * was given.
 */
#include "app/IdentityPoolDialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/Captions.h"

namespace pager {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 300;

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

IdentityPoolDialog::IdentityPoolDialog(const std::string& location, std::string pool, bool chinese,
                                       QWidget* parent)
    : QDialog(parent),
      log_(openProgrammingLog(location, LogAccess::readOnly)),
      pool_(std::move(pool)),
      chinese_(chinese) {
  setWindowTitle(text("poolTitle"));
  auto* layout = new QVBoxLayout(this);

  auto* middle = new QHBoxLayout;
  pools_ = new QListWidget(this);
  pools_->setObjectName(QStringLiteral("pools"));
  // At most 640 / 3 = 213 pixels go to the list; the state text takes the rest through its stretch
  // of 1.
  pools_->setMaximumWidth(kWidth / 3);
  middle->addWidget(pools_);
  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("state"));
  state_->setWordWrap(true);
  state_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  middle->addWidget(state_, 1);
  layout->addLayout(middle, 1);

  chosen_ = new QLabel(this);
  chosen_->setObjectName(QStringLiteral("chosen"));
  chosen_->setWordWrap(true);
  chosen_->setText(pool_.empty() ? text("poolNoneChosen") : text("poolChosen").arg(fromUtf8(pool_)));
  layout->addWidget(chosen_);

  auto* buttons = new QDialogButtonBox(this);
  use_ = buttons->addButton(text("poolUse"), QDialogButtonBox::AcceptRole);
  use_->setObjectName(QStringLiteral("use"));
  QPushButton* none = buttons->addButton(text("poolNone"), QDialogButtonBox::ActionRole);
  none->setObjectName(QStringLiteral("noPool"));
  QPushButton* close = buttons->addButton(text("close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("close"));
  connect(use_, &QPushButton::clicked, this, [this] {
    // There is no current item when the list is empty, and then the click does nothing.
    if (const QListWidgetItem* item = pools_->currentItem()) use(item->text().toStdString());
  });
  connect(none, &QPushButton::clicked, this, [this] { use({}); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Connected before listPools() runs, because the row that listPools() selects is what brings up
  // the first report.
  connect(pools_, &QListWidget::currentRowChanged, this, &IdentityPoolDialog::showPool);
  resize(kWidth, kHeight);
  listPools();
}

IdentityPoolDialog::~IdentityPoolDialog() = default;

QString IdentityPoolDialog::text(std::string_view key) const { return windowText(key, chinese_); }

// With an unreadable log or no pools, the reason stands in the state text and the use button is
// off; the no-pool button still works.
void IdentityPoolDialog::listPools() {
  const PoolNames names = log_->listPools();
  if (!names.ok) {
    state_->setText(text("logUnreadable").arg(fromUtf8(names.message)));
    use_->setEnabled(false);
    return;
  }
  for (const std::string& name : names.names) pools_->addItem(fromUtf8(name));
  if (names.names.empty()) {
    state_->setText(text("poolNoPools"));
    use_->setEnabled(false);
    return;
  }
  // A pool that is not in the log's list, or no pool at all, leads to the first row being chosen
  // instead.
  const QList<QListWidgetItem*> current = pools_->findItems(fromUtf8(pool_), Qt::MatchExactly);
  pools_->setCurrentItem(current.isEmpty() ? pools_->item(0) : current.front());
}

void IdentityPoolDialog::showPool() {
  const QListWidgetItem* item = pools_->currentItem();
  if (!item) return;
  const PoolReport report = log_->showPool(item->text().toStdString());
  // Set on every report, so a pool that can be read turns the button on again after one that could
  // not.
  use_->setEnabled(report.ok);
  if (!report.ok) {
    state_->setText(text("logUnreadable").arg(fromUtf8(report.message)));
    return;
  }
  const PoolRanges& ranges = report.ranges;
  // Each arg fills the lowest-numbered place left, so these calls must keep the order of the
  // caption's numbers. The two serial numbers share one call so that a "%" in the first is not
  // filled by the second.
  state_->setText(text("poolRanges")
                      .arg(ranges.addressFirst)
                      .arg(ranges.addressLast)
                      .arg(ranges.addressStep)
                      .arg(fromUtf8(ranges.serialFirst), fromUtf8(ranges.serialLast)) +
                  QLatin1Char('\n') +
                  text("poolCounts")
                      .arg(report.size)
                      .arg(report.written)
                      .arg(report.spoiled)
                      .arg(report.taken)
                      .arg(report.usedElsewhere)
                      .arg(report.free));
}

// The choice is stored before accept() ends the dialog, so pool() already holds it when the caller
// sees the result.
void IdentityPoolDialog::use(std::string pool) {
  pool_ = std::move(pool);
  accept();
}

}  // namespace pager
