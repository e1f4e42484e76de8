// pagerctl and the programming log: every pager read or written is recorded, by several runs at
// once too; a log that cannot be written never fails a WRITE, and its record waits for the next
// run; pagerctl log filters and prints it.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "PagerctlOnline.h"
#include "log/SqliteLog.h"
#include "support/PostgresCluster.h"
#include "support/ScratchMount.h"

namespace pager {
namespace {

// Cuts text at each end mark. A mark that closes the text adds no empty last piece, as the loop
// stops once start reaches the size: "a\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and
// "b". Empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t at = text.find(end, start);
    // With no further mark, at is npos and the count is huge, so substr takes the rest of the
    // text. The break below must come before start moves on: npos plus 1 wraps to 0, and the loop
    // would begin again.
    lines.push_back(text.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + end.size();
  }
  return lines;
}

// Each test starts from in.sav with address 1 100 and serial number 0000000001. The identities
// expected below come from it unless a run names another image, a manifest or its own --address
// and --serial.
class PagerctlLog : public PagerctlOnline {
 protected:
  void SetUp() override {
    PagerctlOnline::SetUp();
    writeImageFile("in.sav", 100, "0000000001");
  }

  // The log pagerctl uses when the command line has no --log-db. Several tests take the absence of
  // this file as proof that nothing was recorded there.
  std::filesystem::path defaultLog() const {
    return testing::defaultDataHome(folder()) / "pagerprog" / "log.sqlite3";
  }

  // The log's records as pagerctl log --format json gives them.
  std::vector<nlohmann::json> records(const std::string& options = "") {
    // The options are joined on as they are, so a caller must begin them with a space, as in "
    // --outcome failed".
    const Outcome run = pagerctl("log --format json" + options);
    // EXPECT and not ASSERT, since ASSERT returns without a value and will not compile in a
    // function that returns one. The lines are then parsed even after a failed run.
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<nlohmann::json> found;
    for (const std::string& line : splitLines(run.out)) found.push_back(nlohmann::json::parse(line));
    return found;
  }

  // Hashes the image's bytes, not the .sav file that holds them, to match the sha256 field of a
  // record.
  static std::string sha256Of(const ConfigImage& image) { return sha256Hex(image.bytes); }

