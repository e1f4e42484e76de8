#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSessionManager>
#include <QSettings>
#include <QTabBar>
#include <QTimerEvent>
#include <QTranslator>
#include <utility>

#include "app/AboutBox.h"
#include "app/AfterWriteLabels.h"
#include "app/BoxButtons.h"
#include "app/Captions.h"
#include "app/ConnectionDoctorBox.h"
#include "app/DuplicateQuestion.h"
#include "app/FileMessages.h"
#include "app/FunctionKeys.h"
#include "app/IdentityPoolDialog.h"
#include "app/ImageFileDialog.h"
#include "app/ManifestDialog.h"
#include "app/PageTabs.h"
#include "app/PendingShortcut.h"
#include "app/ProgramIcon.h"
#include "app/ProgrammerWatch.h"
#include "app/ProgrammingLogDialog.h"
#include "app/ReadErrorText.h"
#include "app/RefusalText.h"
#include "app/SettingProblemText.h"
#include "app/StationPanel.h"
#include "app/StationRound.h"
#include "app/StationTexts.h"
#include "app/TransferController.h"
#include "app/WindowPager.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "image/SettingsCheck.h"
#include "image/SettingsFields.h"
#include "line/RunResume.h"
#include "link/ProgrammerLink.h"
#include "link/SerialNumber.h"
#include "link/TransferRunner.h"
#include "link/WritePager.h"
#include "pages/DialogTemplate.h"
#include "pages/InputHint.h"
#include "pages/PageRoster.h"
#include "pages/TemplateBuilder.h"
#include "pages/TemplatePage.h"

namespace pager {

namespace {

// Where the window keeps the pagers it backs up, beside default.sav, and the setting that asks it to.
constexpr const char* kBackupFolder = "backups";
const QString kBackupSetting = QStringLiteral("backupBeforeWrite");

constexpr int kMainTemplate = 102;
constexpr int kStartProgressMaximum = 43;

// The window's function keys come without modifiers: Alt+F4 closes, it does not READ.
bool isPlainKeyPress(const QEvent* event) {
  return event->type() == QEvent::KeyPress &&
         static_cast<const QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
}

// What the user does to the window: it may change what the pages hold.
bool isUserInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

// The increments are kept in no file and no pager: ticking one is no edit to lose.
PagerSettings withoutIncrements(PagerSettings settings) {
  settings.address.inc = 0;
  settings.function.serialNumberInc = 0;
  return settings;
}

QString windowCaption() { return QString::fromUtf8(kWindowTitle); }

// Qt's own texts (the buttons of message boxes, the file dialogs) in Chinese, when Debian's
// translations of Qt are there.
std::unique_ptr<QTranslator> chineseQtTranslator() {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return nullptr;
  qApp->installTranslator(translator.get());
  return translator;
}

// Why a WRITE did not start, in the language of the window's captions.
QString identityRefusal(IdentityOverflow overflow, const PagerSettings& settings, bool chinese) {
  QStringList lines;
  if (overflow.address)
    lines << windowText("addressOverflow", chinese).arg(settings.address.address[0]).arg(addressNumber.max);
  if (overflow.serialNumber) {
    lines << windowText("serialNumberOverflow", chinese)
                 .arg(QString::fromStdString(settings.function.serialNumber))
                 .arg(kSerialNumberDigits);
  }
  lines << windowText("nothingWritten", chinese);
  return lines.join(QLatin1Char('\n'));
}

// Where the settings a page edits lie in the settings document: the start of their paths.
std::string documentPrefix(int page) { return std::string(pageEntry(page).group); }

}  // namespace

QPushButton* mainButton(const MainWindow& window, MainControl id) {
  return window.controls().byId<QPushButton>(id);
}

MainWindow::MainWindow(DeviceLibrary& library, const LocalTimeSource& localTime, Pauses& pauses,
                       std::filesystem::path workDirectory, LogChoice log, QWidget* parent)
    : QDialog(parent),
      localTime_(localTime),
      pauses_(pauses),
      workDirectory_(std::move(workDirectory)),
      log_(std::move(log)),
      library_(library) {
  initDialog();
}

MainWindow::~MainWindow() {
  // A transfer still running reports to this window and may be waiting for it: from now on its
  // reports are dropped, and the ones already on their way are let through until it has ended.
  timer_.stop();
  qApp->removeEventFilter(this);
  if (qtTranslator_) qApp->removeTranslator(qtTranslator_.get());
  round_.reset();
  transfers_.reset();
  closeDown();
}

void MainWindow::initDialog() {
  const DialogTemplate& main = dialogTemplate(kMainTemplate);
  controls_ = buildControls(this, main, [](const ControlSpec& entry, QWidget* parent) -> QWidget* {
    return entry.kind == ControlKind::tab ? new PageTabs(parent) : nullptr;
  });
  for (const int id : {kExitButton, kSaveButton, kLoadButton, kReadButton, kWriteButton})
    controls_.required<QPushButton>(id);
  tabControl_ = &controls_.required<PageTabs>(kTabControl);
  progressBar_ = &controls_.required<QProgressBar>(kProgressBar);
  setFixedSize(size());
  pagesHeight_ = height();
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(programIcon());
  setWindowTitle(windowCaption());
  loadDefaultImage();
  chineseCaptions_ = settings_.function.language == 0;
  if (chineseCaptions_) qtTranslator_ = chineseQtTranslator();
  afterWriteLabels_ =
      std::make_unique<AfterWriteLabels>(log_.location, workDirectory_, chineseCaptions_, this);
  buildWindowMenu();
  createPages();
  decodeKeySets(image_, settings_.keySets);
  startTransfers();
  // READ and WRITE are usable only once a programmer is open.
  transfers_->openProgrammer();
  panel_ = new StationPanel(chineseCaptions_, this);
  panel_->hide();
  watch_ = std::make_unique<ProgrammerWatch>(library_);
  watchProgrammers();
  progressBar_->setRange(0, kStartProgressMaximum);
  if (chineseCaptions_) applyChineseCaptions(controls_, main);
  refreshAllPages();
  markSaved();
  connectButtons();
  qApp->installEventFilter(this);
  connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::askEndOfSession);
  timer_.start(kTimerPeriodMs, this);
}

