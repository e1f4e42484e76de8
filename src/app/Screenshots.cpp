#include "app/Screenshots.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "app/AboutBox.h"
#include "app/BoxButtons.h"
#include "app/Captions.h"
#include "app/ConnectionDoctorBox.h"
#include "app/DoctorSystem.h"
#include "app/DuplicateQuestion.h"
#include "app/HolderWords.h"
#include "app/IdentityPoolDialog.h"
#include "app/MainWindow.h"
#include "app/ManifestDialog.h"
#include "app/PageTabs.h"
#include "app/ProgrammingLogDialog.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "image/KeySetBlock.h"
#include "image/LocalTime.h"
#include "link/Pauses.h"
#include "link/ProgrammerLink.h"
#include "link/doctor/RootedSystem.h"
#include "link/sim/SimulatedLibrary.h"
#include "log/SqliteLog.h"
#include "pages/TemplatePage.h"

namespace pager {

namespace {

struct Language {
  std::uint8_t value;
  const char* name;
};

// The value goes into the settings, where 0 selects Chinese captions; the name begins the
// picture's file name, as in en-tab01.png.
constexpr Language kLanguages[] = {{2, "en"}, {0, "zh"}};

// The window starts in a language only through the default.sav it loads: the current folder's
// settings, or the initial ones, with the language replaced.
bool prepareDefaultImage(const std::filesystem::path& folder, std::uint8_t language,
                         const LocalTimeSource& localTime) {
  ConfigImage image;
  PagerSettings settings;
  loadDefaultImage(std::filesystem::current_path(), image, settings);
  decodeKeySets(image, settings.keySets);
  settings.function.language = language;
  encodeImage(settings, image, localTime);
  // Written to the folder passed in, so the default image in the current folder stays as it is.
  return saveImageFile(image, folder / kDefaultImageName).ok;
}

// The identity pool of the order in the pictures, from which its pagers took their identities.
constexpr const char* kOrderPool = "order-1218";

// A day of a workshop's programming log, the same in every picture: a series written from the
// order's identity pool, each pager backed up first, a pager that failed its WRITE and was written
// again, then READ back; and a second station that has just taken the pool's next identity.
bool prepareLog(const std::filesystem::path& database) {
  SqliteLog log(database);
  if (!log.createPool({kOrderPool, 1234567, 1234666, 1, "0000000101", "0000000200"}).ok) return false;
  const auto record = [&log](const char* time, TransferKind kind, const char* outcome, std::uint32_t address,
                             const std::string& serial, const std::string& image, const std::string& source,
                             const std::string& backup) {
    const bool write = kind == TransferKind::write;
    if (write && log.takeIdentity(kOrderPool, "bench-2 1-4.2").outcome != TakeResult::Outcome::taken)
      return false;
    const LogRecord made{
        time,      "bench-2", "tech",
        "1-4.2",   kind,      outcome,
        {address}, serial,    sha256Hex({reinterpret_cast<const std::uint8_t*>(image.data()), image.size()}),
        source,    backup,    write ? kOrderPool : "",
        false};
    return log.record(made).empty();
  };
  const std::string file = "/srv/orders/pager.sav";
  constexpr TransferKind write = TransferKind::write;
  const std::string blank(kBlankPagerBackup);
  const std::string kept = "/srv/orders/backups/0000000097-20261218-041640.sav";
  return record("2026-12-18T04:13:36Z", write, "Write OK!!!", 1234567, "0000000101", "101", file, blank) &&
         record("2026-12-18T04:15:02Z", write, "Write OK!!!", 1234568, "0000000102", "102", file, blank) &&
         record("2026-12-18T04:16:40Z", write, "Write Error!!!", 1234569, "0000000103", "103", file, kept) &&
         record("2026-12-18T04:17:55Z", write, "Write OK!!!", 1234569, "0000000103", "103", file, kept) &&
         record("2026-12-18T04:20:11Z", TransferKind::read, "Read OK!!!", 1234569, "0000000103", "103", "",
                "") &&
         log.takeIdentity(kOrderPool, "bench-3 1-2").outcome == TakeResult::Outcome::taken;
}

// The pager of the log's first record, which a pager that holds a serial number of its own would
// get again from pager.sav.
DuplicateQuestion earlierPager() {
  LogRecord earlier;
  earlier.time = "2026-12-18T04:13:36Z";
  earlier.host = "bench-2";
  earlier.user = "tech";
  earlier.address[0] = 1234567;
  earlier.serialNumber = "0000000101";
  earlier.source = "/srv/orders/pager.sav";
  IdentityHolder holder;
  holder.identity = {1234567, "0000000101"};
  holder.record = earlier;
  DuplicateQuestion question;
  question.turn.settings.address.address[0] = 1234567;
  question.turn.settings.function.serialNumber = "0000000205";
  question.holders = {holder};
  question.pagerSerial = "0000000097";
  return question;
}

// Pending events are handled first, so the layout and page change are complete before the grab.
// The grab renders the widget itself, so windows lying over it do not appear.
bool save(QWidget& widget, const QDir& folder, const QString& name) {
  QApplication::processEvents();
  return widget.grab().save(folder.filePath(name));
}

// A question the window asks, as it asks it: its buttons in the window's language, No (or Cancel)
// the default; or a box it shows.
bool saveQuestion(MainWindow& window, const QDir& folder, const QString& name, QMessageBox::Icon icon,
                  const QString& title, const QString& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, title, text, buttons, &window);
  nameButtons(box, window.chineseCaptions());
  box.setDefaultButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No);
  box.show();
  return save(box, folder, name);
}