  // Shared by the tests of a read-only disk and of a read-only file. Before the log is made
  // read-only it must hold a WRITE of serial number 0000000001 and an unused pool p of ten
  // identities.
  void expectReadOnlyLogShownAndRefusedByRead(const std::string& log, bool ordinaryUser);
};

TEST_F(PagerctlLog, AWriteAndAReadAreRecordedWithTheirIdentityPortAndImage) {
  // Both runs name the same pager.flash, so the READ gets back what this WRITE put there, and the
  // two hashes can be compared.
  ASSERT_EQ(pagerctl("write in.sav --simulator=pager.flash -q").status, 0);
  ASSERT_EQ(pagerctl("read -o out.sav --simulator=pager.flash -q").status, 0);
  const std::vector<nlohmann::json> found = records();
  ASSERT_EQ(found.size(), 2U);
  const nlohmann::json& write = found[0];
  const nlohmann::json& read = found[1];
  EXPECT_EQ(write["kind"], "WRITE");
  EXPECT_EQ(write["outcome"], "Write OK!!!");
  EXPECT_EQ(write["address"], nlohmann::json({100, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(write["serial"], "0000000001");
  EXPECT_EQ(write["port"], "1-1");
  EXPECT_EQ(write["source"], "in.sav");
  // Host and user depend on the machine the test runs on, so they are only required not to be
  // empty.
  EXPECT_NE(write["host"], "");
  EXPECT_NE(write["user"], "");
  EXPECT_EQ(read["kind"], "READ");
  EXPECT_EQ(read["outcome"], "Read OK!!!");
  EXPECT_EQ(read["source"], "out.sav");
  EXPECT_EQ(read["address"], write["address"]);
  ConfigImage readBack;
  PagerSettings ignored;
  ASSERT_TRUE(loadImageFile(folder() / "out.sav", readBack, ignored).ok);
  // The record's hash is checked against the file the READ saved, which ties the log to out.sav
  // and not merely to the WRITE's record.
  EXPECT_EQ(read["sha256"], sha256Of(readBack));
  EXPECT_EQ(write["sha256"], read["sha256"]) << "the image written is the image read back";
}

TEST_F(PagerctlLog, NoLogRecordsNothingAndLogDbChoosesAnotherFile) {
  ASSERT_EQ(pagerctl("write in.sav --simulator -q --no-log").status, 0);
  EXPECT_FALSE(std::filesystem::exists(defaultLog()));
  ASSERT_EQ(pagerctl("--log-db other/log.db write in.sav --simulator -q").status, 0);
  EXPECT_FALSE(std::filesystem::exists(defaultLog()));
  // The file checks come before records(), which itself runs pagerctl log on the default log and
  // so must not come between a run and its check.
  EXPECT_EQ(pagerctl("show in.sav").status, 0);
  EXPECT_FALSE(std::filesystem::exists(defaultLog())) << "a run that transfers nothing records nothing";
  EXPECT_EQ(records().size(), 0U);
  EXPECT_EQ(records(" --log-db other/log.db").size(), 1U);
}

TEST_F(PagerctlLog, EachManifestRowIsRecordedWithItsRow) {
  std::ofstream(folder() / "order.csv") << "address1,serialNumber\n201,0000000201\n202,0000000202\n";
  ASSERT_EQ(pagerctl("write in.sav --manifest order.csv --simulator -q", "\n").status, 0);
  const std::vector<nlohmann::json> found = records();
  ASSERT_EQ(found.size(), 2U);
  // Rows are counted from 1 without the header line: address 201, on the file's second line, is
  // row 1.
  EXPECT_EQ(found[0]["source"], "order.csv row 1");
  EXPECT_EQ(found[0]["address"][0], 201);
  EXPECT_EQ(found[1]["source"], "order.csv row 2");
  EXPECT_EQ(found[1]["serial"], "0000000202");
}

// write --backup: each pager's record names the file that keeps what it held, or says it was blank;
// a WRITE without --backup names none. Every WRITE gives another identity, as a workshop would.
TEST_F(PagerctlLog, EachWriteRecordsWhatBecameOfItsBackup) {
  std::filesystem::create_directory(folder() / "bak");
  std::filesystem::create_directory(folder() / "mem");
  // Seven zeros and a three-digit address make the ten digits of a serial number: 101 becomes
  // 0000000101. An address of another length would give a serial number of the wrong length.
  for (const int address : {101, 102, 103, 200, 300})
    writeImageFile(std::to_string(address) + ".sav", address, "0000000" + std::to_string(address));
  // Writes two pagers at once with rising identities. The simulated pagers live in the folder mem,
  // so a second run with these options meets what the first one left in them.
  const std::string gang =
      " --all-programmers --count 2 --inc-address --inc-serial -q --simulator=mem "
      "--simulator-count 2";
  // The order of these runs decides the records: pager.flash gets 101 with no backup asked for,
  // blank.flash is new and so blank, then pager.flash is backed up while it holds 101.
  ASSERT_EQ(pagerctl("write 101.sav -q --simulator=pager.flash").status, 0);
  ASSERT_EQ(pagerctl("write 102.sav -q --simulator=blank.flash --backup bak").status, 0);
  ASSERT_EQ(pagerctl("write 103.sav -q --simulator=pager.flash --backup bak").status, 0);
  // Fills the gang's two pagers so that the next run has something to back up. Run with --no-log,
  // it adds no record: the five expected are one from each of the first three runs and two from
  // the last.
  ASSERT_EQ(pagerctl("write 200.sav --no-log" + gang).status, 0);
  ASSERT_EQ(pagerctl("write 300.sav --backup bak" + gang).status, 0);

  const std::vector<nlohmann::json> found = records();
  ASSERT_EQ(found.size(), 5U);
  EXPECT_EQ(found[0]["backup"], "") << "no backup asked for";
  EXPECT_EQ(found[1]["backup"], "no backup: blank pager");
  std::set<std::string> files;
  // The first two records name no file; the other three must each name one that loads.
  for (std::size_t i = 2; i < found.size(); ++i) {
    const std::string backup = found[i]["backup"];
    ConfigImage image;
    PagerSettings held;
    ASSERT_TRUE(loadImageFile(folder() / backup, image, held).ok) << backup;
    // The serial number in the file's name is that of the pager before the WRITE, so it is read
    // from the backup itself: record 2 must begin with bak/0000000101-. This way the order of the
    // gang's two records does not matter.
    EXPECT_TRUE(backup.starts_with("bak/" + held.function.serialNumber + "-")) << backup;
    files.insert(backup);
  }
  // The set drops equal names, so three names show that the gang's two pagers did not share one
  // file.
  EXPECT_EQ(files.size(), 3U) << "each pager its own file";
}

TEST_F(PagerctlLog, AFailedWriteIsRecordedWithTheSystemsMessage) {
  // The environment variable makes the simulated programmer fail during the transfer. The run ends
  // with status 3, where the refusals tested in this file end with 2.
  const Outcome run = pagerctl("write in.sav --simulator -q", "", "PAGERCTL_SIMULATOR_FAULT=unplug@300");
  EXPECT_EQ(run.status, 3) << run.err;
  const std::vector<nlohmann::json> found = records(" --outcome failed");
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0]["outcome"], "USB device error,Please reinsert the USB decive !!!");
  // A failed WRITE is recorded under the identity it was giving the pager, here in.sav's address
  // 100.
  EXPECT_EQ(found[0]["address"][0], 100);
}

// A log on a PostgreSQL server takes pagerctl's records as a file does, and pagerctl log lists
// them from it; nothing is kept in the default file meanwhile.
TEST_F(PagerctlLog, AServerLogKeepsTheRecordsThatLogLists) {
  std::string uri;
  PAGERPROG_POSTGRES_DATABASE(uri);
  const Outcome write = pagerctl("--log-db " + uri + " write in.sav --simulator -q");
  ASSERT_EQ(write.status, 0) << write.err;
  // An empty error output shows that the record reached the server without a complaint, which the
  // exit status alone would not show.
  EXPECT_EQ(write.err, "");
  const std::vector<nlohmann::json> found = records(" --log-db " + uri);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0]["kind"], "WRITE");
  EXPECT_EQ(found[0]["outcome"], "Write OK!!!");
  EXPECT_EQ(found[0]["serial"], "0000000001");
  EXPECT_EQ(found[0]["source"], "in.sav");
  EXPECT_FALSE(std::filesystem::exists(defaultLog()));
}

