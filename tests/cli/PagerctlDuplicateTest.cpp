// pagerctl write and the programming log's guard against one identity in two pagers: a pager is
// told apart by the serial number read back before its WRITE; a run of several is checked whole
// before any pager; a second interrupt is recorded; a log that fails says so once a round.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <nlohmann/json.hpp>

#include "PagerctlOnline.h"
#include "log/SqliteLog.h"
#include "support/DuplicateCases.h"
#include "support/ScratchMount.h"

namespace pager {
namespace {

using test::DuplicateCase;

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class PagerctlDuplicate : public PagerctlOnline {
 protected:
  void SetUp() override {
    PagerctlOnline::SetUp();
    ConfigImage image;
    PagerSettings settings = test::guardedSettings();
    encodeImage(settings, image, test::kTestLocalTime);
    ASSERT_TRUE(saveImageFile(image, folder() / "in.sav").ok);
    std::filesystem::create_directory(folder() / "mem");
  }

  std::filesystem::path logPath(const std::string& name = "log.sqlite3") const { return folder() / name; }

  void addRecord(const LogRecord& record, const std::string& log = "log.sqlite3") const {
    SqliteLog programmingLog(logPath(log));
    ASSERT_EQ(programmingLog.record(record), "");
  }

  // An earlier verified WRITE of address 1 `address` and serial number `serial` into another pager.
  void addEarlierWrite(std::uint32_t address, const char* serial,
                       const std::string& log = "log.sqlite3") const {
    LogRecord record = test::earlierRecord(test::duplicateCases().front());
    record.address[0] = address;
    record.serialNumber = serial;
    addRecord(record, log);
  }

  std::vector<nlohmann::json> records(const std::string& options = "--log-db log.sqlite3") {
    return loggedRecords(options);
  }
};

// A duplicate written on purpose says so in the log, which scripts read as JSON.
TEST_F(PagerctlDuplicate, AnIdentityWrittenOverItsHolderOnPurposeIsRecordedSo) {
  ASSERT_EQ(pagerctl("write in.sav -q --log-db log.sqlite3 --simulator=first.flash").status, 0);
  ASSERT_NE(pagerctl("write in.sav -q --log-db log.sqlite3 --simulator=second.flash").status, 0);
  const Outcome forced =
      pagerctl("write in.sav -q --log-db log.sqlite3 --simulator=second.flash --allow-duplicate");
  ASSERT_EQ(forced.status, 0) << forced.err;

  const std::vector<nlohmann::json> found = records();
  ASSERT_EQ(found.size(), 3U) << "the WRITE, the refusal, the WRITE on purpose";
  EXPECT_EQ(found[0]["duplicateAllowed"], false);
  EXPECT_EQ(found[1]["outcome"], "refused: the identity is in another pager");
  EXPECT_EQ(found[1]["duplicateAllowed"], false);
  EXPECT_EQ(found[2]["duplicateAllowed"], true);
  EXPECT_EQ(found[2]["outcome"], "Write OK!!!");
  EXPECT_EQ(found[2]["pool"], "");
}

// "address 1 100 ... was written into ... on 2026-05-01T09:00:00Z by tech on bench-2, from old.sav".
const std::string kEarlier = std::string(" on ") + test::kEarlierTime + " by tech on bench-2, from old.sav";
const std::string kPagerName = "pagerctl: pager 1 of 1 (address 1 100, serial number 0000000001) ";

// Each case on a pager of its own and a log of its own, plain and after a backup, whose READ
// tells the serial number: then the pager is not read a second time.
TEST_F(PagerctlDuplicate, RefusesAnIdentityTheLogShowsInAnotherPager) {
  const std::vector<DuplicateCase> cases = test::duplicateCases();
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const DuplicateCase& c = cases[index];
    for (const bool backup : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (backup ? " with --backup" : ""));
      const std::string name = std::to_string(index) + (backup ? "b" : "");
      const std::string log = "log-" + name + ".sqlite3";
      const std::filesystem::path flash = folder() / ("pager-" + name + ".flash");
      addRecord(test::earlierRecord(c), log);
      putPager(flash, test::pagerSettings(c));
      const ConfigImage before = pagerImage(flash);
      std::filesystem::create_directory(folder() / ("bak-" + name));
      const Outcome run =
          pagerctl("write in.sav -q --log-db " + log + " --simulator=" + flash.string() + " --trace trace-" +
                   name + (backup ? " --backup bak-" + name : "") + (c.forced ? " --allow-duplicate" : ""));

      const bool heldByLog =
          c.earlierKind == TransferKind::write && std::string(c.earlierOutcome) == "Write OK!!!" &&
          (c.earlierAddress == test::kGuardedAddress || std::string(c.earlierSerial) == test::kGuardedSerial);
      const std::size_t headerReads = countOf(fileText(folder() / ("trace-" + name)), "> 68 80 08 00 00 ");
      const std::size_t verifyReads = c.written ? 1 : 0;  // the header page read back after it is written
      EXPECT_EQ(headerReads, verifyReads + (backup || (heldByLog && !c.forced) ? 1 : 0))
          << "the pager is read once, and only when the log holds the identity";
      if (c.written) {
        EXPECT_EQ(run.status, 0) << run.err;
        PagerSettings written;
        decodeSettings(pagerImage(flash), written);
        EXPECT_EQ(written.address.address[0], test::kGuardedAddress);
        continue;
      }
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(pagerImage(flash), before) << "the pager is untouched";
      const std::string refusal = kPagerName + "not written: ";
      EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(kEarlier +
                             (c.pagerSerial == nullptr || *c.pagerSerial == '\0'
                                  ? ", and this pager holds no serial number to tell them apart"
                                  : "") +
                             " (--allow-duplicate writes it all the same)\n"),
                std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find("pagerctl: to go on: pagerctl write in.sav "), std::string::npos) << run.err;
      const std::vector<nlohmann::json> found = records("--log-db " + log);
      ASSERT_EQ(found.size(), 2U) << "the earlier record, and this pager's refusal";
      EXPECT_EQ(found[1]["outcome"], "refused: the identity is in another pager");
    }
  }
}

