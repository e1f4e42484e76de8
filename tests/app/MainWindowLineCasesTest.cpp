// The production line's table of cases (support/LineCases.h) through the window: its WRITE runs the
// line on the one programmer, with the technician's answer given to the window's question, and
// writes or refuses each pager as the line and pagerctl do. The window has no manifest and no
// --allow-duplicate (its Yes is that), so those cases are pagerctl's and the line's alone.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <cctype>

#include "MainWindowFixture.h"
#include "image/ImageCodec.h"
#include "link/TransferObserver.h"
#include "log/SqliteLog.h"
#include "support/LineCases.h"

namespace pager {
namespace {

using test::LineCase;
using testing::ModalWatcher;

std::vector<LineCase> windowCases() {
  std::vector<LineCase> cases;
  for (const LineCase& c : test::lineCases())
    if (c.source != test::LineSource::manifest && !c.allowDuplicate) cases.push_back(c);
  return cases;
}

// The boxes a WRITE of `c` shows: the question, "Write OK!!!" or the refusal (none after a No,
// which is the technician's own), and the warning of an identity a pool passed over.
std::size_t boxesOf(const LineCase& c) {
  const bool passedOver =
      c.source == test::LineSource::pool && c.identity != Identity{test::kLineAddress, test::kLineSerial};
  return (c.asked ? 1U : 0U) + (c.written || !c.asked ? 1U : 0U) + (passedOver ? 1U : 0U);
}

class MainWindowLineCases : public testing::MainWindowTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MainWindowLineCases, WritesOrRefusesAsTheTableSays) {
  const LineCase& c = GetParam();
  {
    SqliteLog log(log_.location);
    ASSERT_EQ(test::prepareLineLog(c, log), "");
  }
  if (std::optional<PagerSettings> held = test::linePagerSettings(c)) {
    ConfigImage image;
    encodeImage(*held, image, test::kTestLocalTime);
    library_.flash().loadImage(image);
  }
  const ConfigImage before = library_.flash().toImage();
  PagerSettings settings = test::lineSettings();
  settings.function.language = 2;
  writeDefaultImage(settings);
  start();
  if (c.source == test::LineSource::pool) {
    ASSERT_NO_FATAL_FAILURE(choosePool(test::kLinePool));
  }

  std::size_t questions = 0;
  ModalWatcher watcher([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box && box->button(QMessageBox::Yes)) {
      ++questions;
      box->button(c.answer == test::Answer::yes ? QMessageBox::Yes : QMessageBox::No)->click();
      return;
    }
    testing::closeModal(modal);
  });
  button(kWriteButton)->click();
  ASSERT_TRUE(testing::transferEnded(*window_, watcher, boxesOf(c)));

  EXPECT_EQ(questions, c.asked ? 1U : 0U);
  if (c.written) {
    EXPECT_EQ(watcher.seen()[c.asked ? 1 : 0].text, QString::fromUtf8(kWriteOkMessage));
    PagerSettings held;
    decodeSettings(library_.flash().toImage(), held);
    EXPECT_EQ(identityOf(held), c.identity);
  } else {
    EXPECT_EQ(library_.flash().toImage(), before) << "a pager refused is left untouched";
  }
  SqliteLog log(log_.location);
  const ReservationList open = log.openReservations();
  ASSERT_TRUE(open.ok) << open.message;
  EXPECT_EQ(open.reservations.size(), c.openAfter) << "the pager's own reservation ends with its record";
  const LogQueryResult records = queryRecords(log, {});
  ASSERT_TRUE(records.ok) << records.message;
  ASSERT_EQ(records.records.size(), c.recordsAfter);
  if (!c.written) return;
  const LogRecord& record = records.records.back();
  EXPECT_EQ(record.outcome, "Write OK!!!");
  EXPECT_EQ(record.address[0], c.identity.address1);
  EXPECT_EQ(record.serialNumber, c.identity.serialNumber);
  EXPECT_EQ(record.duplicateAllowed, c.duplicateAllowed);
  EXPECT_EQ(record.pool, c.source == test::LineSource::pool ? test::kLinePool : "");
}

INSTANTIATE_TEST_SUITE_P(LineCases, MainWindowLineCases, ::testing::ValuesIn(windowCases()),
                         [](const auto& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

}  // namespace
}  // namespace pager
