/*
 * Checks what the main window does with an image file handed to it in three ways: through LOAD and
 * its file dialog, by path, and as default.sav at start. The LOAD tests start a window, type a
 * text that is not stored, put a file into the test folder and load it while a ModalWatcher
 * answers and records the boxes. They then compare the window with copies taken before the load,
 * so startIn has to run before expectUnchanged. A wrong size or an unreadable file is refused,
 * while a file of the right size without the magic is put as a question. From default.sav such a
 * file loads unasked, and a wrong size is reported once the window is shown.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <string>

#include "FileDialogAnswer.h"
#include "MainWindowFixture.h"
#include "files/ImageFile.h"
#include "image/ImageCodec.h"
#include "pages/TemplatePage.h"
#include "support/FileFaults.h"

namespace pager {
namespace {

using testing::answerFileDialog;
using testing::choosing;
using testing::FileDialogAnswer;
using testing::ModalWatcher;
using testing::SeenModal;
using testing::waitUntil;

constexpr int kLogoTextField = 1036;  // on the function-settings page

// The QByteArray constructor copies the bytes, so the result may outlive the image.
QByteArray bytesOf(const ConfigImage& image) {
  return {reinterpret_cast<const char*>(image.bytes.data()), static_cast<qsizetype>(image.bytes.size())};
}

// `bytes` must hold at least kImageSize bytes: copy_n takes that many without checking.
ConfigImage imageOf(const QByteArray& bytes) {
  ConfigImage image;
  std::copy_n(bytes.begin(), kImageSize, image.bytes.begin());
  return image;
}

// The time is the test constant rather than the clock, so expected and loaded images do not depend
// on when the test runs.
QByteArray encoded(PagerSettings settings) {
  ConfigImage image;
  encodeImage(settings, image, test::kTestLocalTime);
  return bytesOf(image);
}

// A real picture made in memory. Its length is up to the PNG encoder, which is why its table entry
// gives no size.
QByteArray pngFile() {
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return png;
}

// The window started from a default.sav in `language`, a text typed into one of its pages and
// not yet stored: whatever LOAD refuses leaves image, settings and what the pages show as they
// were.
class LoadTest : public testing::MainWindowTest {
 protected:
  // The order matters: default.sav must exist before start() reads it, and the copies are taken
  // after the text is typed, so they describe the window just as LOAD finds it.
  void startIn(std::uint8_t language) {
    PagerSettings settings;
    settings.function.language = language;
    settings.function.serialNumber = "0000004711";
    writeDefaultImage(settings);
    start();
    logoField()->setText("typed, not stored");
    imageBefore_ = window_->image();
    settingsBefore_ = window_->settings();
  }
  // Looked up afresh on each call, because a test may reset window_ and start another, which ends
  // the old field.
  QLineEdit* logoField() const { return window_->page(kFunctionPage)->control<QLineEdit>(kLogoTextField); }
  // The file is closed when the helper returns, so the bytes are on hand before a load begins. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void writeFile(const char* name, const QByteArray& bytes) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // LOAD of `name`; `answer` takes the message boxes that follow the file dialog.
  std::vector<SeenModal> load(const char* name, ModalWatcher::Answer answer = testing::closeModal) {
    return loadPath(path(name), std::move(answer));
  }
  // The text typed is discarded when LOAD asks about it, before its file dialog.
  std::vector<SeenModal> loadPath(const QString& file, ModalWatcher::Answer answer = testing::closeModal) {
    // Returns only the boxes that come after the file dialog. With the typed text pending, the
    // watcher sees the Discard question, the file dialog and, say, a refusal: count is 3,
    // questions is 1, so the first 2 are dropped and the refusal is returned.
    FileDialogAnswer dialog = choosing(file);
    std::size_t questions = 0;
    ModalWatcher watcher(answerFileDialog(dialog, [&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // button() gives null for a button the box lacks, so a Discard button tells the question
      // about edits from the other boxes. It is answered here and does not reach `answer`.
      if (box && box->button(QMessageBox::Discard)) {
        ++questions;
        box->button(QMessageBox::Discard)->click();
        return;
      }
      answer(modal);
    }));
    // The boxes run their own event loops inside this click, so the results are read directly
    // after it, with no waiting.
    button(kLoadButton)->click();
    // The min keeps the start of the range within the list when the file dialog did not appear.
    const std::size_t before = std::min(watcher.count(), questions + 1);
    return {watcher.seen().begin() + static_cast<std::ptrdiff_t>(before), watcher.seen().end()};
  }
  // The field is checked apart from the settings because the typed text was never stored: only the
  // page can show that it was not refilled.
  void expectUnchanged() const {
    EXPECT_EQ(window_->image(), imageBefore_);
    EXPECT_EQ(window_->settings(), settingsBefore_);
    EXPECT_EQ(logoField()->text(), "typed, not stored");
  }

  ConfigImage imageBefore_;
  PagerSettings settingsBefore_;
};

struct WrongFileCase {
  const char* name;
  // A function, so the bytes are built when a test runs and not while the table is being
  // initialised.
  std::function<QByteArray()> bytes;
  // Expected length, checked before the load; a negative value means it is not fixed in advance.
  qsizetype size;
};

// The sizes lie on both sides of kImageSize, one byte short being the closest.
// AFileGivenByItsPathLoadsWithoutTheDialog takes the document by its index 1, so keep its place
// when adding entries.
const WrongFileCase kWrongFiles[] = {
    {"empty", [] { return QByteArray(); }, 0},
    {"document", [] { return QByteArray(R"({"function": {"language": 2}})"); }, 29},
    {"picture", pngFile, -1},
    {"hundredBytes", [] { return encoded({}).left(100); }, 100},
    {"oneByteShort", [] { return encoded({}).chopped(1); }, kImageSize - 1},
    // A whole image with more after it is no image either.
    {"imageAndMore", [] { return encoded({}) + QByteArray(1000, '\0'); }, kImageSize + 1000},
};

struct WrongFileParam {
  WrongFileCase file;
  bool chinese;
};
// GoogleTest finds this by its name and prints the case with it, instead of dumping the
// parameter's bytes.
void PrintTo(const WrongFileParam& p, std::ostream* out) {
  *out << p.file.name << (p.chinese ? " zh" : " en");
}

class WrongFile : public LoadTest, public ::testing::WithParamInterface<WrongFileParam> {};

TEST_P(WrongFile, IsRefusedNamingItsSizeAndChangesNothing) {
  // Language 0 gives the Chinese window, 2 the English one.
  startIn(GetParam().chinese ? 0 : 2);
  const QByteArray bytes = GetParam().file.bytes();
  ASSERT_TRUE(GetParam().file.size < 0 || bytes.size() == GetParam().file.size);
  writeFile("wrong.sav", bytes);

  const std::vector<SeenModal> boxes = load("wrong.sav");

  ASSERT_EQ(boxes.size(), 1U);
  const QString file = path("wrong.sav");
  const QString size = QString::number(bytes.size());
  // Both values go into one arg() call, so a percent sign in the path cannot be taken for the
  // place of the size.
  EXPECT_EQ(boxes[0].text,
            GetParam().chinese
                ? QString::fromUtf8("文件“%1”有%2字节，不是寻呼机映像（23552字节）。").arg(file, size)
                : QStringLiteral("%1: %2 bytes, not a pager image (23552 bytes)").arg(file, size));
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].title, QString::fromUtf8(kWindowTitle));
  EXPECT_EQ(boxes[0].owner, window_.get());
  expectUnchanged();
}

// Every file in both languages: 6 files give 12 cases, the English ones first.
std::vector<WrongFileParam> wrongFileParams() {
  std::vector<WrongFileParam> params;
  for (const bool chinese : {false, true})
    for (const WrongFileCase& file : kWrongFiles) params.push_back({file, chinese});
  return params;
}

// GoogleTest wants suffixes that are unique and free of spaces and punctuation, such as
// "emptyChinese".
INSTANTIATE_TEST_SUITE_P(Files, WrongFile, ::testing::ValuesIn(wrongFileParams()), [](const auto& info) {
  return std::string(info.param.file.name) + (info.param.chinese ? "Chinese" : "English");
});

class UnreadableFile : public LoadTest, public ::testing::WithParamInterface<testing::LoadFault> {};

// As pagerctl says it, and nothing changes.
TEST_P(UnreadableFile, IsRefusedWithTheReasonAndChangesNothing) {
  startIn(2);
  // The fault makes its own file in the folder and returns the path, from which the expected
  // message is then built; hence loadPath here rather than load with a name.
  const std::filesystem::path file = GetParam().make(folderPath().toStdString());

  const std::vector<SeenModal> boxes = loadPath(QString::fromStdString(file.string()));

  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, QString::fromStdString(GetParam().message(file)));
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  expectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, ::testing::ValuesIn(testing::loadFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

// pagerprog FILE: the file loads as LOAD loads it, without the dialog, and is what the window
// holds unedited; one that is no image is refused with LOAD's words.
TEST_F(LoadTest, AFileGivenByItsPathLoadsWithoutTheDialog) {
  startIn(2);
  PagerSettings order;
  order.function.language = 2;
  order.function.serialNumber = "0000000815";
  writeFile("order.sav", encoded(order));
  writeFile("document.sav", kWrongFiles[1].bytes());
  // One watcher spans both loads, so a count still at 1 after the second proves that it raised no
  // box.
  ModalWatcher watcher(testing::closeModal);

  window_->loadImageFrom(path("document.sav"));
  ASSERT_EQ(watcher.count(), 1U);
  EXPECT_EQ(watcher.seen()[0].text,
            QStringLiteral("%1: 29 bytes, not a pager image (23552 bytes)").arg(path("document.sav")));
  expectUnchanged();

  // The typed text is still pending here, yet no Discard question comes: loading by path replaces
  // it unasked.
  window_->loadImageFrom(path("order.sav"));
  EXPECT_EQ(watcher.count(), 1U);
  EXPECT_EQ(window_->settings().function.serialNumber, "0000000815");
  EXPECT_EQ(logoField()->text(), "");
  EXPECT_FALSE(window_->hasUnsavedEdits());
}

// The window takes regular files only: a pipe is refused at once, with or without a writer,
// rather than waited on.
TEST_F(LoadTest, APipeIsRefusedWithoutWaitingForItsWriter) {
  for (const bool chinese : {false, true}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    startIn(chinese ? 0 : 2);
    const QString file = path("pipe.sav");
    // Opening a pipe for reading normally blocks until a writer opens it, and none does here, so a
    // window that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(file.toLocal8Bit().constData(), 0600), 0);

    const std::vector<SeenModal> boxes = load("pipe.sav");

    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, chinese ? QString::fromUtf8("无法读取文件“%1”：不是普通文件").arg(file)
                                     : QStringLiteral("Cannot read \"%1\": not a regular file").arg(file));
    expectUnchanged();
    // The window goes first, then its files. A pipe left behind would make the second pass's
    // mkfifo fail, as the name would exist.
    window_.reset();
    QFile::remove(file);
    QFile::remove(path(kDefaultImageName));
  }
}

// A file of the image's size that does not begin with "SUN9".
struct ForeignCase {
  const char* name;
  std::function<QByteArray()> bytes;
};

const ForeignCase kForeignFiles[] = {
    {"randomBytes",
     [] {
       QByteArray bytes(kImageSize, '\0');
       std::uint32_t state = 12345;
       // Unsigned arithmetic wraps at 32 bits and the seed is fixed, so each run gets the same
       // bytes. The first state is 3554416254, whose top byte is 0xD3, not the 'S' of the magic.
       for (char& b : bytes) b = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
       return bytes;
     }},
    {"erased", [] { return QByteArray(kImageSize, '\xFF'); }},
    // Pager settings, only the first four bytes gone.
    {"imageWithoutMagic",
     [] {
       PagerSettings settings;
       settings.function.language = 5;
       settings.function.serialNumber = "0000000077";
       settings.keySets.tables[3].rows[7].id = "1A2F";
       // Four bytes are cut and four put back, so the size still fits and the file gets as far as
       // the question.
       return QByteArray(4, 'X') + encoded(settings).mid(4);
     }},
};

struct ForeignParam {
  ForeignCase file;
  bool chinese;
};
void PrintTo(const ForeignParam& p, std::ostream* out) { *out << p.file.name << (p.chinese ? " zh" : " en"); }

class ForeignImage : public LoadTest, public ::testing::WithParamInterface<ForeignParam> {
 protected:
  // LOAD of the foreign file, the question answered with `key` on its keyboard or, without a key,
  // with a click on `button`.
  void loadAnswering(QMessageBox::StandardButton button, Qt::Key key = Qt::Key_unknown) {
    startIn(GetParam().chinese ? 0 : 2);
    file_ = GetParam().file.bytes();
    writeFile("foreign.sav", file_);
    boxes_ = load("foreign.sav", [&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      // Buttons and default are noted before the answer, while the box is still open.
      buttons_ = box->standardButtons();
      defaultButton_ =
          box->defaultButton() == box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Yes;
      // Key_unknown stands for "no key"; `button` must then be one the box has.
      if (key != Qt::Key_unknown)
        QTest::keyClick(box, key);
      else
        box->button(button)->click();
    });
  }

  QByteArray file_;
  std::vector<SeenModal> boxes_;
  QMessageBox::StandardButtons buttons_;
  QMessageBox::StandardButton defaultButton_ = QMessageBox::NoButton;
};

TEST_P(ForeignImage, AsksWithNoAsTheDefault) {
  loadAnswering(QMessageBox::No);
  ASSERT_EQ(boxes_.size(), 1U);
  const QString file = path("foreign.sav");
  EXPECT_EQ(boxes_[0].text,
            GetParam().chinese
                ? QString::fromUtf8("文件“%1”不以SUN9开头，可能不是寻呼机映像。\n仍要打开吗？").arg(file)
                : QStringLiteral("%1 does not begin with SUN9, as every pager image does.\nLoad it anyway?")
                      .arg(file));
  EXPECT_EQ(boxes_[0].icon, QMessageBox::Question);
  EXPECT_EQ(boxes_[0].title, QString::fromUtf8(kWindowTitle));
  EXPECT_EQ(boxes_[0].owner, window_.get());
  EXPECT_EQ(buttons_, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(defaultButton_, QMessageBox::No);
  expectUnchanged();
}

TEST_P(ForeignImage, EnterAnswersNo) {
  // NoButton is not used when a key is given: Return goes to the box itself and so tries its real
  // default.
  loadAnswering(QMessageBox::NoButton, Qt::Key_Return);
  ASSERT_EQ(boxes_.size(), 1U);
  expectUnchanged();
}

TEST_P(ForeignImage, YesLoadsItAsItIs) {
  loadAnswering(QMessageBox::Yes);
  ASSERT_EQ(boxes_.size(), 1U);
  const ConfigImage image = imageOf(file_);
  EXPECT_EQ(window_->image(), image);
  // The expected settings are decoded over those held before the load, so whatever the decoders
  // leave alone keeps its earlier value.
  PagerSettings settings = settingsBefore_;
  decodeSettings(image, settings);
  decodeKeySets(image, settings.keySets);
  // The function page puts a language it does not know right as it shows it, as after any LOAD.
  EXPECT_EQ(window_->settings().messageHeads, settings.messageHeads);
  EXPECT_EQ(window_->settings().keySets, settings.keySets);
  // The pages show what was loaded.
  EXPECT_NE(logoField()->text(), "typed, not stored");
}

std::vector<ForeignParam> foreignParams() {
  std::vector<ForeignParam> params;
  for (const bool chinese : {false, true})
    for (const ForeignCase& file : kForeignFiles) params.push_back({file, chinese});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignImage, ::testing::ValuesIn(foreignParams()), [](const auto& info) {
  return std::string(info.param.file.name) + (info.param.chinese ? "Chinese" : "English");
});

// default.sav is read before the window exists: what is wrong with it is said once it is shown.
class DefaultImage : public testing::MainWindowTest {
 protected:
  // Builds the window without showing it, so a test can look at the time in between. default.sav
  // must be written first.
  void create() {
    window_ = std::make_unique<MainWindow>(polled_, test::kTestLocalTime, recordedPauses_,
                                           folderPath().toStdString(), log_);
  }
  void writeDefault(const QByteArray& bytes) {
    QFile file(path(kDefaultImageName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
};

TEST_F(DefaultImage, OfAnotherSizeIsReportedOnceShownAndTheWindowStartsAsWithout) {
  PagerSettings english;
  english.function.language = 2;
  writeDefault(encoded(english).left(100));
  bool shownUnder = false;
  ModalWatcher watcher([&](QWidget* modal) {
    shownUnder = window_->isVisible();
    testing::closeModal(modal);
  });
  create();
  // Gives a report queued too early the chance to appear while the window is still hidden.
  QCoreApplication::processEvents();
  EXPECT_EQ(watcher.count(), 0U);

  window_->show();
  ASSERT_TRUE(waitUntil([&] { return watcher.count() == 1; }));
  EXPECT_TRUE(shownUnder);
  const SeenModal& box = watcher.seen()[0];
  // The initial settings choose Chinese.
  EXPECT_EQ(
      box.text,
      QString::fromUtf8("文件“%1”有100字节，不是寻呼机映像（23552字节）。").arg(path(kDefaultImageName)));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.title, QString::fromUtf8(kWindowTitle));
  EXPECT_EQ(box.owner, window_.get());
  EXPECT_EQ(window_->image(), ConfigImage{});
  EXPECT_EQ(window_->settings(), PagerSettings{});
  EXPECT_EQ(button(kLoadButton)->text(), QString::fromUtf8("打开设置(F3)"));

  // Once only: showing the window again says nothing more.
  window_->hide();
  window_->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(watcher.count(), 1U);
}

TEST_F(DefaultImage, WithoutTheMagicIsLoadedWithoutAQuestion) {
  PagerSettings english;
  english.function.language = 2;
  english.function.serialNumber = "0000000077";
  const QByteArray bytes = QByteArray(4, '\xFF') + encoded(english).mid(4);
  writeDefault(bytes);
  // Set up before start(), so that a box raised during the start would be counted too.
  ModalWatcher watcher;
  start();
  QCoreApplication::processEvents();
  EXPECT_EQ(watcher.count(), 0U);
  // Compared with the raw bytes: the four 0xFF stay in the image and the magic is not put back.
  EXPECT_EQ(window_->image(), imageOf(bytes));
  EXPECT_EQ(window_->settings().function.language, 2);
  EXPECT_EQ(window_->settings().function.serialNumber, "0000000077");
}

}  // namespace
}  // namespace pager