void MainWindow::buildWindowMenu() {
  // Linux window managers keep the title bar's window menu to themselves, so the window offers
  // its own: a right click anywhere on the window (or the menu key) opens it.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* minimize = new QAction(windowText("minimize", chineseCaptions_), this);
  connect(minimize, &QAction::triggered, this, &QWidget::showMinimized);
  // A window manager takes Alt+F4 itself; without one the window answers it.
  auto* close = new QAction(windowText("close", chineseCaptions_), this);
  close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(close, &QAction::triggered, this, &QWidget::close);
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  // The choice outlives the window: a workshop that backs up its pagers does so every day.
  auto* backup = new QAction(windowText("backupBeforeWrite", chineseCaptions_), this);
  backup->setObjectName(QStringLiteral("backupBeforeWrite"));
  backup->setCheckable(true);
  backup->setChecked(QSettings().value(kBackupSetting, false).toBool());
  connect(backup, &QAction::toggled, this, [](bool on) { QSettings().setValue(kBackupSetting, on); });
  backupAction_ = backup;
  auto* programmingLog = new QAction(windowText("programmingLog", chineseCaptions_), this);
  programmingLog->setObjectName(QStringLiteral("programmingLog"));
  connect(programmingLog, &QAction::triggered, this, &MainWindow::showProgrammingLog);
  auto* identityPool = new QAction(windowText("identityPool", chineseCaptions_), this);
  identityPool->setObjectName(QStringLiteral("identityPool"));
  // Without a log there is no pool to take from.
  identityPool->setEnabled(log_.recording);
  connect(identityPool, &QAction::triggered, this, &MainWindow::chooseIdentityPool);
  auto* orderManifest = new QAction(windowText("orderManifest", chineseCaptions_), this);
  orderManifest->setObjectName(QStringLiteral("orderManifest"));
  connect(orderManifest, &QAction::triggered, this, &MainWindow::chooseOrderManifest);
  doctorAction_ = new QAction(windowText("doctorItem", chineseCaptions_), this);
  doctorAction_->setObjectName(QStringLiteral("connectionDoctor"));
  connect(doctorAction_, &QAction::triggered, this, &MainWindow::showConnectionDoctor);
  pager_ = std::make_unique<WindowPager>(this, log_, localTime_, chineseCaptions_);
  connect(pager_->dialogAction(), &QAction::triggered, this, [this] { pager_->showDialog(settingsShown()); });
  auto* labelAfterWrite = new QAction(windowText("labelAfterWrite", chineseCaptions_), this);
  labelAfterWrite->setObjectName(QStringLiteral("labelAfterWrite"));
  labelAfterWrite->setCheckable(true);
  // Without a log there is no record to make the label of.
  labelAfterWrite->setEnabled(log_.recording);
  if (!log_.recording) labelAfterWrite->setToolTip(windowText("labelAfterWriteNoLog", chineseCaptions_));
  connect(labelAfterWrite, &QAction::toggled, this, [this](bool on) { afterWriteLabels_->setOn(on); });
  auto* beforeAbout = new QAction(this);
  beforeAbout->setSeparator(true);
  // Shown once a second programmer is found: with one the window is as it always was.
  cardsAction_ = new QAction(windowText("stationCards", chineseCaptions_), this);
  cardsAction_->setObjectName(QStringLiteral("stationCards"));
  cardsAction_->setCheckable(true);
  cardsAction_->setChecked(true);
  cardsAction_->setVisible(false);
  connect(cardsAction_, &QAction::toggled, this, &MainWindow::showStation);
  addActions({minimize, close, separator, backup, programmingLog, identityPool, orderManifest,
              labelAfterWrite, pager_->dialogAction(), pager_->afterWriteAction(), cardsAction_,
              doctorAction_, beforeAbout});
  if (const QString about = captionString(101); !about.isEmpty()) {
    auto* action = new QAction(about, this);
    action->setObjectName(QStringLiteral("about"));
    connect(action, &QAction::triggered, this, &MainWindow::showAbout);
    addAction(action);
  }
}

