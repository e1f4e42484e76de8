// The main window as a station of several programmers: their cards under the pages, WRITE as one
// round on every programmer at once, and READ's choice of programmer.

#include <QAction>
#include <QInputDialog>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "app/AfterWriteLabels.h"
#include "app/Captions.h"
#include "app/DuplicateQuestion.h"
#include "app/MainWindow.h"
#include "app/ProgrammerCard.h"
#include "app/ProgrammerWatch.h"
#include "app/RoundSummary.h"
#include "app/StationPanel.h"
#include "app/StationRound.h"
#include "app/StationTexts.h"
#include "app/TransferController.h"
#include "app/TransferLog.h"
#include "app/WindowPager.h"
#include "line/PagerSource.h"
#include "line/RunCheck.h"
#include "link/WritePager.h"
#include "pages/TemplatePage.h"

namespace pager {

void MainWindow::watchProgrammers() {
  if (watch_->look()) showStation();
  if (!watch_->ports().empty()) transfers_->openProgrammer();
  doctorAction_->setVisible(!mainButton(*this, kReadButton)->isEnabled());
}

void MainWindow::showStation() {
  panel_->showPorts(watch_->ports());
  const bool several = panel_->cards().size() > 1;
  cardsAction_->setVisible(several);
  const bool shown = several && cardsAction_->isChecked();
  const int panelHeight = shown ? panel_->sizeHint().height() : 0;
  panel_->setGeometry(0, pagesHeight_, width(), panelHeight);
  panel_->setVisible(shown);
  setFixedSize(width(), pagesHeight_ + panelHeight);
  showUpcoming();
}

void MainWindow::showUpcoming() {
  if (panel_->isHidden() || transferBusy()) return;
  std::vector<ProgrammerCard*> ready;
  for (ProgrammerCard* card : panel_->cards())
    if (card->state() == CardState::ready) ready.push_back(card);
  const std::vector<PagerTurn> turns = roundSource(settingsShown()).upcoming(ready.size());
  for (std::size_t i = 0; i < ready.size(); ++i)
    ready[i]->setIdentity(i < turns.size() ? turnIdentityText(turns[i], chineseCaptions_) : QString());
}

PagerSource MainWindow::roundSource(const PagerSettings& settings) const {
  return station_.pagerSource(settings, 1, source_);
}

void MainWindow::startRound(std::optional<std::filesystem::path> backupFolder) {
  // A manifest used up, or no longer fitting the pages, writes nothing.
  std::optional<PagerSource> source = nextSource();
  if (!source) return;
  TransferLog log = openTransferLog(
      log_, TransferKind::write, station_.pool(),
      [this](const std::string& pool, const TakeResult& refusal) { showPoolRefusal(pool, refusal); },
      [this](const std::string& name, const std::string& problem) {
        return confirmRisk(windowText("logUnwritable", chineseCaptions_)
                               .arg(QString::fromStdString(name), QString::fromStdString(problem)));
      });
  if (!log.mayStart) return;
  // The round opens every programmer for itself, the one READ and WRITE keep open included.
  transfers_->closeProgrammer();
  round_ = std::make_unique<StationRound>(
      library_,
      RoundWindow{
          .progressRange =
              [this](std::size_t place, int lowest, int highest) {
                panel_->card(roundPorts_[place])->progress()->setRange(lowest, highest);
              },
          .progressPosition =
              [this](std::size_t place, int position) {
                panel_->card(roundPorts_[place])->progress()->setValue(position);
              },
          .progressStep =
              [this](std::size_t place) {
                QProgressBar* progress = panel_->card(roundPorts_[place])->progress();
                progress->setValue(progress->value() + 1);
              },
          .transfersStart =
              [this](RoundStep, const std::vector<std::optional<PagerTurn>>& pagers) {
                for (std::size_t i = 0; i < pagers.size(); ++i)
                  if (pagers[i])
                    panel_->card(roundPorts_[i])->setIdentity(turnIdentityText(*pagers[i], chineseCaptions_));
              },
          .writeDuplicate =
              [this](const DuplicateQuestion& question) { return writeRoundDuplicate(question); },
          .pagerEnded = [this](const PagerOutcome& outcome) { roundPagerEnded(outcome); },
          .ended = [this](const std::vector<PagerOutcome>& round,
                          const std::vector<std::string>& warnings) { roundEnded(round, warnings); },
      },
      pauses_, localTime_);
  const std::vector<std::string>& attached = watch_->ports();
  roundPorts_ = round_->open(attached, image_);
  for (const std::string& port : attached) {
    if (std::ranges::find(roundPorts_, port) != roundPorts_.end()) continue;
    // Gone, or held by another program, since the last look.
    panel_->card(port)->setState(CardState::failed);
    panel_->card(port)->setOutcome(QString::fromUtf8(kLinkFailureMessage.data()));
  }
  // A series whose identities run out writes fewer pagers than there are programmers.
  const std::size_t count = source->available(roundPorts_.size());
  // Pagers written at once cannot be told apart: one identity twice in a round refuses it whole,
  // as pagerctl refuses it (a series without its Inc and INC boxes ticked).
  if (const RunCheck alike = checkRun(nullptr, *source, count, count, false); !alike.problems.empty()) {
    round_.reset();
    transfers_->openProgrammer();
    showMessage(windowText("stationSameIdentity", chineseCaptions_).arg(alike.problems.size()) +
                    QLatin1Char('\n') + windowText("nothingWritten", chineseCaptions_),
                MessageIcon::error);
    return;
  }
  std::vector<PagerTurn> turns;
  while (turns.size() < count) turns.push_back(source->take());
  if (turns.empty()) {
    round_.reset();
    showMessage(QString::fromUtf8(kLinkFailureMessage.data()), MessageIcon::error);
    transfers_->openProgrammer();
    return;
  }
  for (std::size_t i = 0; i < roundPorts_.size(); ++i) {
    ProgrammerCard* card = panel_->card(roundPorts_[i]);
    card->progress()->setValue(0);
    card->setOutcome({});
    card->setState(i < turns.size() ? CardState::writing : CardState::ready);
    if (i < turns.size()) card->setIdentity(turnIdentityText(turns[i], chineseCaptions_));
  }
  holdForRound(true);
  LineOptions options;
  options.backupFolder = std::move(backupFolder);
  round_->start(std::move(turns), std::move(log.log), std::move(options));
}

void MainWindow::holdForRound(bool held) {
  // Disabling the focused control takes the focus away from it.
  if (held) focusBeforeRound_ = focusWidget();
  for (const MainControl id : {kSaveButton, kLoadButton, kReadButton, kWriteButton})
    mainButton(*this, id)->setEnabled(!held);
  for (TemplatePage* page : pages_) page->setEnabled(!held);
  if (!held && focusBeforeRound_ && focusBeforeRound_->isEnabled())
    focusBeforeRound_->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::writeRoundDuplicate(const DuplicateQuestion& question) {
  // Several pagers may be asked about in one round: each question names its programmer.
  return confirmRisk(windowText("stationPort", chineseCaptions_).arg(QString::fromStdString(question.port)) +
                     QStringLiteral("\n\n") + duplicateQuestion(question, chineseCaptions_));
}

void MainWindow::roundPagerEnded(const PagerOutcome& outcome) {
  station_.pagerEnded(outcome, rowReason(outcome, chineseCaptions_).toStdString());
  ProgrammerCard* card = panel_->card(outcome.port);
  card->setState(outcome.written() ? CardState::verified : CardState::failed);
  // A WRITE ends with its progress back at the start; a card shows a pager written in full.
  if (outcome.written()) card->progress()->setValue(card->progress()->maximum());
  card->setIdentity(turnIdentityText(outcome.turn, chineseCaptions_));
  card->setOutcome(pagerOutcomeText(outcome, chineseCaptions_));
  pager_->pagerEnded(outcome);
  afterWriteLabels_->pagerEnded(outcome);
}

void MainWindow::roundEnded(const std::vector<PagerOutcome>& round,
                            const std::vector<std::string>& logWarnings) {
  holdForRound(false);
  transfers_->openProgrammer();
  // The pages go on from the identity after the last pager written, so that none is written twice;
  // a pool's pages keep the identity its last pager got, as a single WRITE leaves them. A manifest's
  // rows leave the pages as they were: the next row has an identity of its own.
  const auto last = std::ranges::find_if(round.rbegin(), round.rend(), &PagerOutcome::written);
  if (last != round.rend() && !station_.manifest()) {
    PagerSettings next = last->turn.settings;
    if (last->turn.pool.empty()) advanceIdentity(next, 1);
    giveBackIdentity(identityOf(next));
    markSaved();
  }
  // The caption names the manifest's next row.
  showUnsavedEdits();
  const RoundSummary summary = roundSummary(round, chineseCaptions_);
  showMessage(summary.text, summary.allWritten ? MessageIcon::information : MessageIcon::error);
  std::vector<std::string> passedOver;
  for (const PagerOutcome& pager : round)
    passedOver.insert(passedOver.end(), pager.poolWarnings.begin(), pager.poolWarnings.end());
  if (!passedOver.empty()) showLogWarning("poolPassedOver", passedOver);
  std::vector<std::string> warnings = logWarnings;
  std::erase(warnings, std::string());
  if (!warnings.empty()) showLogWarning("logWarning", warnings);
  pager_->afterWrite();
  afterWriteLabels_->writeEnded();
  if (endAfterTransfer_) {
    const bool accepted = *endAfterTransfer_;
    endAfterTransfer_.reset();
    end(accepted);
  }
}

std::optional<std::string> MainWindow::askProgrammer() {
  QInputDialog dialog(this);
  dialog.setWindowTitle(windowTitle());
  dialog.setLabelText(windowText("stationChooseProgrammer", chineseCaptions_));
  QStringList ports;
  for (const std::string& port : watch_->ports())
    ports << windowText("stationPort", chineseCaptions_).arg(QString::fromStdString(port));
  dialog.setComboBoxItems(ports);
  dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
  dialog.setOkButtonText(windowText("buttonOk", chineseCaptions_));
  dialog.setCancelButtonText(windowText("buttonCancel", chineseCaptions_));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const qsizetype chosen = ports.indexOf(dialog.textValue());
  if (chosen < 0) return std::nullopt;
  return watch_->ports()[static_cast<std::size_t>(chosen)];
}

}  // namespace pager