// Several pagerctl at once, one of them on four programmers, into one log.
TEST_F(PagerctlLog, RunsWritingAtOnceLoseNoRecord) {
  // The number of runs on one programmer each. Their serial numbers count up from 50 in two
  // digits, so more than 50 runs would make one too long.
  constexpr int kSingleRuns = 5;
  std::filesystem::create_directory(folder() / "mem");
  std::vector<std::unique_ptr<testing::PagerctlProcess>> running;
  // Starts a run and does not wait for it. Each has a working folder of its own, numbered by the
  // runs already started, but all share one XDG_DATA_HOME and so one default log.
  const auto start = [&](const std::string& arguments) {
    Launch launch;
    launch.arguments = shellWords(arguments);
    launch.folder = folder() / ("run" + std::to_string(running.size()));
    std::filesystem::create_directory(launch.folder);
    launch.environment.push_back("XDG_DATA_HOME=" + testing::defaultDataHome(folder()).string());
    running.push_back(std::make_unique<testing::PagerctlProcess>(launch));
  };
  // An absolute path, because the runs work in folders of their own where in.sav does not exist;
  // the gang's mem folder is passed the same way.
  const std::string image = (folder() / "in.sav").string();
  // The gang gives its blank pagers one address 1, on purpose; the other runs an identity each, as
  // a pager being written at another station holds its identity against every other.
  start("write " + image + " --all-programmers --count 4 --inc-serial -q --allow-duplicate --simulator=" +
        (folder() / "mem").string() + " --simulator-count 4");
  // Gives addresses 200 to 204 with serial numbers 0000000050 to 0000000054, away from the gang's
  // 0000000001 to 0000000004.
  for (int i = 0; i < kSingleRuns; ++i) {
    start("write " + image + " --simulator -q --address " + std::to_string(200 + i) + " --serial 00000000" +
          std::to_string(50 + i));
  }
  // Waiting begins only after the last run is started; to finish each one before starting the next
  // would leave nothing at once.
  for (const auto& process : running) {
    const Outcome run = process->finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
  }
  EXPECT_EQ(records().size(), 4U + kSingleRuns);
  // The gang counts up from in.sav's 0000000001 over four pagers, so its last is 0000000004.
  // Exactly one record shows that the number was not given twice.
  EXPECT_EQ(records(" --serial 0000000004").size(), 1U) << "the gang's last pager";
}