void MainWindow::loadDefaultImage() {
  const ImageFileResult result = pager::loadDefaultImage(workDirectory_, image_, settings_);
  // A missing default.sav is the normal first start; one that is there but unreadable or of
  // another size is not. The window then starts with the initial settings, and says why once it
  // is shown, in the language those settings choose.
  if (!result.ok && !result.message.empty()) defaultImageRefusal_ = result;
  if (result.ok) source_ = (workDirectory_ / kDefaultImageName).string();
}

void MainWindow::createPages() {
  const bool chinese = settings_.function.language == 0;
  for (int tab = 0; tab < kPageCount; ++tab) {
    const PageEntry& entry = pageEntry(tab);
    TemplatePage* page =
        makePage(
            entry, settings_, [] { pendingShortcut = kShortcutRefreshAddressPage; }, tabControl_)
            .release();
    pages_[static_cast<std::size_t>(tab)] = page;
    page->initDialog();
    tabControl_->addPage(page, tabCaption(entry.caption, chinese));
  }
}

void MainWindow::connectButtons() {
  connect(mainButton(*this, kReadButton), &QPushButton::clicked, this, &MainWindow::startRead);
  connect(mainButton(*this, kWriteButton), &QPushButton::clicked, this, &MainWindow::startWrite);
  connect(mainButton(*this, kSaveButton), &QPushButton::clicked, this, &MainWindow::saveImageFile);
  connect(mainButton(*this, kLoadButton), &QPushButton::clicked, this, &MainWindow::loadImageFile);
  connect(mainButton(*this, kExitButton), &QPushButton::clicked, this, &MainWindow::accept);
}

void MainWindow::refreshAllPages() {
  for (TemplatePage* page : pages_)
    if (page) page->refreshControls();
}

void MainWindow::storeAllPages() {
  for (TemplatePage* page : pages_)
    if (page) page->storeSettings();
}

void MainWindow::markSaved() {
  savedSettings_ = settingsShown();
  showUnsavedEdits();
}

PagerSettings MainWindow::settingsShown() {
  // Only asked, the pages leave the settings as they are: what they would store is taken
  // aside. It can differ from what they were shown (a value a list does not have is stored as
  // no selection), which is no edit of the user's.
  const PagerSettings held = settings_;
  storeAllPages();
  PagerSettings shown = std::exchange(settings_, held);
  return shown;
}

bool MainWindow::hasUnsavedEdits() {
  // The settings belong to a running transfer, and the pages cannot be edited meanwhile.
  if (transferBusy()) return false;
  return withoutIncrements(settingsShown()) != withoutIncrements(savedSettings_);
}

void MainWindow::showUnsavedEdits() {
  setWindowTitle((hasUnsavedEdits() ? QStringLiteral("*") : QString()) + windowCaption() +
                 stationCaption(station_, chineseCaptions_));
}

bool MainWindow::mayEnd() { return mayReplaceEdits("unsavedEdits") && mayLeaveManifest(); }