// The questions before a WRITE without the log and before a reservation is released, and the
// refusal of an identity another station is writing.
bool saveLogQuestions(MainWindow& window, const QDir& folder, const char* language) {
  const bool chinese = window.chineseCaptions();
  const QString log = QStringLiteral("/srv/line-2/log.sqlite3");
  const bool unwritable =
      saveQuestion(window, folder, QStringLiteral("%1-log-unwritable.png").arg(language),
                   QMessageBox::Warning, QString::fromUtf8(kWindowTitle),
                   windowText("logUnwritable", chinese)
                       .arg(log, log + QStringLiteral(": attempt to write a readonly database")),
                   QMessageBox::Yes | QMessageBox::No);
  const bool release = saveQuestion(window, folder, QStringLiteral("%1-release.png").arg(language),
                                    QMessageBox::Question, windowText("logTitle", chinese),
                                    windowText("logReleaseQuestion", chinese)
                                        .arg(1234570)
                                        .arg(QStringLiteral("0000000104"), QStringLiteral("bench-3 1-2"),
                                             QStringLiteral("2026-12-18T04:21:30Z")),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // The refusal of an identity another station is writing, and the question before a WRITE of an
  // identity in another pager, worded as the window words them.
  IdentityHolder writing;
  writing.state = IdentityHolder::State::reserved;
  writing.identity = {1234570, "0000000104"};
  writing.station = "bench-3 1-2";
  writing.time = "2026-12-18T04:21:30Z";
  const QString holder = holdersWords({writing}, writing.identity, true, chinese);
  const bool beingWritten = saveQuestion(window, folder, QStringLiteral("%1-being-written.png").arg(language),
                                         QMessageBox::Critical, QString::fromUtf8(kWindowTitle),
                                         windowText("identityBeingWritten", chinese).arg(holder) +
                                             QLatin1Char('\n') + windowText("nothingWritten", chinese),
                                         QMessageBox::Ok);
  const bool duplicate =
      saveQuestion(window, folder, QStringLiteral("%1-duplicate.png").arg(language), QMessageBox::Warning,
                   QString::fromUtf8(kWindowTitle), duplicateQuestion(earlierPager(), chinese),
                   QMessageBox::Yes | QMessageBox::No);
  return unwritable && release && beingWritten && duplicate;
}

// An order manifest half written: two rows written, one failed and the next again, one refused as
// its identity was in another pager, the rest to come.
bool saveManifest(MainWindow& window, const QDir& folder, const std::filesystem::path& start,
                  const char* language) {
  const std::filesystem::path file = start / "order-1219.csv";
  std::ofstream(file) << "address1,serialNumber,logoText\n"
                         "1234701,0000000301,WARD 3\n"
                         "1234702,0000000302,WARD 3\n"
                         "1234703,0000000303,\"WARD 4, EAST\"\n"
                         "1234704,0000000304,急诊科\n"
                         "1234705,0000000305,急诊科\n"
                         "1234706,0000000306,ICU 2\n";
  const OrderManifestRead read = readOrderManifest(file.string(), "UTF-8", window.settings());
  if (!read.ok) return false;
  StationSource station;
  station.chooseManifest(read.manifest, {true, {}, {true, true, false, false, false, false}, 2});
  const bool chinese = window.chineseCaptions();
  const auto ended = [&station](std::size_t row, std::optional<PagerRefusal> refusal, const QString& reason) {
    PagerOutcome outcome;
    outcome.turn.row = row;
    outcome.refusal = std::move(refusal);
    outcome.result = TransferResult::checkFailed;
    station.pagerEnded(outcome, reason.toStdString());
  };
  ended(3, std::nullopt, QStringLiteral("Write Error!!!"));
  ended(4, PagerRefusal{}, windowText("rowHeld", chinese));
  ManifestDialog dialog(station, window.settings(), {}, QString::fromStdString(start.string()), chinese,
                        &window);
  dialog.show();
  // The picture names the file as a technician's own folder would, not the temporary one it is in.
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("file")))
    name->setText(QStringLiteral("orders/order-1219.csv"));
  return save(dialog, folder, QStringLiteral("%1-manifest.png").arg(language));
}