// A log held by another writer longer than the busy time-out, and a log on a read-only or a full
// disk: no pager is written without the guard. The run is refused before the pager is touched,
// naming the log and why, with --no-log the way on; nothing waits in a pending file, which keeps
// only the records of WRITEs whose reservation was made.
TEST_F(PagerctlLog, ALogThatCannotBeWrittenRefusesTheWriteBeforeThePager) {
  // Compares the whole message, so the caller must know the exact reason. The disk cases further
  // down do not use it and check only the message's beginning.
  const auto expectRefused = [this](const Outcome& run, const std::filesystem::path& log, const char* why,
                                    const std::string& pager) {
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pagerctl: nothing written: programming log " + log.string() + ": " + why +
                           " (--no-log writes without a log)\n");
    EXPECT_FALSE(std::filesystem::exists(folder() / pager)) << "no programmer was opened";
  };
  {
    SCOPED_TRACE("locked");
    // Creates the default log, so that there is a database for the holder to lock.
    ASSERT_EQ(pagerctl("write in.sav --simulator -q").status, 0);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(defaultLog().c_str(), &holder), SQLITE_OK);
    // The transaction keeps other writers out until the ROLLBACK. That comes only after pagerctl
    // has ended, so the lock outlasts its wait however long the time-out is.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome run = pagerctl("write in.sav -q --simulator=locked.flash");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    expectRefused(run, defaultLog(), "database is locked", "locked.flash");
    EXPECT_FALSE(std::filesystem::exists(pendingLogPath(defaultLog())));
  }
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full" : "read-only");
    // A fresh disk for each pass, so the log does not exist there yet and pagerctl would have to
    // create it.
    testing::ScratchMount disk(512 * 1024);
    // The skip leaves the whole test, but the locked case above has run by then and its failures
    // still count.
    if (!disk) GTEST_SKIP() << disk.whyNot();
    const std::filesystem::path log = disk.folder() / "log.sqlite3";
    ASSERT_TRUE(full ? disk.fill() : disk.makeReadOnly());
    const std::string pager = full ? "full.flash" : "read-only.flash";
    const Outcome run = pagerctl("write in.sav -q --simulator=" + pager + " --log-db " + log.string());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with("pagerctl: nothing written: programming log " + log.string() + ": "))
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder() / pager)) << "no programmer was opened";
    EXPECT_FALSE(std::filesystem::exists(pendingLogPath(log)));
    // The same command and pager with --no-log in place of the log succeeds, so the log alone
    // caused the refusal. It must follow the check that the pager's file does not exist.
    const Outcome unlogged = pagerctl("write in.sav -q --no-log --simulator=" + pager);
    EXPECT_EQ(unlogged.status, 0) << unlogged.err;
    ASSERT_TRUE(full ? disk.makeRoom() : disk.makeWritable());
  }
}

// A log that cannot be written is shown, and its pools listed and shown; read, which would record
// into it, refuses it before the pager is read. `log` names the log on the command line;
// `ordinaryUser`, whether pagerctl runs as one (see Launch).
void PagerctlLog::expectReadOnlyLogShownAndRefusedByRead(const std::string& log, bool ordinaryUser) {
  // Runs one command against the given log, as the ordinary user if asked; runPagerctl is used
  // directly because that choice is a field of Launch.
  const auto run = [&](const std::string& arguments) {
    Launch launch;
    launch.arguments = shellWords(arguments + " --log-db " + log);
    launch.folder = folder();
    launch.ordinaryUser = ordinaryUser;
    return runPagerctl(launch);
  };
  // Each command with a piece of the output it must give. Pool p runs over 1000..1009 and 01..10
  // with nothing taken, hence 10 free.
  const std::pair<std::string, std::string> shown[] = {
      {"log --format json", "\"serial\":\"0000000001\""},
      {"log", "Write OK!!!"},
      {"pool list", "p\n"},
      {"pool show p", "free:       10\n"},
  };
  for (const auto& [verb, part] : shown) {
    const Outcome shownRun = run(verb);
    EXPECT_EQ(shownRun.status, 0) << verb << ": " << shownRun.err;
    EXPECT_EQ(shownRun.err, "") << verb;
    EXPECT_NE(shownRun.out.find(part), std::string::npos) << verb << ": " << shownRun.out;
  }

  std::filesystem::create_directory(folder() / "out");
  // Open to all users, so that an ordinary user could save out.sav here. Otherwise the READ might
  // be refused for its folder and not for the log.
  std::filesystem::permissions(folder() / "out", std::filesystem::perms::all);
  const Outcome read = run("read -o out/out.sav --simulator");
  EXPECT_EQ(read.status, 2);
  EXPECT_TRUE(read.err.starts_with("pagerctl: programming log " + log + ": ")) << read.err;
  EXPECT_TRUE(read.err.ends_with(" (--no-log reads without recording)\n")) << read.err;
  EXPECT_EQ(splitLines(read.err).size(), 1U) << read.err;
  EXPECT_EQ(read.out, "") << "no READ";
  // The refusal must come before the output file is made, so not even an empty out.sav may be left
  // behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder() / "out"));
}