bool MainWindow::mayReplaceEdits(std::string_view question) {
  if (!hasUnsavedEdits()) return true;
  QMessageBox box(QMessageBox::Warning, windowCaption(), windowText(question, chineseCaptions_),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  nameButtons(box, chineseCaptions_);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return saveImageFile();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

void MainWindow::startTransfers() {
  // The tabs still switch while a transfer runs, so every page can be looked at.
  std::vector<QPointer<QWidget>> held{mainButton(*this, kSaveButton), mainButton(*this, kLoadButton)};
  for (TemplatePage* page : pages_) held.emplace_back(page);
  TransferWindow window{
      .window = this,
      .progress = progressBar_,
      .transferButtons = {mainButton(*this, kReadButton), mainButton(*this, kWriteButton)},
      .held = std::move(held),
      .showMessage =
          [this](const QString& text, MessageIcon icon) {
            // A READ that fails its check says why, as pagerctl does, in the window's language.
            showMessage(text == QLatin1String(kReadErrorMessage) ? readErrorText(chineseCaptions_) : text,
                        icon);
          },
      .refreshPage =
          [this](int tab) {
            if (tab < 0)
              refreshAllPages();
            else if (TemplatePage* page = pages_[static_cast<std::size_t>(tab)])
              page->refreshControls();
          },
      .ended = [this](TransferKind kind, TransferResult result) { transferEnded(kind, result); },
      .backedUp =
          [this](const BackupResult& backup) {
            if (backup.outcome == BackupResult::Outcome::notSaved)
              showMessage(
                  windowText("backupNotSaved", chineseCaptions_).arg(QString::fromStdString(backup.message)),
                  MessageIcon::error);
          },
      .logFailed =
          [this](const std::vector<std::string>& warnings) { showLogWarning("logWarning", warnings); },
      .poolPassedOver =
          [this](const std::vector<std::string>& warnings) { showLogWarning("poolPassedOver", warnings); },
      .writeDuplicate =
          [this](const DuplicateQuestion& question) {
            return confirmRisk(duplicateQuestion(question, chineseCaptions_));
          },
      .goOnWithoutLog =
          [this](const std::string& log, const std::string& problem) {
            return confirmRisk(windowText("logUnwritable", chineseCaptions_)
                                   .arg(QString::fromStdString(log), QString::fromStdString(problem)));
          },
      .poolRefused = [this](const std::string& pool,
                            const TakeResult& refusal) { showPoolRefusal(pool, refusal); },
      .identityRefused = [this](const PagerOutcome& refused) { showIdentityRefusal(refused); },
      .pagerEnded =
          [this](const PagerOutcome& outcome) {
            station_.pagerEnded(outcome, rowReason(outcome, chineseCaptions_).toStdString());
            pager_->pagerEnded(outcome);
            afterWriteLabels_->pagerEnded(outcome);
          },
  };
  transfers_ = std::make_unique<TransferController>(library_, std::move(window), image_, settings_, pauses_,
                                                    localTime_, workDirectory_, log_);
}

bool MainWindow::transferBusy() const {
  return (transfers_ && transfers_->transferBusy()) || (round_ && round_->busy());
}

void MainWindow::transferEnded(TransferKind kind, TransferResult result) {
  // The pages keep their own settings, not the row's.
  if (pagesBeforeRow_) {
    settings_ = *std::exchange(pagesBeforeRow_, std::nullopt);
    refreshAllPages();
  }
  // A READ that passed its check and a verified WRITE leave the settings in a pager.
  if (result == TransferResult::ok) markSaved();
  if (result == TransferResult::ok && kind == TransferKind::read) {
    source_.clear();
    keepIdentityBeforePool();
  }
  pager_->afterWrite();
  if (kind == TransferKind::write) afterWriteLabels_->writeEnded();
  if (endAfterTransfer_) {
    const bool accepted = *endAfterTransfer_;
    endAfterTransfer_.reset();
    end(accepted);
  }
}

// The transfer's outcome stands: the log's part in it failed, or its pool passed identities over.
void MainWindow::showLogWarning(std::string_view text, const std::vector<std::string>& warnings) {
  QStringList lines;
  for (const std::string& warning : warnings) lines << QString::fromStdString(warning);
  QMessageBox box(QMessageBox::Warning, windowCaption(),
                  windowText(text, chineseCaptions_).arg(lines.join(QLatin1Char('\n'))), QMessageBox::Ok,
                  this);
  nameButtons(box, chineseCaptions_);
  box.exec();
}

// The pager is not touched: the pool gave it no identity.
void MainWindow::showPoolRefusal(const std::string& pool, const TakeResult& refusal) {
  showMessage(poolRefusalText(pool, refusal, chineseCaptions_) + QLatin1Char('\n') +
                  windowText("nothingWritten", chineseCaptions_),
              MessageIcon::error);
}

// The pager is not touched: the log would not, or could not, reserve its identity.
void MainWindow::showIdentityRefusal(const PagerOutcome& refused) {
  showMessage(identityRefusalText(refused, chineseCaptions_) + QLatin1Char('\n') +
                  windowText("nothingWritten", chineseCaptions_),
              MessageIcon::error);
}

void MainWindow::showMessage(const QString& text, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::error ? QMessageBox::Critical : QMessageBox::Information,
                  windowCaption(), text, QMessageBox::Ok, this);
  nameButtons(box, chineseCaptions_);
  box.exec();
}

void MainWindow::showFileFailure(const FileResult& result) {
  showMessage(fileFailureText(result, chineseCaptions_), MessageIcon::error);
}

// The increments have run past the last address 1 or serial number: the pager is not touched.
// The box opens once the timer's tick that may have started the WRITE is over, as the file
// dialogs do.
void MainWindow::refuseWrite(IdentityOverflow overflow) {
  const QString text = identityRefusal(overflow, settings_, chineseCaptions_);
  QMetaObject::invokeMethod(
      this, [this, text] { showMessage(text, MessageIcon::error); }, Qt::QueuedConnection);
}

MainWindow::SettingPlace MainWindow::placeOf(const std::string& path) {
  for (int i = 0; i < kPageCount; ++i) {
    const std::string prefix = documentPrefix(i);
    if (!path.starts_with(prefix)) continue;
    TemplatePage* page = pages_[static_cast<std::size_t>(i)];
    page->ensureControls();
    const QString within = QString::fromStdString(path.substr(prefix.size()));
    if (QWidget* control = page->controlEditing(within)) {
      return {i, control,
              tabControl_->tabBar()->tabText(i) + QStringLiteral(" › ") + page->fieldCaption(within)};
    }
  }
  return {-1, nullptr, QString::fromStdString(path)};
}

bool MainWindow::refusesSettings(bool writing) {
  const QString colon = chineseCaptions_ ? QStringLiteral("：") : QStringLiteral(": ");
  std::vector<std::pair<SettingPlace, QString>> placed;
  for (const SettingProblem& problem : checkSettings(settings_)) {
    SettingPlace place = placeOf(problem.path);
    placed.emplace_back(place, place.caption + colon + problemText(problem, chineseCaptions_));
  }
  // Edits the settings do not hold at all (a character the code page has not) are no problem of
  // the settings, but would be lost just the same.
  for (int i = 0; i < kPageCount; ++i) {
    for (const auto& unstorable : pages_[static_cast<std::size_t>(i)]->unstorableTexts()) {
      SettingPlace place = placeOf(documentPrefix(i) + unstorable.path.toStdString());
      placed.emplace_back(place,
                          place.caption + colon + unstorableText(unstorable.character, chineseCaptions_));
    }
  }
  if (placed.empty()) return false;
  // In the order of the tabs, and of the fields on each page.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    return static_cast<unsigned>(a.first.page) < static_cast<unsigned>(b.first.page);
  });
  QStringList lines;
  for (const auto& entry : placed) lines << entry.second;
  const SettingPlace& first = placed.front().first;
  if (first.page >= 0) {
    tabControl_->tabBar()->setCurrentIndex(first.page);
    first.control->setFocus(Qt::OtherFocusReason);
  }
  // As the file dialogs, the box opens once the timer's tick that may have asked for it is over.
  const QString text = settingsRefusal(lines, writing, chineseCaptions_);
  QMetaObject::invokeMethod(
      this, [this, text] { showMessage(text, MessageIcon::error); }, Qt::QueuedConnection);
  return true;
}