// The simulated pagers take each packet as it comes.
class NoPauses final : public Pauses {
 public:
  void pause(std::chrono::milliseconds) override {}
};

// Pictures the first modal `Dialog` the window opens into `name`, then accepts or rejects it.
template <typename Dialog>
class DialogPicture {
 public:
  DialogPicture(const QDir& folder, QString name, bool accept) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, &folder, name = std::move(name), accept] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      saved_ = save(*dialog, folder, name);
      taken_ = true;
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    timer_.start();
  }
  bool taken() const { return taken_; }
  bool saved() const { return saved_; }

 private:
  QTimer timer_;
  bool taken_ = false;
  bool saved_ = false;
};

// SAVE refused by the settings check: an address 1 beyond the 21 bits a pager takes.
bool saveSettingsRefusal(MainWindow& window, const QDir& folder, const char* language) {
  const PagerSettings before = window.settings();
  window.settings().address.address[0] = 2097152;
  window.refreshAllPages();
  bool saved = false;
  {
    const DialogPicture<QMessageBox> refusal(folder, QStringLiteral("%1-refusal.png").arg(language), true);
    mainButton(window, kSaveButton)->click();
    // The box opens once the click has been handled.
    QElapsedTimer waited;
    waited.start();
    while (!refusal.taken() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    saved = refusal.saved();
  }
  window.settings() = before;
  window.refreshAllPages();
  return saved;
}

// The station of four programmers after a round in which the third failed, its summary box, and
// READ's question which programmer.
bool saveStation(const QDir& folder, const char* language, const std::filesystem::path& start) {
  SimulatedLibrary library(SimulatedLibrary::programmers(4));
  library.injectFault({LinkFault::failedWrite, 300, "1-3"});
  const SystemLocalTime localTime;
  NoPauses pauses;
  MainWindow window(library, localTime, pauses, start.string(),
                    {(start / "station.sqlite3").string(), false});
  window.show();
  applyIdentity(window.settings(), {1234567, "0000000101"});
  window.refreshAllPages();
  for (auto [page, box] : {std::pair{kAddressPage, 1002}, std::pair{kFunctionPage, 1008}})
    if (auto* increment = qobject_cast<QAbstractButton*>(window.page(page)->control(box))) increment->click();
  const QString name = QStringLiteral("%1-station").arg(language);
  bool ok = false;
  {
    const DialogPicture<QMessageBox> summary(folder, name + QStringLiteral("-summary.png"), true);
    mainButton(window, kWriteButton)->click();
    while (window.transferBusy() || !summary.taken()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    ok = summary.saved() && save(window, folder, name + QStringLiteral(".png"));
  }
  const DialogPicture<QInputDialog> choice(folder, name + QStringLiteral("-read-choice.png"), false);
  mainButton(window, kReadButton)->click();
  return ok && choice.saved();
}

constexpr const char* kDoctorNode = "/dev/bus/usb/001/002";

// The fixtures' device node belongs to root and group plugdev, whoever renders the pictures.
class PictureSystem final : public RootedSystem {
 public:
  using RootedSystem::RootedSystem;
  std::optional<NodeStatus> nodeStatus(std::string_view path) const override {
    if (path != kDoctorNode) return RootedSystem::nodeStatus(path);
    return NodeStatus{0, kPlugdev, 0660, {}};
  }
  static constexpr std::uint32_t kPlugdev = 46;
};

// A system below `root` on which the programmer sits on the bus but does not open for alice, who
// is not in group plugdev: no udev rule, a kernel driver bound, minicom holding the node and
// ModemManager running.
std::shared_ptr<const SystemView> blockedSystem(const std::filesystem::path& root) {
  const auto write = [&root](const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root / path.substr(1)).parent_path());
    std::ofstream(root / path.substr(1)) << text;
  };
  const auto link = [&root](const std::string& path, const std::string& target) {
    std::filesystem::create_directories((root / path.substr(1)).parent_path());
    std::filesystem::create_symlink(target, root / path.substr(1));
  };
  write("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\nalice:x:1000:1000::/home/alice:/bin/sh\n");
  write("/etc/group", "root:x:0:\nplugdev:x:46:\nalice:x:1000:\n");
  const std::string device = "/sys/bus/usb/devices/1-1";
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"idVendor", "10c4"},
                                    {"idProduct", "ea61"},
                                    {"serial", std::string(kProgrammerSerial)},
                                    {"busnum", "1"},
                                    {"devnum", "2"},
                                    {"dev", "189:1"}})
    write(device + "/" + name, value + "\n");
  link(device + ":1.0/driver", "../../../../../bus/usb/drivers/usbserial_generic");
  std::filesystem::create_directories(root / "sys/bus/usb/devices/1-1:1.0/ttyUSB0");
  write("/dev/bus/usb/001/002", "");
  std::filesystem::permissions(root / "dev/bus/usb/001/002",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  write("/run/udev/data/c189:1", "I:123\n");
  write("/proc/1/comm", "systemd\n");
  write("/proc/1/cgroup", "0::/init.scope\n");
  write("/proc/800/comm", "ModemManager\n");
  write("/proc/4242/comm", "minicom\n");
  link("/proc/4242/fd/3", kDoctorNode);
  return std::make_shared<PictureSystem>(root, [](std::string_view) { return std::nullopt; });
}