// A READ whose record could reach no server would be missing from the line's log.
TEST_F(PagerctlLog, ReadRefusesAServerLogOutOfReach) {
  const std::string uri = "postgresql://line@127.0.0.1:1/line";  // port 1: nothing listens
  const Outcome read = pagerctl("read -o out.sav --simulator=pager.flash --log-db " + uri);
  EXPECT_EQ(read.status, 2);
  EXPECT_TRUE(read.err.starts_with("pagerctl: programming log " + uri + ": ")) << read.err;
  EXPECT_EQ(read.out, "");
  EXPECT_FALSE(std::filesystem::exists(folder() / "out.sav"));
}

// A read-only disk: nobody may write the log, root neither.
TEST_F(PagerctlLog, ALogOnAReadOnlyDiskIsShownAndReadRefusesIt) {
  testing::ScratchMount disk(512 * 1024);
  if (!disk) GTEST_SKIP() << disk.whyNot();
  const std::string log = (disk.folder() / "log.sqlite3").string();
  // The WRITE and the pool must be in the log before the disk turns read-only, as the shared
  // checks look for both.
  ASSERT_EQ(pagerctl("write in.sav --simulator=pager.flash -q --log-db " + log).status, 0);
  ASSERT_EQ(pagerctl("pool create p --address 1000..1009 --serial 01..10 --log-db " + log).status, 0);
  ASSERT_TRUE(disk.makeReadOnly());
  expectReadOnlyLogShownAndRefusedByRead(log, false);
  // pager.flash lies in the test's folder, not on the read-only disk, and holds the image written
  // above, so this READ lacks nothing.
  EXPECT_EQ(pagerctl("read -o out.sav -q --simulator=pager.flash --no-log").status, 0)
      << "--no-log reads without the log";
}