void MainWindow::showAbout() {
  AboutBox about(chineseCaptions_, this);
  about.exec();
}

void MainWindow::showProgrammingLog() {
  ProgrammingLogDialog dialog(log_.location, workDirectory_, chineseCaptions_, this);
  dialog.exec();
}

void MainWindow::showConnectionDoctor() {
  ConnectionDoctorBox doctor(library_, chineseCaptions_, this);
  doctor.exec();
}

void MainWindow::chooseIdentityPool() {
  // The settings belong to a running WRITE, which has taken its pool already.
  if (transferBusy()) return;
  IdentityPoolDialog dialog(log_.location, station_.pool(), chineseCaptions_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string& pool = dialog.pool();
  if (!pool.empty() && !identityBeforePool_) identityBeforePool_ = identityOf(settingsShown());
  if (pool.empty() && identityBeforePool_)
    giveBackIdentity(*std::exchange(identityBeforePool_, std::nullopt));
  if (!pool.empty())
    station_.choosePool(pool);
  else if (station_.kind() == StationSource::Kind::pool)
    station_.chooseSeries();
  showUnsavedEdits();
  showUpcoming();
}

void MainWindow::keepIdentityBeforePool() {
  if (identityBeforePool_) identityBeforePool_ = identityOf(settings_);
}

void MainWindow::giveBackIdentity(const Identity& identity) {
  // What else was typed into the two pages stays.
  const std::array shown{pages_[kAddressPage], pages_[kFunctionPage]};
  for (TemplatePage* page : shown) page->storeSettings();
  applyIdentity(settings_, identity);
  for (TemplatePage* page : shown) page->refreshControls();
  showUnsavedEdits();
}

const std::string& MainWindow::identityPool() const { return station_.pool(); }

bool MainWindow::saveImageFile() {
  if (transferBusy()) return false;
  // What could not be saved is refused before a name is asked for.
  storeAllPages();
  if (refusesSettings(false)) return false;
  const QString path = ImageFileDialog::ask(this, ImageFileDialog::Purpose::save, workDirectory_);
  if (path.isEmpty()) return false;
  encodeImage(settings_, image_, localTime_);
  // Never waiting for a pipe's reader, as LOAD never waits for its writer.
  const FileResult result = pager::saveImageFile(image_, path.toStdString(), PipeReader::required);
  if (!result.ok) {
    showFileFailure(result);
    return false;
  }
  source_ = path.toStdString();
  markSaved();
  return true;
}

void MainWindow::loadImageFile() {
  if (transferBusy() || !mayReplaceEdits("unsavedEditsBeforeLoad")) return;
  const QString path = ImageFileDialog::ask(this, ImageFileDialog::Purpose::load, workDirectory_);
  if (!path.isEmpty()) loadImageFrom(path);
}

void MainWindow::loadImageFrom(const QString& path) {
  // Loaded aside first: a file refused, or not wanted after all, leaves image and pages as they were.
  ConfigImage image = image_;
  PagerSettings settings = settings_;
  // A regular file only: the window must not wait for a pipe's writer.
  const ImageFileResult result =
      pager::loadImageFile(path.toStdString(), image, settings, ImageSource::regularFile);
  if (!result.ok) {
    showMessage(loadRefusal(result, chineseCaptions_), MessageIcon::error);
    return;
  }
  if (!image.hasMagic() && !confirmForeignImage(path)) return;
  image_ = image;
  settings_ = std::move(settings);
  source_ = path.toStdString();
  keepIdentityBeforePool();
  refreshAllPages();
  markSaved();
}

// Every image the pager and this program write begins with "SUN9"; a file of the right size
// without it is more likely something else. No is the default, so Enter loads nothing.
bool MainWindow::confirmForeignImage(const QString& path) {
  QMessageBox box(QMessageBox::Question, windowTitle(), foreignImageQuestion(path, chineseCaptions_),
                  QMessageBox::Yes | QMessageBox::No, this);
  nameButtons(box, chineseCaptions_);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// One identity in two pagers, or a WRITE without the log that guards it, is refused unless the
// technician says otherwise: No is the default, so Enter leaves the pager untouched.
bool MainWindow::confirmRisk(const QString& question) {
  QMessageBox box(QMessageBox::Warning, windowCaption(), question, QMessageBox::Yes | QMessageBox::No, this);
  nameButtons(box, chineseCaptions_);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void MainWindow::startRead() {
  if (transferBusy() || !mayReplaceEdits("unsavedEditsBeforeRead")) return;
  if (watch_->ports().size() > 1) {
    const std::optional<std::string> port = askProgrammer();
    if (!port) return;
    transfers_->openProgrammer(*port);
  }
  transfers_->startRead();
}

void MainWindow::startWrite() {
  if (transferBusy()) return;
  // The worker never touches a widget: the pages hand over their values here, before it starts.
  storeAllPages();
  // A manifest's rows give the identities, not the pages' increments.
  const IdentityOverflow overflow = identityOverflow(settings_);
  if (overflow && !station_.manifest()) {
    refuseWrite(overflow);
    return;
  }
  if (refusesSettings(true)) return;
  // Several programmers write a round, which takes its own pagers from the source.
  const bool round = watch_->ports().size() > 1;
  std::optional<PagerTurn> row;
  if (station_.manifest() && !round) {
    const std::optional<PagerSource> source = nextSource();
    if (!source) return;
    row = source->peek();
  }
  std::optional<std::filesystem::path> backupFolder;
  if (backupAction_->isChecked()) {
    // Made when first needed, beside default.sav.
    backupFolder = workDirectory_ / kBackupFolder;
    std::error_code error;
    std::filesystem::create_directories(*backupFolder, error);
    if (error) {
      showMessage(windowText("backupNotSaved", chineseCaptions_)
                      .arg(QString::fromStdString(backupFolder->string() + ": " + error.message())),
                  MessageIcon::error);
      return;
    }
  }
  if (round) {
    startRound(std::move(backupFolder));
    return;
  }
  if (row) pagesBeforeRow_ = settings_;
  transfers_->startWrite(source_, station_.pool(), std::move(backupFolder), std::move(row));
  // Refused before it started (a log that cannot be written, and No): the pages are untouched.
  if (!transferBusy()) pagesBeforeRow_.reset();
}

void MainWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A default.sav that could not be loaded is reported once the window is on the screen, after
  // the show has been handled, so the box opens over the window and not before it.
  if (!defaultImageRefusal_) return;
  const QString text = loadRefusal(*defaultImageRefusal_, chineseCaptions_);
  defaultImageRefusal_.reset();
  QMetaObject::invokeMethod(
      this, [this, text] { showMessage(text, MessageIcon::error); }, Qt::QueuedConnection);
}

void MainWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_.timerId())
    onTimer();
  else
    QDialog::timerEvent(event);
}

