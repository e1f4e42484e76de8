#pragma once
// The main window: the fourteen editing pages in their tab control, the progress bar and the
// five buttons. It turns buttons and function keys into SAVE, LOAD, READ and WRITE, keeps the
// programmer open from its 100 ms timer, and runs the transfers on the link's worker thread.

#include <QBasicTimer>
#include <QDialog>
#include <QPointer>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/LogChoice.h"
#include "app/StationSource.h"
#include "files/ImageFile.h"
#include "image/ConfigImage.h"
#include "image/Identity.h"
#include "image/PagerSettings.h"
#include "pages/PageRoster.h"
#include "pages/TemplateBuilder.h"

class QAction;
class QPushButton;
class QProgressBar;
class QSessionManager;
class QTranslator;

namespace pager {

class AfterWriteLabels;
class PageTabs;
class DeviceLibrary;
class PagerSource;
class ProgrammerWatch;
class StationPanel;
class StationRound;
class LocalTimeSource;
class Pauses;
class TemplatePage;
class TransferController;
class WindowPager;
enum class MessageIcon;
enum class TransferKind;
enum class TransferResult;
struct IdentityOverflow;
struct DuplicateQuestion;
struct PagerOutcome;
struct TakeResult;

inline constexpr const char* kWindowTitle = "TL5530 ID PROGRAM  (Ver 1.71 )";
inline constexpr int kTimerPeriodMs = 100;

// Control numbers of template 102.
enum MainControl : int {
  kExitButton = 1,
  kTabControl = 1000,
  kSaveButton = 1012,
  kLoadButton = 1013,
  kReadButton = 1014,
  kProgressBar = 1016,
  kWriteButton = 1017,
};

class MainWindow : public QDialog {
 public:
  // Runs the whole initialisation: the default image from `workDirectory`, the pages, the first
  // attempt to open the programmer, the timer. The file dialogs start in `workDirectory` and
  // READ leaves its dump there. SAVE and WRITE stamp the image with `localTime`; the transfers
  // keep their pauses through `pauses` and are recorded in the programming log `log` chooses,
  // which "Programming log…" shows and whose identity pools "Identity pool…" offers.
  MainWindow(DeviceLibrary& library, const LocalTimeSource& localTime, Pauses& pauses,
             std::filesystem::path workDirectory, LogChoice log, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Commands of the buttons and the function keys. SAVE tells whether the file was written. READ
  // and LOAD replace the pages' settings: with unsaved edits they ask first, as EXIT does.
  bool saveImageFile();
  void loadImageFile();
  // LOAD of the image file `path` without its dialog, as pagerprog FILE starts with it.
  void loadImageFrom(const QString& path);
  void startRead();
  void startWrite();

  void refreshAllPages();
  // A modal box owned by this window, captioned with the window title.
  void showMessage(const QString& text, MessageIcon icon);
  void showAbout();
  void showProgrammingLog();
  // "Why is no programmer found?": the connection doctor's findings, while no programmer is open.
  void showConnectionDoctor();
  // The choice of the identity pool WRITE takes its identities from, for this run only: a pool
  // left chosen by an earlier order would hand its identities to the next one. Leaving the pools
  // gives the pages back the address 1 and serial number they had before the first was chosen: the
  // pool's last identity, advanced, would be outside the pool and unknown to it.
  void chooseIdentityPool();
  // The pool chosen, "" for none.
  const std::string& identityPool() const;
  // "Order manifest…": the order manifest WRITE takes its rows from in place of the pages' series
  // or a pool, or none.
  void chooseOrderManifest();
  // An order's station starts with `pool` or the manifest `manifest` in `encoding` chosen (at most
  // one of them): "" once chosen, else why not, in the window's language.
  QString chooseStartSource(const std::string& pool, const std::string& manifest,
                            const std::string& encoding);
  // With the pages' series, at start: when this station's newest verified WRITE came from the pages'
  // image and wrote their identity or a later one, asks whether to go on after it.
  void offerSeriesResume();
  StationSource& station() { return station_; }
  // The programmers attached, one card each, shown under the pages once there are two or more.
  StationPanel* stationPanel() const { return panel_; }

  // EXIT and Enter; Esc, the close box and Alt+F4. Both close down first. With unsaved edits
  // they ask first whether to save them; while a transfer runs they close the window once it
  // has ended.
  void accept() override;
  void reject() override;
  // Whether the pages hold edits that are in no file and no pager: settings changed since the
  // start, the last LOAD, SAVE, successful READ or verified WRITE. The increments are none.
  bool hasUnsavedEdits();
  // Whether the window may end: without unsaved edits at once; with them, once the user has
  // saved or discarded them.
  bool mayEnd();

  // From the start of a READ, a WRITE or a round until the window has taken the image, the
  // settings and the keyboard focus back from it.
  bool transferBusy() const;
  QProgressBar* progressBar() const { return progressBar_; }
  PageTabs* tabControl() const { return tabControl_; }
  TemplatePage* page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  const ConfigImage& image() const { return image_; }
  PagerSettings& settings() { return settings_; }
  const std::filesystem::path& workDirectory() const { return workDirectory_; }
  const ControlTable& controls() const { return controls_; }
  // Whether the captions, and the window's own messages, are Chinese: the pager language at
  // start-up was.
  bool chineseCaptions() const { return chineseCaptions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void initDialog();
  void buildWindowMenu();
  void loadDefaultImage();
  bool confirmForeignImage(const QString& path);
  bool confirmRisk(const QString& question);
  void createPages();
  void connectButtons();
  void onTimer();
  void runShortcut(std::uint8_t code);
  void storeAllPages();
  // The settings are those of a file or a pager from now on.
  void markSaved();
  // What the pages would store, without storing it.
  PagerSettings settingsShown();
  // The caption shows an asterisk while there are unsaved edits.
  void showUnsavedEdits();
  // Whether the edits may give way: none, or the user has saved or discarded them when asked
  // the window's text `question`.
  bool mayReplaceEdits(std::string_view question);
  // Ends the window as accept() (`accepted`) or reject() would, once the user agrees.
  void end(bool accepted);
  void askEndOfSession(QSessionManager& manager);
  void closeDown();
  // READ and WRITE hold SAVE, LOAD and the pages while they run.
  void startTransfers();
  // What the window does once a transfer has given the controls back.
  void transferEnded(TransferKind kind, TransferResult result);
  // A warning box of the window's text `text`, the warnings in its %1.
  void showLogWarning(std::string_view text, const std::vector<std::string>& warnings);
  void showPoolRefusal(const std::string& pool, const TakeResult& refusal);
  void showIdentityRefusal(const PagerOutcome& refused);
  void showFileFailure(const FileResult& result);
  // Looks for programmers plugged in or out, and keeps the one for READ and WRITE open.
  void watchProgrammers();
  // The cards of the programmers attached, and the panel shown while there are two or more.
  void showStation();
  // The identities the ready programmers' pagers get from the next round.
  void showUpcoming();
  // The pagers of a round take their identities one after the other from this source, over
  // `settings` (the pages'): the series of the pages' INC boxes (address step 1), or the identity
  // pool chosen.
  PagerSource roundSource(const PagerSettings& settings) const;
  // WRITE with several programmers ready: one pager on each, at once.
  void startRound(std::optional<std::filesystem::path> backupFolder);
  void holdForRound(bool held);
  bool writeRoundDuplicate(const DuplicateQuestion& question);
  // One pager of the round has ended: its card shows how.
  void roundPagerEnded(const PagerOutcome& outcome);
  // The pages go on from the identity after the last one written; one box sums the round up.
  void roundEnded(const std::vector<PagerOutcome>& round, const std::vector<std::string>& logWarnings);
  // READ with several programmers attached: the one the technician picks; nothing for Cancel.
  std::optional<std::string> askProgrammer();
  void refuseWrite(IdentityOverflow overflow);
  // Into the settings and the pages that show address 1 and the serial number.
  void giveBackIdentity(const Identity& identity);
  // A file or a pager gave the pages new settings while a pool is chosen: leaving the pools gives
  // back their identity, not the one from before.
  void keepIdentityBeforePool();
  // Whether the settings the pages hand over may not be saved (`writing` false) or written: the
  // settings check's problems, listed in one box, the page of the first shown and its field
  // given the focus.
  bool refusesSettings(bool writing);
  // The first page and the control that edit the setting at `path`, and what the window calls
  // them; no page when none does.
  struct SettingPlace {
    int page = -1;
    QWidget* control = nullptr;
    QString caption;
  };
  SettingPlace placeOf(const std::string& path);
  bool takesFunctionKeysFrom(QObject* watched) const;
  // The pagers of the next WRITE or round from the source chosen, over the settings the pages
  // have handed over; a manifest's rows checked again over them first. Nothing after saying why
  // not: a manifest with every row written, or one that no longer fits the pages.
  std::optional<PagerSource> nextSource();
  // A box of `text` once the timer's tick that may have started the command is over.
  void showErrorLater(const QString& text);
  // Whether the window may end with manifest rows left unwritten: none, or the technician agrees.
  bool mayLeaveManifest();

  const LocalTimeSource& localTime_;
  Pauses& pauses_;
  ConfigImage image_;
  PagerSettings settings_;
  std::filesystem::path workDirectory_;
  LogChoice log_;
  // The image file the settings came from, for the log: the one last loaded or saved; none once a
  // READ has replaced them.
  std::string source_;
  DeviceLibrary& library_;
  std::unique_ptr<TransferController> transfers_;
  std::unique_ptr<ProgrammerWatch> watch_;
  std::unique_ptr<WindowPager> pager_;  // the test pages
  std::unique_ptr<StationRound> round_;  // the last round's, kept until the next one
  std::vector<std::string> roundPorts_;  // the programmers of the round, in its order
  StationPanel* panel_ = nullptr;
  QAction* cardsAction_ = nullptr;   // "Programmer cards", in the window menu
  QAction* doctorAction_ = nullptr;  // "Why is no programmer found?", shown while READ and WRITE are grey
  int pagesHeight_ = 0;              // of the window without the cards
  QPointer<QWidget> focusBeforeRound_;
  ControlTable controls_;
  PageTabs* tabControl_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  std::array<TemplatePage*, kPageCount> pages_{};
  QBasicTimer timer_;
  PagerSettings savedSettings_;                // as the last file or pager holds them
  bool userInput_ = false;                     // the user has worked on the window since the last tick
  std::optional<bool> endAfterTransfer_;       // asked to end during a transfer: accepted or not
  std::unique_ptr<QTranslator> qtTranslator_;  // Qt's own texts, in Chinese
  bool chineseCaptions_ = false;               // the pager language at start-up was Chinese
  QAction* backupAction_ = nullptr;            // "Back up the pager before WRITE", in the window menu
  std::optional<ImageFileResult> defaultImageRefusal_;  // shown once the window is
  std::optional<Identity> identityBeforePool_;          // the pages', while a pool is chosen
  StationSource station_;                               // where WRITE takes its identities from
  std::optional<PagerSettings> pagesBeforeRow_;         // while a manifest's row is written over them
  bool manifestLeft_ = false;                           // the technician agreed to end with rows left
  std::unique_ptr<AfterWriteLabels> afterWriteLabels_;  // "Print a label after each WRITE"
};

QPushButton* mainButton(const MainWindow& window, MainControl id);

}  // namespace pager