// The connection doctor's findings on that system, the device library finding no programmer.
bool saveDoctor(MainWindow& window, const QDir& folder, const char* language,
                const std::filesystem::path& start) {
  const DoctorSystemStandIn standIn({blockedSystem(start / "doctor-system"), {1000, 1000, {1000}, "alice"}});
  SimulatedLibrary none{std::vector<SimulatedDevice>{}};
  ConnectionDoctorBox doctor(none, window.chineseCaptions(), &window);
  doctor.show();
  doctor.waitForFindings();
  return save(doctor, folder, QStringLiteral("%1-doctor.png").arg(language));
}

// The window menu open over the window, and the "Test page…" dialog it opens.
bool saveTestPage(MainWindow& window, const QDir& folder, const char* language) {
  applyIdentity(window.settings(), {1234567, "0000000101"});
  window.refreshAllPages();
  window.tabControl()->tabBar()->setCurrentIndex(0);
  QMenu menu(&window);
  menu.addActions(window.actions());
  QAction* testPage = nullptr;
  for (QAction* item : window.actions())
    if (item->objectName() == QLatin1String("testPage")) testPage = item;
  if (testPage == nullptr) return false;
  menu.setActiveAction(testPage);
  const QPoint at(window.width() / 3, window.height() / 5);
  menu.popup(window.mapToGlobal(at));
  QApplication::processEvents();
  QPixmap picture = window.grab();
  {
    QPainter painter(&picture);
    painter.drawPixmap(at, menu.grab());
  }
  menu.hide();
  bool ok = picture.save(folder.filePath(QStringLiteral("%1-test-page-menu.png").arg(language)));
  const DialogPicture<QDialog> dialog(folder, QStringLiteral("%1-test-page.png").arg(language), false);
  testPage->trigger();
  return ok && dialog.saved();
}