void MainWindow::onTimer() {
  if (pendingShortcut != kNoShortcut) {
    const std::uint8_t code = pendingShortcut;
    pendingShortcut = kNoShortcut;
    runShortcut(code);
  }
  // The programmers belong to a transfer or a round while it runs.
  if (!transferBusy()) watchProgrammers();
  pager_->setBusy(transferBusy());
  if (userInput_ && !transferBusy()) {
    userInput_ = false;
    showUnsavedEdits();
    showUpcoming();
  }
}

void MainWindow::runShortcut(std::uint8_t code) {
  switch (code) {
    // Their dialogs open once the tick is over: Qt does not run a timer's handler again while it
    // is still running, and the timer keeps ticking while they are open.
    case kShortcutSave:
      QMetaObject::invokeMethod(this, &MainWindow::saveImageFile, Qt::QueuedConnection);
      break;
    case kShortcutLoad:
      QMetaObject::invokeMethod(this, &MainWindow::loadImageFile, Qt::QueuedConnection);
      break;
    case kShortcutRead:
      QMetaObject::invokeMethod(this, &MainWindow::startRead, Qt::QueuedConnection);
      break;
    case kShortcutRefreshAddressPage:
      // The address settings belong to a running WRITE until it ends; refresh after it. What was
      // typed into the page goes into them first, so that the refresh keeps it.
      if (transferBusy()) {
        if (pendingShortcut == kNoShortcut) pendingShortcut = code;
      } else if (pages_[kAddressPage]) {
        pages_[kAddressPage]->storeSettings();
        pages_[kAddressPage]->refreshControls();
      }
      break;
    case kShortcutWrite:
      startWrite();
      break;
    default:
      break;
  }
}

