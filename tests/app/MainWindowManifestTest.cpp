// The window's order manifests: checked whole before the first WRITE, previewed as pagerctl write
// --dry-run previews them, written a row at a time in order, a failed row written again, chosen at
// start for an order's station, and gone on with after a crash from what the log shows.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <fstream>

#include "MainWindowFixture.h"
#include "app/Captions.h"
#include "app/ManifestDialog.h"
#include "image/ImageCodec.h"
#include "image/SettingValues.h"
#include "link/TransferObserver.h"
#include "log/SqliteLog.h"

namespace pager {
namespace {

using testing::closeModal;
using testing::ModalWatcher;
using testing::transferEnded;
using testing::waitUntil;

constexpr const char* kOrder =
    "address1,serialNumber,logoText\n"
    "300,0000000300,WARD 3\n"
    "301,0000000301,小谢\n"
    "302,0000000302,\"EAST, 4\"\n";

// What the manifest dialog showed.
struct DialogSeen {
  QString title;
  QString state;
  bool usable = false;            // "Use this manifest"
  std::vector<QStringList> rows;  // each row's cells
};

class MainWindowManifest : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    pages_.function.language = 2;
    pages_.address.address[0] = 100;
    pages_.function.serialNumber = "0000000001";
  }

  void startWith(std::uint8_t language) {
    pages_.function.language = language;
    writeDefaultImage(pages_);
    start();
  }

  std::string manifestFile(const std::string& bytes, const char* name = "order.csv") {
    const std::string file = path(QString::fromUtf8(name)).toStdString();
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  // "Order manifest…" from the window menu; `file` read in `encoding` when given, the row
  // `select` selected when given, then the dialog's button `button` clicked (and Close after
  // "Write this row next", which leaves the dialog open).
  DialogSeen openManifest(const std::string& file, const char* button, const char* encoding = "UTF-8",
                          int select = -1) {
    DialogSeen seen;
    ModalWatcher watcher([&](QWidget* modal) {
      auto* dialog = dynamic_cast<ManifestDialog*>(modal);
      if (!dialog) return closeModal(modal);
      if (!file.empty()) {
        dialog->findChild<QComboBox*>("encoding")->setCurrentText(QString::fromUtf8(encoding));
        dialog->readFile(QString::fromStdString(file));
      }
      seen.title = dialog->windowTitle();
      seen.state = dialog->findChild<QLabel*>("state")->text();
      seen.usable = dialog->findChild<QPushButton*>("use")->isEnabled();
      const auto* table = dialog->findChild<QTableWidget*>("rows");
      for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
          cells << table->item(row, column)->text();
        seen.rows.push_back(cells);
      }
      if (select >= 0) dialog->findChild<QTableWidget*>("rows")->selectRow(select);
      dialog->findChild<QPushButton*>(button)->click();
      if (dialog->isVisible()) dialog->findChild<QPushButton*>("close")->click();
    });
    menuItem("orderManifest")->trigger();
    EXPECT_EQ(watcher.count(), 1U);
    return seen;
  }

  // WRITE once the programmer is open, its boxes confirmed; what the WRITE's box said.
  QString write() {
    EXPECT_TRUE(waitUntil([this] { return button(kWriteButton)->isEnabled(); }));
    ModalWatcher watcher;
    button(kWriteButton)->click();
    EXPECT_TRUE(transferEnded(*window_, watcher, 1));
    return watcher.seen().empty() ? QString() : watcher.seen().back().text;
  }

  PagerSettings pagerHolds() {
    PagerSettings held;
    decodeSettings(library_.flash().toImage(), held);
    return held;
  }

  // The pager's logo as the preview writes it: its text read back, quoted.
  QString pagerLogo() {
    std::string logo = pagerHolds().function.logoText;
    logo.erase(logo.find_last_not_of(kLogoTextPad) + 1);
    return QString::fromStdString("logoText " + quotedText(CodePage().toUtf8(logo).text));
  }

  std::vector<LogRecord> logged() {
    SqliteLog log(log_.location);
    return queryRecords(log, {}).records;
  }