bool renderLanguage(DeviceLibrary& library, const QDir& folder, const Language& language) {
  const SystemLocalTime localTime;
  SleepingPauses pauses;
  QTemporaryDir start;
  if (!start.isValid() || !prepareDefaultImage(start.path().toStdString(), language.value, localTime))
    return false;
  const std::filesystem::path database = start.filePath(QStringLiteral("log.sqlite3")).toStdString();
  bool ok = prepareLog(database);
  {
    MainWindow window(library, localTime, pauses, start.path().toStdString(), {database.string(), false});
    window.show();
    for (int tab = 0; tab < kPageCount; ++tab) {
      window.tabControl()->tabBar()->setCurrentIndex(tab);
      ok &= save(window, folder,
                 QStringLiteral("%1-tab%2.png").arg(language.name).arg(tab + 1, 2, 10, QLatin1Char('0')));
    }
    AboutBox about(window.chineseCaptions(), &window);
    about.show();
    ok &= save(about, folder, QStringLiteral("%1-about.png").arg(language.name));
    ProgrammingLogDialog log(database.string(), start.path().toStdString(), window.chineseCaptions(),
                             &window);
    log.show();
    ok &= save(log, folder, QStringLiteral("%1-programming-log.png").arg(language.name));
    IdentityPoolDialog pool(database.string(), kOrderPool, window.chineseCaptions(), &window);
    pool.show();
    ok &= save(pool, folder, QStringLiteral("%1-identity-pool.png").arg(language.name));
    ok &= saveLogQuestions(window, folder, language.name);
    ok &= saveManifest(window, folder, start.path().toStdString(), language.name);
    ok &= saveDoctor(window, folder, language.name, start.path().toStdString());
    ok &= saveTestPage(window, folder, language.name);
    ok &= saveSettingsRefusal(window, folder, language.name);
  }
  return ok && saveStation(folder, language.name, start.path().toStdString());
}

}  // namespace

int renderScreenshots(DeviceLibrary& library, const QString& folder) {
  QDir target(folder);
  // Creates the folder itself with any missing parents, and succeeds when it is already there.
  if (!target.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
    return 1;
  }
  bool ok = true;
  // The second language is rendered even if the first one failed.
  for (const Language& language : kLanguages) ok &= renderLanguage(library, target, language);
  if (!ok) std::fprintf(stderr, "some pictures could not be written to %s\n", qPrintable(folder));
  return ok ? 0 : 1;
}

}  // namespace pager