// Every control of the window and its pages takes the function keys; its dialogs and message
// boxes, which are windows of their own, do not.
bool MainWindow::takesFunctionKeysFrom(QObject* watched) const {
  auto* receiver = qobject_cast<QWidget*>(watched);
  return receiver && receiver->window() == this;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Watches every key on its way to the focused control, and lets it go on.
  if (isPlainKeyPress(event) && takesFunctionKeysFrom(watched))
    mapFunctionKey(static_cast<QKeyEvent*>(event)->key());
  if (isUserInput(event) && takesFunctionKeysFrom(watched)) userInput_ = true;
  return QDialog::eventFilter(watched, event);
}

void MainWindow::accept() { end(true); }

void MainWindow::reject() { end(false); }

void MainWindow::end(bool accepted) {
  // The worker owns the image, the settings and the device until it ends: the window ends
  // after it, and says so.
  if (round_ && round_->busy()) {
    if (confirmRisk(windowText("stationEndAfterRound", chineseCaptions_))) endAfterTransfer_ = accepted;
    return;
  }
  if (transferBusy()) {
    endAfterTransfer_ = accepted;
    showInputHint(mainButton(*this, kExitButton), windowText("endAfterTransfer", chineseCaptions_));
    return;
  }
  if (!mayEnd()) return;
  closeDown();
  if (accepted)
    QDialog::accept();
  else
    QDialog::reject();
}

// Logging out of the desktop ends the window too: it asks as EXIT does, when it may, and
// holds the session back while a transfer runs.
void MainWindow::askEndOfSession(QSessionManager& manager) {
  const bool rowsLeft = station_.manifest() && station_.rowsLeft() > 0 && !manifestLeft_;
  if (!transferBusy() && !hasUnsavedEdits() && !rowsLeft) return;
  if (!manager.allowsInteraction()) return;
  const bool mayGoOn = !transferBusy() && mayEnd();
  manager.release();
  if (!mayGoOn) {
    manager.cancel();
    return;
  }
  // Saved or discarded: the session's closing of the window asks no more.
  markSaved();
}

void MainWindow::closeDown() {
  if (transfers_) transfers_->closeProgrammer();
  timer_.stop();
  qApp->removeEventFilter(this);
  for (TemplatePage*& page : pages_) {
    delete page;
    page = nullptr;
  }
}

void MainWindow::chooseOrderManifest() {
  // The settings belong to a running WRITE, which has taken its row already.
  if (transferBusy()) return;
  const PagerSettings pages = settingsShown();
  // The rows as they would be written over the pages now.
  if (const OrderManifest* chosen = station_.manifest()) {
    OrderManifestRead again = recheckOrderManifest(*chosen, pages);
    if (again.ok) station_.replaceRows(std::move(again.manifest));
  }
  ManifestDialog dialog(station_, pages, log_, QString::fromStdString(workDirectory_.string()),
                        chineseCaptions_, this);
  const bool fromPool = station_.kind() == StationSource::Kind::pool;
  // A manifest chosen leaves the pool, as a pool chosen leaves the manifest.
  if (dialog.exec() == QDialog::Accepted && station_.manifest() && fromPool && identityBeforePool_)
    giveBackIdentity(*std::exchange(identityBeforePool_, std::nullopt));
  manifestLeft_ = false;
  showUnsavedEdits();
  showUpcoming();
}