TEST_F(PagerctlDuplicate, NamesTheEarlierPagerAndWhatItGot) {
  addEarlierWrite(100, "0000000007");
  putPager(folder() / "pager.flash", test::pagerSettings(test::duplicateCases()[1]));
  const Outcome address = pagerctl("write in.sav -q --log-db log.sqlite3 --simulator=pager.flash");
  EXPECT_EQ(address.err, kPagerName +
                             "not written: address 1 100 was written into another pager (serial number "
                             "0000000007)" +
                             kEarlier +
                             " (--allow-duplicate writes it all the same)\n"
                             "pagerctl: to go on: pagerctl write in.sav --address 100 --serial 0000000001 "
                             "--count 1 --simulator=pager.flash --log-db log.sqlite3 -q\n");
}

// A pager that holds no serial number, with stdin and stderr on a terminal: the technician says.
TEST_F(PagerctlDuplicate, AsksAboutAPagerWithoutSerialNumberOnATerminal) {
  struct Case {
    const char* answer;
    bool written;
  };
  for (const Case& c : {Case{"y\n", true}, Case{"YES\n", true}, Case{"\n", false}, Case{"n\n", false}}) {
    SCOPED_TRACE(::testing::Message() << "answer " << c.answer);
    std::filesystem::remove(logPath());
    addEarlierWrite(100, "0000000001");
    std::filesystem::remove(folder() / "pager.flash");
    Launch launch;
    launch.arguments = {"write", "in.sav", "-q", "--log-db", "log.sqlite3", "--simulator=pager.flash"};
    launch.folder = folder();
    launch.errorTerminal = testing::ErrorTerminal{60, false, true};
    testing::PagerctlProcess write(launch);
    ASSERT_TRUE(
        write.waitFor("pager 1 of 1 (address 1 100, serial number 0000000001): address 1 100 and "
                      "serial number 0000000001 were written into a pager" +
                      kEarlier +
                      ", and this pager holds no serial number to tell them apart. Write it anyway? "
                      "[y/N] "));
    write.type(c.answer);
    const Outcome run = write.finish();
    EXPECT_EQ(run.status, c.written ? 0 : 2) << run.err;
    EXPECT_EQ(pagerImage(folder() / "pager.flash").hasMagic(), c.written);
  }
}

