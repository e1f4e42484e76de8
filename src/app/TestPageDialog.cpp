/*
 * Shows the pages to send, lets the user choose an output, and stays open after sending to show
 * the outcome. The form starts from the pager's current output, or from default options when it
 * has none, and send hands the choice back to the pager. The settings and pages are held by
 * reference, so the caller's objects must outlive the dialog.
 */
#include "app/TestPageDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Captions.h"
#include "app/PageOutputForm.h"
#include "app/WindowPager.h"

namespace pager {

namespace {

constexpr int kMinimumWidth = 600;

// A failed result gives its message alone; otherwise each page has a line and the bit rate and
// polarity come last, so two pages make three lines.
QString pagesText(const TestPagesResult& pages) {
  if (!pages.ok) return QString::fromStdString(pages.message);
  QStringList lines;
  for (const PocsagPage& page : pages.pages) lines << QString::fromStdString(pageLine(page));
  lines << QStringLiteral("%1 bit/s, %2")
               .arg(pages.bitRate)
               .arg(pages.polarity == Polarity::inverted ? QStringLiteral("inverted")
                                                         : QStringLiteral("normal"));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

TestPageDialog::TestPageDialog(WindowPager& pager, const PagerSettings& settings,
                               const TestPagesResult& pages, bool chinese, QWidget* parent)
    : QDialog(parent),
      pager_(pager),
      settings_(settings),
      pages_(pages),
      form_(new PageOutputForm(pager.output().value_or(PageOutputOptions{}), chinese, this)),
      result_(new QLabel(this)) {
  setWindowTitle(windowText("testPageTitle", chinese));
  setMinimumWidth(kMinimumWidth);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(windowText("testPagePages", chinese), this));
  auto* shown = new QLabel(pagesText(pages), this);
  shown->setObjectName(QStringLiteral("pages"));
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(shown);
  layout->addWidget(new QLabel(windowText("testPageOutput", chinese), this));
  layout->addWidget(form_);
  result_->setObjectName(QStringLiteral("result"));
  result_->setWordWrap(true);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(result_);
  auto* buttons = new QDialogButtonBox(this);
  // ActionRole does not close the dialog, which leaves the result label in view after a click.
  QPushButton* sendButton =
      buttons->addButton(windowText("testPageSend", chinese), QDialogButtonBox::ActionRole);
  sendButton->setObjectName(QStringLiteral("send"));
  // With no pages built the button stays disabled, so send runs only on a good result.
  sendButton->setEnabled(pages.ok);
  sendButton->setDefault(true);
  QPushButton* close = buttons->addButton(windowText("close", chinese), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("close"));
  layout->addWidget(buttons);
  connect(sendButton, &QPushButton::clicked, this, &TestPageDialog::send);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TestPageDialog::send() {
  // Without a choice from the form nothing is stored or sent, and the result label keeps its
  // earlier text.
  const std::optional<PageOutputOptions> output = form_->chosen();
  if (!output) return;
  pager_.setOutput(*output);
  // Only a WAV output gets a file name, made from its path and the settings; other outputs pass an
  // empty one.
  const std::string file = output->wav ? testPageFile(*output->wav, settings_) : std::string();
  result_->setText(pager_.sentText(pager_.send(testPageOf(pages_), *output, file)));
}

}  // namespace pager