  void recordWritten(const Identity& identity, const std::string& source) {
    LogRecord record = stampedRecord();
    record.kind = TransferKind::write;
    record.outcome = std::string(kWriteOkMessage);
    record.address[0] = identity.address1;
    record.serialNumber = identity.serialNumber;
    record.imageSha256 = std::string(64, 'a');
    record.source = source;
    ASSERT_EQ(SqliteLog(log_.location).record(record), "");
  }

  PagerSettings pages_;
};

// One bad row refuses the manifest whole, naming its line and column, in the window's language.
TEST_F(MainWindowManifest, AManifestWithABadRowIsRefusedWhole) {
  for (const std::uint8_t language : {std::uint8_t{2}, std::uint8_t{0}}) {
    SCOPED_TRACE(language);
    startWith(language);
    const std::string file = manifestFile("address1,serialNumber\n300,0000000300\n301,12\n302,0000000302\n");
    const DialogSeen seen = openManifest(file, "close");
    const bool chinese = language == 0;
    EXPECT_EQ(seen.state,
              windowText("manifestRefused", chinese)
                  .arg("order.csv line 3, column serialNumber: expected ten digits, found \"12\""));
    EXPECT_FALSE(seen.usable);
    EXPECT_TRUE(seen.rows.empty());
    EXPECT_EQ(window_->station().kind(), StationSource::Kind::series);
    window_.reset();
  }
}

// A manifest in GB18030 is refused as UTF-8 and read once its encoding is chosen, as pagerctl's
// --encoding reads it.
TEST_F(MainWindowManifest, TheEncodingChosenReadsTheManifest) {
  startWith(2);
  const std::string file = manifestFile("address1,logoText\n300,\xb2\xa1\xb7\xbf\n");
  const QString refused = openManifest(file, "close").state;
  EXPECT_TRUE(refused.contains("byte 0xB2 is not UTF-8 text")) << refused.toStdString();
  const DialogSeen seen = openManifest(file, "use", "GB18030");
  ASSERT_EQ(seen.rows.size(), 1U);
  EXPECT_EQ(seen.rows[0][3], QString::fromUtf8("logoText \"病房\""));
  EXPECT_EQ(window_->station().manifest()->encoding, "GB18030");
}

// The rows are written in order, each as the preview showed it; the pages keep their own
// settings; a row whose WRITE failed is the next one again; once every row is written WRITE is
// refused.
TEST_F(MainWindowManifest, RowsAreWrittenInOrderAsPreviewedAndAFailedRowAgain) {
  startWith(2);
  const std::string file = manifestFile(kOrder);
  const DialogSeen preview = openManifest(file, "use");
  ASSERT_EQ(preview.rows.size(), 3U);
  EXPECT_EQ(preview.rows[0], (QStringList{"1", "300", "0000000300", "logoText \"WARD 3\"", ""}));
  EXPECT_TRUE(window_->windowTitle().endsWith(QString::fromUtf8(" – manifest order.csv, row 1 of 3")))
      << window_->windowTitle().toStdString();

  EXPECT_EQ(write(), QString::fromUtf8(kWriteOkMessage));
  EXPECT_EQ(identityOf(pagerHolds()), (Identity{300, "0000000300"}));
  EXPECT_EQ(pagerLogo(), preview.rows[0][3]);
  EXPECT_EQ(identityOf(window_->settings()), (Identity{100, "0000000001"})) << "the pages' own";
  EXPECT_FALSE(window_->windowTitle().startsWith('*'));

  library_.injectFault(LinkFault::failedWrite, 0);
  EXPECT_EQ(write(), QString::fromUtf8(kLinkFailureMessage));
  EXPECT_EQ(window_->station().rowState(1).outcome, RowOutcome::failed);
  EXPECT_EQ(window_->station().nextRow(), 1U);

  for (const std::size_t row : {1U, 2U}) {
    EXPECT_EQ(write(), QString::fromUtf8(kWriteOkMessage));
    EXPECT_EQ(pagerHolds().address.address[0], 300 + row);
    EXPECT_EQ(pagerLogo(), preview.rows[row][3]);
  }
  const std::vector<LogRecord> records = logged();
  ASSERT_EQ(records.size(), 4U);
  EXPECT_EQ(records[0].source, file + " row 1");
  EXPECT_EQ(records[2].source, file + " row 2");
  EXPECT_EQ(records[3].source, file + " row 3");

  const ConfigImage before = library_.flash().toImage();
  EXPECT_EQ(write(), windowText("manifestUsedUp", false).arg("order.csv") + '\n' +
                         windowText("nothingWritten", false));
  EXPECT_EQ(library_.flash().toImage(), before);
  const DialogSeen after = openManifest({}, "close");
  for (const QStringList& row : after.rows) EXPECT_EQ(row[4], "written");
}