// A read-only file in a read-only folder, as an ordinary user meets a log that another user keeps.
TEST_F(PagerctlLog, AReadOnlyLogFileInAReadOnlyFolderIsShownToAnOrdinaryUser) {
  // File permissions do not hold root back, so a test run as root needs setpriv to start pagerctl
  // as another user. Run by an ordinary user, the test needs no such help.
  if (::geteuid() == 0 && !std::filesystem::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "no setpriv to run pagerctl as nobody";
  const std::filesystem::path kept = folder() / "kept";
  std::filesystem::create_directory(kept);
  const std::string log = (kept / "log.sqlite3").string();
  ASSERT_EQ(pagerctl("write in.sav --simulator=pager.flash -q --log-db " + log).status, 0);
  ASSERT_EQ(pagerctl("pool create p --address 1000..1009 --serial 01..10 --log-db " + log).status, 0);
  using std::filesystem::perms;
  // Lets other users list and enter the test's folder, without which the ordinary user could not
  // reach the log in kept at all.
  std::filesystem::permissions(folder(), perms::owner_all | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
  std::filesystem::permissions(log, perms::owner_read | perms::group_read | perms::others_read);
  // Without write permission on the folder, SQLite can create no journal or other file beside the
  // log, so reading must work without one.
  std::filesystem::permissions(kept, perms::owner_read | perms::owner_exec | perms::group_read |
                                         perms::group_exec | perms::others_read | perms::others_exec);
  expectReadOnlyLogShownAndRefusedByRead(log, true);
  std::filesystem::permissions(kept, perms::owner_all);  // for the folder to be removed
}

// Fills the default log with four records of fixed times, written straight through SqliteLog, so
// that filters and formats can be checked exactly. Serial number 0000000001 occurs twice, first
// with a good outcome and last with a failed one. Tests count on these values and their order, so
// a changed or added record changes their expectations.
class PagerctlLogQuery : public PagerctlLog {
 protected:
  void SetUp() override {
    PagerctlLog::SetUp();
    SqliteLog log(defaultLog());
    LogRecord record;
    record.host = "bench";
    record.user = "tech";
    record.port = "1-1";
    record.imageSha256 = std::string(64, 'f');
    // One record is reused for all four calls, so each call sets backup and pool even when they
    // are empty. Otherwise the third record would inherit order-17 from the second.
    const auto add = [&](const char* time, const char* serial, std::uint32_t address, const char* outcome,
                         const char* source, const char* backup = "", const char* pool = "") {
      record.time = time;
      record.pool = pool;
      record.serialNumber = serial;
      record.address = {address, 0, 0, 0, 0, 0, 0, 0};
      record.outcome = outcome;
      // The kind follows from the outcome's first word: "Read OK!!!" makes a READ, and the rest,
      // the USB error included, count as WRITEs.
      record.kind = std::string(outcome).starts_with("Read") ? TransferKind::read : TransferKind::write;
      record.source = source;
      record.backup = backup;
      ASSERT_EQ(log.record(record), "");
    };
    add("2026-05-01T09:00:00Z", "0000000001", 1001, "Write OK!!!", "in.sav",
        "bak/0000000007-20260501-110000.sav");
    add("2026-05-01T17:30:15Z", "0000000002", 1002, "Write Error!!!", "order, \"A\".csv row 2",
        "no backup: blank pager", "order-17");
    add("2026-05-02T08:00:00Z", "0000000003", 1003, "Read OK!!!", "out.sav");
    add("2026-05-03T12:00:00Z", "0000000001", 1004, "USB device error,Please reinsert the USB decive !!!",
        "in.sav");
  }

  // Keeps the order in which pagerctl log lists the records, oldest first, so a comparison checks
  // the order as well as the choice.
  std::vector<std::string> serialsOf(const std::string& options) {
    std::vector<std::string> found;
    for (const nlohmann::json& record : records(options)) found.push_back(record["serial"]);
    return found;
  }
};

TEST_F(PagerctlLogQuery, FiltersCombine) {
  struct Case {
    const char* options;
    std::vector<std::string> serials;
  };
  // Both bounds are inclusive, and a shorter --until covers the whole day or minute it names. The
  // record of 17:30:15 is therefore within 2026-05-01 and within T17:30, but not within T17:30:14.
  // Outcome ok takes in good READs as well as WRITEs, and filters given together must all match.
  const Case cases[] = {
      {"", {"0000000001", "0000000002", "0000000003", "0000000001"}},
      {" --since 2026-05-02", {"0000000003", "0000000001"}},
      {" --until 2026-05-01", {"0000000001", "0000000002"}},
      {" --until 2026-05-01T17:30", {"0000000001", "0000000002"}},
      {" --until 2026-05-01T17:30:14", {"0000000001"}},
      {" --since 2026-05-01T17:30:15 --until 2026-05-02T08:00", {"0000000002", "0000000003"}},
      {" --serial 0000000001", {"0000000001", "0000000001"}},
      {" --address 1003", {"0000000003"}},
      {" --outcome ok", {"0000000001", "0000000003"}},
      {" --outcome failed", {"0000000002", "0000000001"}},
      {" --outcome failed --serial 0000000001", {"0000000001"}},
      {" --since 2027-01-01", {}},
      {" --kind read", {"0000000003"}},
      {" --kind write --outcome ok", {"0000000001"}},
      {" --pool order-17", {"0000000002"}},
      {" --pool order-18", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(serialsOf(c.options), c.serials) << c.options;
}

TEST_F(PagerctlLogQuery, BadFiltersAreRefused) {
  // One bad value for each option; 2026-5-1 is refused because its month and day lack their
  // leading zeros.
  for (const char* options : {"--since 2026-5-1", "--until tomorrow", "--outcome maybe", "--format xml",
                              "--address -1", "--kind erase"}) {
    const Outcome run = pagerctl(std::string("log ") + options);
    EXPECT_EQ(run.status, 2) << options;
    // Nothing may reach the standard output, so that a script does not take a refused query for an
    // empty result.
    EXPECT_EQ(run.out, "") << options;
  }
}

// CSV as RFC 4180 has it (a header, CRLF, quotes doubled within quotes), JSON one object a line.
TEST_F(PagerctlLogQuery, CsvAndJsonGiveEveryField) {
  const std::string sha = std::string(64, 'f');
  // The CSV case picks the record whose source has a comma and quotes, so the quoting is
  // exercised: A in quotes comes out with each quote doubled. The backup text has neither and
  // stays bare. Pool and duplicateAllowed appear in the JSON only.
  const std::pair<std::string, std::string> cases[] = {
      {"--format csv --serial 0000000002",
       "time,host,user,port,kind,outcome,address1,address2,address3,address4,address5,address6,address7,"
       "address8,serial,sha256,source,backup\r\n"
       "2026-05-01T17:30:15Z,bench,tech,1-1,WRITE,Write Error!!!,1002,0,0,0,0,0,0,0,0000000002," +
           sha + ",\"order, \"\"A\"\".csv row 2\",no backup: blank pager\r\n"},
      {"--format json --address 1001",
       "{\"time\":\"2026-05-01T09:00:00Z\",\"host\":\"bench\",\"user\":\"tech\",\"port\":\"1-1\","
       "\"kind\":\"WRITE\",\"outcome\":\"Write OK!!!\",\"address\":[1001,0,0,0,0,0,0,0],"
       "\"serial\":\"0000000001\",\"sha256\":\"" +
           sha +
           "\",\"source\":\"in.sav\",\"backup\":\"bak/"
           "0000000007-20260501-110000.sav\",\"pool\":\"\",\"duplicateAllowed\":false}\n"},
  };
  for (const auto& [options, expected] : cases) {
    const Outcome run = pagerctl("log " + options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected) << options;
  }
}

TEST_F(PagerctlLogQuery, TheTableLinesUpItsColumns) {
  const Outcome run = pagerctl("log");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = splitLines(run.out.substr(0, run.out.size() - 1));
  // The header and the four records.
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_TRUE(lines[0].starts_with("TIME                  KIND   OUTCOME")) << lines[0];
  const std::size_t serialColumn = lines[0].find("SERIAL");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Nine zeros begin each serial number here. The backup name in the first record has nine zeros
    // too, but find stops at the first match, and the backup column comes last.
    EXPECT_EQ(lines[i].find("000000000"), serialColumn) << lines[i];
  }
  // The longest outcome must be printed in full; the loop above has shown that the columns after
  // it still line up.
  EXPECT_NE(lines[4].find("USB device error,Please reinsert the USB decive !!!"), std::string::npos);
  EXPECT_TRUE(lines[0].ends_with("USER  BACKUP")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("tech  bak/0000000007-20260501-110000.sav")) << lines[1];
  EXPECT_TRUE(lines[2].ends_with("tech  no backup: blank pager")) << lines[2];
  // A record without a backup ends at its user, with no blanks to fill the last column.
  EXPECT_TRUE(lines[3].ends_with("tech")) << lines[3];
}

// Records without a backup, the ones before backups were logged among them, need no column for it.
TEST_F(PagerctlLogQuery, TheTableShowsBackupsOnlyWhenARecordHasOne) {
  // Leaves the third and fourth records, which have no backup. The column thus depends on the
  // records listed, not on the whole log, where the first two have one.
  const Outcome run = pagerctl("log --since 2026-05-02");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("BACKUP"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.starts_with("TIME")) << run.out;
}

TEST_F(PagerctlLogQuery, AnEmptyLogPrintsTheHeaderOnly) {
  std::filesystem::remove(defaultLog());
  // The first line end must also be the last two characters, which means one line, the header.
  // Empty output would fail as well: find gives npos, which is not 0 minus 2.
  EXPECT_EQ(pagerctl("log --format csv --log-db empty.sqlite3").out.find("\r\n"),
            pagerctl("log --format csv --log-db empty.sqlite3").out.size() - 2);
  // JSON has no header, so an empty log gives no output at all.
  EXPECT_EQ(pagerctl("log --format json --log-db empty.sqlite3").out, "");
}

}  // namespace
}  // namespace pager