// A run of several pagers cannot tell its pagers apart before they are attached: any identity of
// it in the log refuses it whole, before a programmer is opened.
TEST_F(PagerctlDuplicate, ARunOfSeveralIsCheckedWholeBeforeAnyPager) {
  std::ofstream(folder() / "order.csv") << "address1,serialNumber\n300,0000000300\n100,0000000301\n";
  struct Case {
    const char* what;
    std::string options;
    std::vector<std::string> named;  // the pagers named with their earlier record
    std::size_t pagers;
  };
  const Case cases[] = {
      {"a series",
       "--inc-address --inc-serial --count 3 --simulator=pager.flash",
       {"pager 1 of 3 (address 1 100, serial number 0000000001): address 1 100 was written into a pager",
        "pager 2 of 3 (address 1 101, serial number 0000000002): serial number 0000000002 was written into a "
        "pager"},
       3},
      {"a manifest",
       "--manifest order.csv --simulator=pager.flash",
       {"pager 2 of 2 (row 2, address 1 100, serial number 0000000301): address 1 100 was written into a "
        "pager"},
       2},
      {"a gang",
       "--inc-address --address 499 --count 2 --all-programmers --simulator=mem --simulator-count 2",
       {"pager 2 of 2 (address 1 500, serial number 0000000001): address 1 500 was written into a pager"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string log = "log-" + std::to_string(&c - cases) + ".sqlite3";
    addEarlierWrite(100, "0000000009", log);
    addEarlierWrite(500, "0000000002", log);
    std::filesystem::remove(folder() / "pager.flash");
    const Outcome run = pagerctl("write in.sav -q --log-db " + log + " " + c.options, "\n\n");
    EXPECT_EQ(run.status, 2);
    std::string expected;
    for (const std::string& named : c.named) expected += "pagerctl: " + named + kEarlier + "\n";
    expected += "pagerctl: nothing written: " + std::to_string(c.named.size()) + " of the " +
                std::to_string(c.pagers) +
                " pagers would get an identity given to a pager before (--allow-duplicate writes it all the "
                "same)\n";
    EXPECT_EQ(run.err, expected);
    EXPECT_FALSE(std::filesystem::exists(folder() / "pager.flash")) << "no programmer opened";
    EXPECT_TRUE(std::filesystem::is_empty(folder() / "mem")) << "no programmer opened";

    const Outcome forced =
        pagerctl("write in.sav -q --allow-duplicate --log-db " + log + " " + c.options, "\n\n");
    std::filesystem::remove_all(folder() / "mem");
    std::filesystem::create_directory(folder() / "mem");
    EXPECT_EQ(forced.status, 0) << forced.err;
  }
}

// Pagers written at once cannot be told apart by the log: a round that would give two of them one
// address 1 or serial number is refused once the programmers are open, before any pager is touched,
// log or no log.
TEST_F(PagerctlDuplicate, ARoundThatWouldGiveTwoPagersOneIdentityIsRefused) {
  for (const std::string options : {"--inc-address --log-db log.sqlite3", "--inc-serial --log-db log.sqlite3",
                                    "--inc-address --no-log"}) {
    SCOPED_TRACE(options);
    std::filesystem::remove_all(folder() / "mem");
    std::filesystem::create_directory(folder() / "mem");
    const Outcome run = pagerctl(
        "write in.sav -q --count 4 --all-programmers " + options + " --simulator=mem --simulator-count 2",
        "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("pagerctl: pager 2 of 4 (address 1 "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the same address 1 or serial number as pager 1 of 4, written at once\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find("pagerctl: nothing written: 2 of the 4 pagers would get an identity of another pager "
                     "of their round (--allow-duplicate writes it all the same)\n"),
        std::string::npos)
        << run.err;
    for (const char* port : {"1-1", "1-2"}) {
      const ConfigImage pager = pagerImage(folder() / "mem" / (std::string("pager-") + port + ".flash"));
      EXPECT_TRUE(
          std::all_of(pager.bytes.begin(), pager.bytes.end(), [](std::uint8_t b) { return b == 0xFF; }))
          << port << ": the pager is still blank";
    }
    EXPECT_TRUE(records().empty()) << "no pager written";
  }
  const Outcome forced = pagerctl(
      "write in.sav -q --log-db log.sqlite3 --count 2 --all-programmers --allow-duplicate --simulator=mem "
      "--simulator-count 2",
      "\n");
  EXPECT_EQ(forced.status, 0) << forced.err;
}

// A run's own records are no duplicates of its next pagers; the same run again is refused whole.
TEST_F(PagerctlDuplicate, ARunIsNoDuplicateOfItself) {
  std::ofstream(folder() / "order.csv") << "address1,serialNumber\n300,0000000300\n301,0000000301\n";
  const Outcome first =
      pagerctl("write in.sav -q --log-db log.sqlite3 --manifest order.csv --simulator", "\n");
  EXPECT_EQ(first.status, 0) << first.err;
  const Outcome again =
      pagerctl("write in.sav -q --log-db log.sqlite3 --manifest order.csv --simulator", "\n");
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.err.find("nothing written: 2 of the 2 pagers"), std::string::npos) << again.err;
}

// On several programmers each pager is checked on its own programmer, and refused there alone.
TEST_F(PagerctlDuplicate, APagerOfAGangIsRefusedOnItsProgrammer) {
  addEarlierWrite(100, "0000000007");
  for (const bool backup : {false, true}) {
    SCOPED_TRACE(backup ? "with --backup" : "");
    putPager(folder() / "mem" / "pager-1-1.flash", test::pagerSettings(test::duplicateCases()[1]));
    const ConfigImage before = pagerImage(folder() / "mem" / "pager-1-1.flash");
    std::filesystem::create_directories(folder() / "bak");
    const Outcome run = pagerctl(std::string("write in.sav -q --log-db log.sqlite3 --all-programmers ") +
                                 (backup ? "--backup bak " : "") + "--simulator=mem --simulator-count 2");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(
        run.err.find("pagerctl: 1-1: pager 1 of 1 (address 1 100, serial number 0000000001) not written: "
                     "address 1 100 was written into another pager (serial number 0000000007)" +
                     kEarlier + " (--allow-duplicate writes it all the same)\n"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("pagerctl: to write it again: pagerctl write in.sav "), std::string::npos)
        << run.err;
    EXPECT_EQ(pagerImage(folder() / "mem" / "pager-1-1.flash"), before);
  }
}

// A second interrupt aborts the WRITE, and the log keeps it as interrupted. The terminal holds
// pagerctl's output at its first line of progress, inside the WRITE.
TEST_F(PagerctlDuplicate, AWriteAbortedByASecondInterruptIsRecorded) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::size_t pagers;
  };
  const Case cases[] = {
      {"one programmer", {"--simulator=pager.flash"}, 1},
      {"two at once",
       {"--inc-address", "--inc-serial", "--count", "2", "--all-programmers", "--simulator=mem",
        "--simulator-count", "2"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(logPath());
    Launch launch;
    launch.arguments = {"write", "in.sav", "--log-db", "log.sqlite3"};
    launch.arguments.insert(launch.arguments.end(), c.options.begin(), c.options.end());
    launch.folder = folder();
    launch.errorTerminal = testing::ErrorTerminal{60, true, false};
    launch.pauses = Pauses::real;
    testing::PagerctlProcess write(launch);
    write.waitForHeldOutput();
    write.interrupt(SIGINT);
    write.interrupt(SIGINT);
    const Outcome run = write.finish();
    EXPECT_EQ(run.status, 130);
    const std::vector<nlohmann::json> found = records();
    ASSERT_EQ(found.size(), c.pagers);
    for (const nlohmann::json& record : found) {
      EXPECT_EQ(record["outcome"], "interrupted: the pager is half-written");
      EXPECT_EQ(record["kind"], "WRITE");
      EXPECT_GE(record["address"][0], 100);  // the pagers of a round get 100, 101, ...
      EXPECT_LT(record["address"][0], 100 + c.pagers);
    }
    EXPECT_EQ(records("--log-db log.sqlite3 --outcome failed").size(), c.pagers);
  }
}

// A log on a read-only disk refuses a round of three programmers before any of them is opened,
// naming the log; --no-log is the way to write them without it.
TEST_F(PagerctlDuplicate, ALogThatCannotBeWrittenRefusesTheGangBeforeAnyPager) {
  testing::ScratchMount disk(64 * 1024);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  ASSERT_TRUE(disk.makeReadOnly());
  const std::string log = (disk.folder() / "log.sqlite3").string();
  const std::string gang =
      "write in.sav --inc-address --inc-serial --count 6 --all-programmers --simulator=mem "
      "--simulator-count 3 -q";
  const Outcome run = pagerctl(gang + " --log-db " + log, "\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(countOf(run.err, "\n"), 1U) << run.err;
  EXPECT_TRUE(run.err.starts_with("pagerctl: nothing written: programming log " + log + ": ")) << run.err;
  EXPECT_TRUE(run.err.ends_with(" (--no-log writes without a log)\n")) << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(folder() / "mem")) << "no programmer opened";
  const Outcome unlogged = pagerctl(gang + " --no-log", "\n");
  EXPECT_EQ(unlogged.status, 0) << unlogged.err;
}

}  // namespace
}  // namespace pager