// A row whose identity the log holds in another pager asks, as pagerctl's line does; No refuses
// the row, which stays the next one, its reason kept for the table.
TEST_F(MainWindowManifest, ARowAnsweredNoToItsDuplicateIsRefusedAndStaysNext) {
  recordWritten({300, "0000000300"}, "old.sav");
  startWith(2);
  openManifest(manifestFile(kOrder), "use");
  const testing::WriteAnswered wrote = writeAnswering(false, 1);
  EXPECT_EQ(wrote.questions, 1U);
  EXPECT_EQ(window_->station().rowState(0).outcome, RowOutcome::refused);
  EXPECT_EQ(window_->station().rowState(0).reason, windowText("rowHeld", false).toStdString());
  EXPECT_EQ(window_->station().nextRow(), 0U);
  EXPECT_EQ(openManifest({}, "close").rows[0][4], "refused");
}

// Choosing a manifest leaves the pool, and choosing a pool leaves the manifest.
TEST_F(MainWindowManifest, AManifestAndAPoolExcludeEachOther) {
  ASSERT_TRUE(
      SqliteLog(log_.location).createPool({"order-17", 1000, 1040, 10, "0000000501", "0000000599"}).ok);
  startWith(2);
  choosePool("order-17");
  openManifest(manifestFile(kOrder), "use");
  EXPECT_EQ(window_->identityPool(), "");
  EXPECT_EQ(identityOf(window_->settings()), (Identity{100, "0000000001"}));
  choosePool("order-17");
  EXPECT_EQ(window_->station().kind(), StationSource::Kind::pool);
  EXPECT_EQ(window_->station().manifest(), nullptr);
  EXPECT_TRUE(window_->windowTitle().endsWith(QString::fromUtf8(" – pool order-17")));
}

// A row chosen as the next is written next; the rows passed over come after the last.
TEST_F(MainWindowManifest, ARowChosenNextIsWrittenNextAndThoseSkippedAfterTheLast) {
  startWith(2);
  openManifest(manifestFile(kOrder), "use");
  openManifest({}, "writeNext", "UTF-8", 2);
  EXPECT_TRUE(window_->windowTitle().endsWith("row 3 of 3"));
  for (const std::uint32_t address : {302U, 300U, 301U}) {
    EXPECT_EQ(write(), QString::fromUtf8(kWriteOkMessage));
    EXPECT_EQ(pagerHolds().address.address[0], address);
  }
  EXPECT_TRUE(window_->station().usedUp());
}

// A crash after rows 1 to 3 (as pagerctl names them): choosing the manifest again, at start or
// from the menu, goes on at row 4, the rows written marked so.
TEST_F(MainWindowManifest, AManifestGoesOnAfterTheRowsTheLogShowsWritten) {
  const std::string file = manifestFile(
      "address1,serialNumber\n300,0000000300\n301,0000000301\n302,0000000302\n303,0000000303\n304,"
      "0000000304\n");
  for (std::uint32_t row = 1; row <= 3; ++row)
    recordWritten({299 + row, "000000030" + std::to_string(row - 1)}, "order.csv row " + std::to_string(row));
  startWith(2);
  ASSERT_EQ(window_->chooseStartSource({}, file, "UTF-8"), "");
  EXPECT_EQ(window_->station().nextRow(), 3U);
  EXPECT_TRUE(window_->windowTitle().endsWith(QString::fromUtf8("row 4 of 5")));
  const DialogSeen seen = openManifest(file, "use");
  ASSERT_EQ(seen.rows.size(), 5U);
  EXPECT_EQ(seen.rows[2][4], "written");
  EXPECT_EQ(seen.rows[3][4], "");
  EXPECT_EQ(write(), QString::fromUtf8(kWriteOkMessage));
  EXPECT_EQ(pagerHolds().address.address[0], 303U);
}