QString MainWindow::chooseStartSource(const std::string& pool, const std::string& manifest,
                                      const std::string& encoding) {
  if (!pool.empty()) {
    const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(log_.location, LogAccess::readOnly);
    const PoolReport report = log->openProblem().empty() ? log->showPool(pool) : PoolReport{};
    if (!report.ok) {
      const std::string& why = log->openProblem().empty() ? report.message : log->openProblem();
      return QStringLiteral("--pool %1: %2").arg(QString::fromStdString(pool), QString::fromStdString(why));
    }
    identityBeforePool_ = identityOf(settingsShown());
    station_.choosePool(pool);
  } else if (!manifest.empty()) {
    OrderManifestRead read = readOrderManifest(manifest, encoding, settingsShown());
    if (!read.ok)
      return windowText("manifestRefused", chineseCaptions_).arg(QString::fromStdString(read.message));
    const ManifestProgress progress = loggedProgress(log_, read.manifest);
    station_.chooseManifest(std::move(read.manifest), progress);
  }
  showUnsavedEdits();
  showUpcoming();
  return {};
}

void MainWindow::offerSeriesResume() {
  if (station_.kind() != StationSource::Kind::series || !log_.recording || source_.empty()) return;
  const std::unique_ptr<ProgrammingLog> log = openProgrammingLog(log_.location, LogAccess::readOnly);
  if (!log->openProblem().empty()) return;
  const std::optional<Identity> written =
      seriesResumePoint(*log, stampedRecord().host, source_, identityOf(settings_));
  if (!written) return;
  // The pager after it: each part of the identity the series has one of, one further on.
  PagerSettings after = settings_;
  applyIdentity(after, *written);
  after.address.inc = written->address1 != 0 ? 1 : 0;
  after.function.serialNumberInc = written->serialNumber.empty() ? 0 : 1;
  advanceIdentity(after, 1);
  if (identityOverflow(after)) return;
  const Identity next = identityOf(after);
  const QString question =
      windowText("seriesResume", chineseCaptions_)
          .arg(QString::fromStdString(std::filesystem::path(source_).filename().string()))
          .arg(written->address1)
          .arg(QString::fromStdString(written->serialNumber))
          .arg(next.address1)
          .arg(QString::fromStdString(next.serialNumber));
  QMessageBox box(QMessageBox::Question, windowCaption(), question, QMessageBox::Yes | QMessageBox::No, this);
  nameButtons(box, chineseCaptions_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  if (box.exec() == QMessageBox::Yes) giveBackIdentity(next);
}

std::optional<PagerSource> MainWindow::nextSource() {
  if (!station_.manifest()) return station_.pagerSource(settings_, 1, source_);
  const QString name = QString::fromStdString(station_.manifest()->fileName());
  if (station_.usedUp()) {
    showErrorLater(windowText("manifestUsedUp", chineseCaptions_).arg(name) + QLatin1Char('\n') +
                   windowText("nothingWritten", chineseCaptions_));
    return std::nullopt;
  }
  // The pages' settings may have changed since the manifest was checked over them.
  OrderManifestRead again = recheckOrderManifest(*station_.manifest(), settings_);
  if (!again.ok) {
    showErrorLater(
        windowText("manifestRefused", chineseCaptions_).arg(QString::fromStdString(again.message)));
    return std::nullopt;
  }
  station_.replaceRows(std::move(again.manifest));
  return station_.pagerSource(settings_, 1, source_);
}

void MainWindow::showErrorLater(const QString& text) {
  QMetaObject::invokeMethod(
      this, [this, text] { showMessage(text, MessageIcon::error); }, Qt::QueuedConnection);
}

bool MainWindow::mayLeaveManifest() {
  const OrderManifest* manifest = station_.manifest();
  if (!manifest || station_.rowsLeft() == 0 || manifestLeft_) return true;
  const QString question = windowText("manifestRowsLeft", chineseCaptions_)
                               .arg(QString::fromStdString(manifest->fileName()))
                               .arg(station_.rowsLeft());
  QMessageBox box(QMessageBox::Warning, windowCaption(), question, QMessageBox::Yes | QMessageBox::No, this);
  nameButtons(box, chineseCaptions_);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  manifestLeft_ = box.exec() == QMessageBox::Yes;
  return manifestLeft_;
}

}  // namespace pager