struct StartSource {
  const char* name;
  const char* pool;
  const char* manifest;  // in the test's folder
  QString refusal;       // "" when chosen; else what the refusal starts with
  QString caption;       // the caption's end once chosen
};
void PrintTo(const StartSource& c, std::ostream* out) { *out << c.name; }

class MainWindowStartSource : public MainWindowManifest, public ::testing::WithParamInterface<StartSource> {};

TEST_P(MainWindowStartSource, IsChosenOrRefusedAtStart) {
  const StartSource& c = GetParam();
  ASSERT_TRUE(
      SqliteLog(log_.location).createPool({"order-17", 1000, 1040, 10, "0000000501", "0000000599"}).ok);
  manifestFile(kOrder);
  manifestFile("address1\n300\n300\n", "twice.csv");
  startWith(2);
  const std::string manifest = *c.manifest ? path(c.manifest).toStdString() : std::string();
  const QString refused = window_->chooseStartSource(c.pool, manifest, "UTF-8");
  if (c.refusal.isEmpty()) {
    EXPECT_EQ(refused, "");
    EXPECT_TRUE(window_->windowTitle().endsWith(c.caption)) << window_->windowTitle().toStdString();
  } else {
    EXPECT_TRUE(refused.startsWith(c.refusal)) << refused.toStdString();
    EXPECT_EQ(window_->station().kind(), StationSource::Kind::series);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, MainWindowStartSource,
    ::testing::Values(
        StartSource{"APool", "order-17", "", {}, QString::fromUtf8(" – pool order-17")},
        StartSource{"AManifest", "", "order.csv", {}, QString::fromUtf8(" – manifest order.csv, row 1 of 3")},
        StartSource{"AMissingPool", "order-99", "", "--pool order-99: no pool named order-99", {}},
        StartSource{"AManifestTheCheckRefuses",
                    "",
                    "twice.csv",
                    windowText("manifestRefused", false).arg("twice.csv line 3"),
                    {}},
        StartSource{"AMissingManifest",
                    "",
                    "absent.csv",
                    windowText("manifestRefused", false).arg("Cannot read"),
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// EXIT with rows left asks, naming the manifest: No keeps the window, Yes ends it.
TEST_F(MainWindowManifest, EndingWithRowsLeftAsks) {
  startWith(2);
  openManifest(manifestFile(kOrder), "use");
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString asked;
    ModalWatcher watcher([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      asked = box->text();
      box->button(answer)->click();
    });
    testing::endWindow(*window_, testing::Ending::exitButton);
    ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
    EXPECT_EQ(asked, windowText("manifestRowsLeft", false).arg("order.csv").arg(3));
    EXPECT_EQ(window_->isVisible(), answer == QMessageBox::No);
  }
}

// The Chinese window's manifest speaks Chinese: the dialog, the outcomes and the caption.
TEST_F(MainWindowManifest, TheChineseWindowsManifestSpeaksChinese) {
  startWith(0);
  const DialogSeen seen = openManifest(manifestFile(kOrder), "use");
  EXPECT_EQ(seen.title, QString::fromUtf8("订单清单"));
  EXPECT_TRUE(seen.state.startsWith(QString::fromUtf8("order.csv：共3行"))) << seen.state.toStdString();
  EXPECT_TRUE(window_->windowTitle().endsWith(QString::fromUtf8("订单清单order.csv，第1行/共3行")));
  EXPECT_EQ(write(), QString::fromUtf8(kWriteOkMessage));
  EXPECT_EQ(openManifest({}, "close").rows[0][4], QString::fromUtf8("已写入"));
}

// At start, the station's newest WRITE from the pages' image, past the pages' identity, is offered
// to go on after; No keeps the pages.
TEST_F(MainWindowManifest, TheSeriesOffersToGoOnAfterTheStationsNewestWrite) {
  startWith(2);
  const std::string image = (std::filesystem::path(folderPath().toStdString()) / "default.sav").string();
  recordWritten({105, "0000000006"}, image);
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    ModalWatcher watcher([&](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(answer)->click(); });
    window_->offerSeriesResume();
    ASSERT_EQ(watcher.count(), 1U);
    EXPECT_TRUE(watcher.seen()[0].text.contains("address 1 106 and serial number 0000000007"));
  }
  EXPECT_EQ(identityOf(window_->settings()), (Identity{106, "0000000007"}));
}

}  // namespace
}  // namespace pager
