// pagerctl pool and write --pool: identity pools in the programming log, from which every pager
// takes its address 1 and serial number just before its WRITE; an identity whose WRITE fails goes
// back, or is kept as spoiled once the pager may hold it, so none is in two pagers or lost unseen.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "PagerctlOnline.h"
#include "log/IdentityPool.h"
#include "log/ProgrammingLog.h"
#include "support/PostgresCluster.h"

namespace pager {
namespace {

std::vector<std::string> outputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The packet of a WRITE at which its header page begins: twenty-five key-set sectors of three pages
// and the message-head sector of sixteen come first (see the fault matrix of tests/link).
constexpr int kHeaderPagePacket = 25 * (2 + 3 * 18) + 2 + 16 * 18;

enum class Backend { sqlite, postgres };

// Runs of pagerctl on one log: the default SQLite file, or a database of the test's PostgreSQL
// server.
class PoolRuns : public PagerctlOnline {
 protected:
  void SetUp() override {
    PagerctlOnline::SetUp();
    writeImageFile("in.sav", 100, "0000000001");
    std::filesystem::create_directory(folder() / "mem");
  }

  void useLog(Backend backend) {
    if (backend == Backend::postgres) PAGERPROG_POSTGRES_DATABASE(uri_);
  }

  // The log every run of the test uses; empty for the default SQLite file.
  const std::string& logDb() const { return uri_; }

  Outcome pool(const std::string& arguments) { return pagerctl("pool " + arguments + logOption()); }
  Outcome write(const std::string& arguments, const std::string& input = "",
                const std::string& environment = "") {
    return pagerctl("write in.sav " + arguments + logOption(), input, environment);
  }

  // pool show NAME --format json, which the test expects to succeed.
  nlohmann::json shown(const std::string& name) {
    const Outcome run = pool("show " + name + " --format json");
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
  }

  // "address serial" of each pager that --json lines show written, and how often.
  static std::map<std::string, int> written(const std::vector<std::string>& outputs,
                                            const std::string& pool) {
    std::map<std::string, int> identities;
    for (const std::string& output : outputs) {
      for (const std::string& line : outputLines(output)) {
        const nlohmann::json pager = nlohmann::json::parse(line);
        EXPECT_EQ(pager["pool"], pool) << line;
        if (pager["outcome"] == "ok")
          ++identities[std::to_string(pager["address"].get<int>()) + " " +
                       pager["serial"].get<std::string>()];
      }
    }
    return identities;
  }

  // The runs' log in this process, as a station has it.
  std::unique_ptr<ProgrammingLog> openLog() const {
    return openProgrammingLog(
        logDb().empty() ? (testing::defaultDataHome(folder()) / "pagerprog" / "log.sqlite3").string()
                        : logDb());
  }

  std::string logOption() const { return logDb().empty() ? "" : " --log-db " + logDb(); }
  // ... as a command that goes on gives it, quoted for the shell.
  std::string quotedLogOption() const { return logDb().empty() ? "" : " --log-db '" + logDb() + "'"; }

 private:
  std::string uri_;
};

// Every test on both logs.
class PagerctlPool : public PoolRuns, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    PoolRuns::SetUp();
    if (!HasFatalFailure()) useLog(GetParam());
  }
};

TEST_P(PagerctlPool, CreatesListsAndShowsPools) {
  const Outcome created = pool("create order-17 --address 1000..1998 --address-step 2 --serial 5000..5999");
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out, "pool order-17: 500 identities\n") << "addresses run out before serial numbers";
  ASSERT_EQ(pool("create a.1 --address 7..9 --serial 0000000001..0000000100").status, 0);

  const Outcome listed = pool("list");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "a.1\norder-17\n");

  const Outcome table = pool("show order-17");
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out,
            "pool:       order-17\n"
            "address 1:  1000..1998, step 2\n"
            "serial:     5000..5999\n"
            "size:       500\n"
            "written:    0\n"
            "spoiled:    0\n"
            "unfinished: 0\n"
            "free:       500\n");
  const nlohmann::json json = shown("a.1");
  EXPECT_EQ(json["name"], "a.1");
  EXPECT_EQ(json["address"], nlohmann::json({{"first", 7}, {"last", 9}, {"step", 1}}));
  EXPECT_EQ(json["serial"], nlohmann::json({{"first", "0000000001"}, {"last", "0000000100"}}));
  EXPECT_EQ(json["size"], 3);
  EXPECT_EQ(json["free"], 3);
  EXPECT_EQ(json["unfinished"], nlohmann::json::array());
}

TEST_P(PagerctlPool, RefusesWhatIsNoPool) {
  ASSERT_EQ(pool("create taken --address 1..10 --serial 1..10").status, 0);
  const auto problems = [](std::uint32_t first, std::uint32_t last, const char* serialFirst,
                           const char* serialLast) {
    std::string lines;
    for (const std::string& problem : poolRangeProblems({"p", first, last, 1, serialFirst, serialLast}))
      lines += "pagerctl: " + problem + "\n";
    return lines;
  };
  struct Case {
    const char* arguments;
    std::string err;  // exactly; empty: any one line that names the pool
  };
  const Case cases[] = {
      {"create p --address 1000..900 --serial 1..200", problems(1000, 900, "1", "200")},
      {"create p --address 0..2097152 --serial 12x..99999999999", problems(0, 2097152, "12x", "99999999999")},
      {"create p --address 1000-1999 --serial 1..2",
       "pagerctl: --address 1000-1999: expected FROM..TO, such as 1000..1999\n"},
      {"create p --address 1..x --serial 1..2", "pagerctl: --address 1..x: x is no address\n"},
      {"create p --address 1..2 --serial 1",
       "pagerctl: --serial 1: expected FROM..TO, such as 0000001000..0000001999\n"},
      {"create taken --address 20..30 --serial 20..30", ""},
      // Two pools that share an address 1 or a serial number would hand it out twice.
      {"create overlapping --address 5..20 --serial 100..200", ""},
      {"create overlapping --address 100..200 --serial 5..20", ""},
      {"show missing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = pool(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    if (c.err.empty()) {
      EXPECT_EQ(outputLines(run.err).size(), 1U) << run.err;
      EXPECT_NE(run.err.find(shellWords(c.arguments)[1]), std::string::npos) << run.err;
    } else {
      EXPECT_NE(c.err, "") << "ranges with a problem";
      EXPECT_EQ(run.err, c.err);
    }
  }
  EXPECT_EQ(pool("list").out, "taken\n") << "nothing refused was created";
}

// Three pagers one after the other, then eight on four programmers: every pager takes the next
// identity, none twice, and the pool counts them written.
TEST_P(PagerctlPool, EveryPagerOfASeriesTakesTheNextIdentityOnce) {
  ASSERT_EQ(pool("create p --address 1000..1099 --serial 0000005000..0000005099").status, 0);
  const Outcome series = write("--pool p --count 3 --json -q --simulator=pager.flash", "\n\n");
  EXPECT_EQ(series.status, 0) << series.err;
  EXPECT_EQ(outputLines(series.out).front(),
            "{\"row\":null,\"pager\":1,\"programmer\":\"1-1\",\"address\":1000,\"serial\":\"0000005000\","
            "\"pool\":\"p\",\"outcome\":\"ok\",\"message\":\"Write OK!!!\"}");
  const Outcome gang =
      write("--pool p --count 8 --all-programmers --json -q --simulator=mem --simulator-count 4", "\n");
  EXPECT_EQ(gang.status, 0) << gang.err;

  std::map<std::string, int> expected;
  for (int i = 0; i < 11; ++i) expected[std::to_string(1000 + i) + " 000000" + std::to_string(5000 + i)] = 1;
  EXPECT_EQ(written({series.out, gang.out}, "p"), expected);
  const nlohmann::json counts = shown("p");
  EXPECT_EQ(counts["written"], 11);
  EXPECT_EQ(counts["free"], 89);
  EXPECT_EQ(counts["taken"], 0);
  EXPECT_EQ(counts["spoiled"], 0);
}

// A WRITE that fails before the header page gives the identity back, and the next pager gets it;
// one that fails once the header page has begun may have put it in the pager: spoiled, never
// handed out again.
TEST_P(PagerctlPool, AFailedPagersIdentityGoesBackOrIsSpoiled) {
  ASSERT_EQ(pool("create p --address 1000..1009 --serial 01..10").status, 0);
  const Outcome before =
      write("--pool p -q --simulator=pager.flash", "", "PAGERCTL_SIMULATOR_FAULT=unplug@300");
  EXPECT_EQ(before.status, 3) << before.err;
  EXPECT_NE(before.err.find("pager 1 of 1 (pool p, address 1 1000, serial number 01) failed"),
            std::string::npos)
      << before.err;
  EXPECT_EQ(commandAfter(before.err, "to go on: "),
            "write in.sav --pool p --count 1 --simulator=pager.flash" + quotedLogOption() + " -q");
  EXPECT_EQ(shown("p")["free"], 10) << "back in the pool";

  const std::string header = "PAGERCTL_SIMULATOR_FAULT=unplug@" + std::to_string(kHeaderPagePacket + 4);
  const Outcome after = write("--pool p -q --json --simulator=pager.flash", "", header);
  EXPECT_EQ(after.status, 3) << after.err;
  EXPECT_EQ(written({after.out}, "p"), (std::map<std::string, int>{}))
      << "the identity given back, taken again";
  EXPECT_NE(after.out.find("\"address\":1000,\"serial\":\"01\""), std::string::npos) << after.out;

  const Outcome next = write("--pool p -q --json --simulator=pager.flash");
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(written({next.out}, "p"), (std::map<std::string, int>{{"1001 02", 1}}));
  const nlohmann::json counts = shown("p");
  EXPECT_EQ(counts["spoiled"], 1);
  EXPECT_EQ(counts["written"], 1);
  EXPECT_EQ(counts["free"], 8);
  ASSERT_EQ(counts["spoiledIdentities"].size(), 1U);
  EXPECT_EQ(counts["spoiledIdentities"][0]["address"], 1000);
  EXPECT_EQ(counts["spoiledIdentities"][0]["serial"], "01");
}

TEST_P(PagerctlPool, APoolUsedUpStopsTheSeries) {
  ASSERT_EQ(pool("create small --address 1..2 --serial 1..9").status, 0);
  const Outcome run = write("--pool small --count 4 -q --simulator=pager.flash", "\n\n\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("pagerctl: pager 3 of 4 not written: "), std::string::npos) << run.err;
  EXPECT_EQ(commandAfter(run.err, "to go on: "),
            "write in.sav --pool small --count 2 --simulator=pager.flash" + quotedLogOption() + " -q");
  EXPECT_EQ(shown("small")["written"], 2);
}

// Stations killed amid their WRITEs leave their reservations open, as they were made: log and
// pool show list them with their station, and release ends each once the pager has been checked,
// written (the identity stays in use) or not (free again, and the pool's next pager takes it).
TEST_P(PagerctlPool, AReservationLeftOpenIsShownAndReleasedEitherWay) {
  ASSERT_EQ(pool("create p --address 1000..1009 --serial 0000005000..0000005009").status, 0);
  {
    const std::unique_ptr<ProgrammingLog> log = openLog();
    ASSERT_EQ(log->takeIdentity("p", "bench 1-1").outcome, TakeResult::Outcome::taken);
    ASSERT_EQ(log->takeIdentity("p", "bench 1-2").outcome, TakeResult::Outcome::taken);
    ASSERT_EQ(log->reserve({{2000, "0000009000"}, "desk 1-1", "", std::nullopt, false}).outcome,
              Reservation::Outcome::reserved);
  }

  const Outcome table = pagerctl("log" + logOption());
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> lines = outputLines(table.out);
  ASSERT_EQ(lines.size(), 7U) << table.out;
  EXPECT_TRUE(lines[0].starts_with("TIME")) << "no record yet";
  EXPECT_EQ(lines[1], "");
  EXPECT_TRUE(lines[2].starts_with("reserved and not recorded")) << lines[2];
  EXPECT_NE(lines[2].find("pagerctl release ADDRESS/SERIAL --written or --not-written"), std::string::npos);
  EXPECT_TRUE(lines[3].starts_with("  SINCE")) << lines[3];
  const std::size_t station = lines[3].find("STATION");
  const std::size_t address = lines[3].find("ADDRESS");
  for (const auto& [line, who, identity] : {std::tuple{4, "bench 1-1", "1000     0000005000  p"},
                                            std::tuple{5, "bench 1-2", "1001     0000005001  p"},
                                            std::tuple{6, "desk 1-1", "2000     0000009000"}}) {
    EXPECT_EQ(lines[line].find(who), station) << lines[line];
    EXPECT_EQ(lines[line].find(identity), address) << lines[line];
  }

  // Beside CSV and JSON, which scripts read, the reservations go to stderr.
  const Outcome json = pagerctl("log --format json --pool p" + logOption());
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "");
  const std::vector<std::string> noted = outputLines(json.err);
  ASSERT_EQ(noted.size(), 2U) << json.err;
  EXPECT_TRUE(
      noted[0].starts_with("pagerctl: reserved and not recorded: 1000/0000005000 by bench 1-1 since "))
      << noted[0];
  EXPECT_TRUE(
      noted[1].ends_with(", pool p; check the pager, then end it: pagerctl release ADDRESS/SERIAL "
                         "--written or --not-written"))
      << noted[1];
  EXPECT_EQ(pagerctl("log --format csv --kind read" + logOption()).err, "") << "a READ reserves nothing";

  const Outcome shownPool = pool("show p");
  ASSERT_EQ(shownPool.status, 0) << shownPool.err;
  EXPECT_NE(shownPool.out.find("unfinished: 2\n"), std::string::npos) << shownPool.out;
  EXPECT_NE(shownPool.out.find("bench 1-2"), std::string::npos) << shownPool.out;
  EXPECT_EQ(shownPool.out.find("desk 1-1"), std::string::npos) << "no reservation of the pool's";

  const Outcome kept = pagerctl("release 1000 --written" + logOption());
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_TRUE(kept.out.starts_with("released 1000/0000005000 (reserved by bench 1-1 since ")) << kept.out;
  EXPECT_TRUE(kept.out.ends_with(", pool p) as written: the identity stays in use by that pager\n"))
      << kept.out;
  const Outcome notWritten = pagerctl("release 0000005001 --not-written" + logOption());
  EXPECT_EQ(notWritten.status, 0) << notWritten.err;
  EXPECT_TRUE(notWritten.out.ends_with(" as not written: the identity is free again\n")) << notWritten.out;
  EXPECT_EQ(pagerctl("release 2000/0000009000 --not-written" + logOption()).status, 0);

  EXPECT_EQ(pagerctl("log --format json" + logOption()).err, "") << "none open any more";
  const nlohmann::json counts = shown("p");
  EXPECT_EQ(counts["written"], 1);
  EXPECT_EQ(counts["taken"], 0);
  EXPECT_EQ(counts["free"], 9);
  const Outcome next = write("--pool p -q --json --simulator=pager.flash");
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(written({next.out}, "p"), (std::map<std::string, int>{{"1001 0000005001", 1}}))
      << "the identity released unwritten is taken again";
}

// A pager written outside the pool holds the pool's first identity: the pool passes it over, and
// pool show names it as used elsewhere.
TEST_P(PagerctlPool, AnIdentityWrittenOutsideThePoolIsShownUsedElsewhere) {
  ASSERT_EQ(pool("create p --address 1000..1009 --serial 0000005000..0000005009").status, 0);
  writeImageFile("outside.sav", 1000, "0000005000");
  ASSERT_EQ(pagerctl("write outside.sav -q --simulator=other.flash" + logOption()).status, 0);
  const Outcome next = write("--pool p -q --json --simulator=pager.flash");
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(written({next.out}, "p"), (std::map<std::string, int>{{"1001 0000005001", 1}}));

  const nlohmann::json counts = shown("p");
  EXPECT_EQ(counts["usedElsewhere"], 1);
  ASSERT_EQ(counts["usedElsewhereIdentities"].size(), 1U);
  EXPECT_EQ(counts["usedElsewhereIdentities"][0]["address"], 1000);
  EXPECT_EQ(counts["usedElsewhereIdentities"][0]["serial"], "0000005000");
  const Outcome table = pool("show p");
  EXPECT_NE(table.out.find("free:       8\nelsewhere:  1\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\nused elsewhere (a pager outside the pool holds it: passed over):\n"
                           "  ADDRESS  SERIAL      "),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("\n  1000     0000005000  "), std::string::npos) << table.out;
}

// release ends one reservation, which IDENTITY and the check's finding name without doubt.
TEST_P(PagerctlPool, ReleaseRefusesWhatNamesNoSingleReservation) {
  {
    const std::unique_ptr<ProgrammingLog> log = openLog();
    ASSERT_EQ(log->reserve({{1000, "0000005000"}, "bench 1-1", "", std::nullopt, false}).outcome,
              Reservation::Outcome::reserved);
    ASSERT_EQ(log->reserve({{1000, "0000007000"}, "bench 1-2", "", std::nullopt, true}).outcome,
              Reservation::Outcome::reserved);
  }
  struct Case {
    const char* arguments;
    const char* err;  // the start of its one line
  };
  const Case cases[] = {
      {"release 1000 --written",
       "pagerctl: 2 open reservations hold 1000: give the one to end as ADDRESS/SERIAL, and its --station "
       "when both are alike: 1000/0000005000 (reserved by bench 1-1 since "},
      {"release 1000 --station 'bench 1-3' --written", "pagerctl: no open reservation holds 1000 "},
      {"release 0000005001 --written",
       "pagerctl: no open reservation holds 0000005001 in the programming log "},
      {"release 1001/0000005000 --not-written", "pagerctl: no open reservation holds 1001/0000005000 "},
      {"release 1000/0000005000",
       "pagerctl: say what the check of the pager found: --written or --not-written"},
      {"release 1000/0000005000 --written --not-written", "pagerctl: --written excludes --not-written"},
      {"release 10x --written",
       "pagerctl: IDENTITY 10x: expected address 1 (1234567), a serial number of ten "
       "digits (0000012345) or ADDRESS/SERIAL (1234567/12345)"},
      {"release 1000/ --written", "pagerctl: IDENTITY 1000/: expected"},
  };
  for (const Case& c : cases) {
    const Outcome run = pagerctl(c.arguments + logOption());
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_TRUE(run.err.starts_with(c.err)) << c.arguments << ": " << run.err;
    EXPECT_EQ(outputLines(run.err).size(), 1U) << run.err;
  }
  EXPECT_EQ(outputLines(pagerctl("log --format csv" + logOption()).err).size(), 2U) << "both still open";
  EXPECT_EQ(pagerctl("release 1000 --station 'bench 1-2' --not-written" + logOption()).status, 0);
  EXPECT_EQ(pagerctl("release 1000 --written" + logOption()).status, 0) << "the one left";
}

INSTANTIATE_TEST_SUITE_P(Logs, PagerctlPool, ::testing::Values(Backend::sqlite, Backend::postgres),
                         [](const auto& info) {
                           return info.param == Backend::sqlite ? "Sqlite" : "Postgres";
                         });

// Several stations on one PostgreSQL log.
class PagerctlStations : public PoolRuns {
 protected:
  void SetUp() override {
    PoolRuns::SetUp();
    if (!HasFatalFailure()) useLog(Backend::postgres);
  }

  // Runs `statement` on the test's database; fails the test when it cannot.
  void sql(const std::string& statement) const {
    PGconn* connection = PQconnectdb(logDb().c_str());
    PGresult* result = PQexec(connection, statement.c_str());
    const ExecStatusType status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << statement << ": " << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
  }

  // pagerctl write from the pool under way, on its own pager, its stderr held on a terminal when
  // `held`.
  std::unique_ptr<testing::PagerctlProcess> station(const std::string& name, const std::string& log,
                                                    int count, bool held) {
    Launch launch;
    launch.arguments = shellWords("write in.sav --pool p --json -q --count " + std::to_string(count) +
                                  " --simulator=" + name + ".flash --log-db " + log);
    launch.folder = folder();
    launch.input = std::string(static_cast<std::size_t>(count), '\n');
    if (held) launch.errorTerminal = testing::ErrorTerminal{.held = true};
    return std::make_unique<testing::PagerctlProcess>(launch);
  }
};

TEST_F(PagerctlStations, TwoStationsAtOnceNeverGiveOneIdentityTwice) {
  ASSERT_EQ(pool("create p --address 1000..1999 --serial 0000005000..0000005999").status, 0);
  auto first = station("a", logDb(), 6, false);
  auto second = station("b", logDb(), 6, false);
  const Outcome a = first->finish();
  const Outcome b = second->finish();
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(b.status, 0) << b.err;
  const std::map<std::string, int> identities = written({a.out, b.out}, "p");
  EXPECT_EQ(identities.size(), 12U) << a.out << a.err << b.out << b.err;
  EXPECT_TRUE(std::ranges::all_of(identities, [](const auto& identity) { return identity.second == 1; }));
  EXPECT_EQ(identities.begin()->first, "1000 0000005000");
  EXPECT_EQ(identities.rbegin()->first, "1011 0000005011") << "no identity passed over";
  EXPECT_EQ(shown("p")["written"], 12);
}

// Station A loses its connection while it writes its first pager, and cannot connect again: it
// finishes that pager, keeps the record pending and stops; station B goes on meanwhile. Once A
// can connect again, its next open sends the record, and the pool has every identity written.
TEST_F(PagerctlStations, AStationThatLosesTheDatabaseFinishesItsPagerAndStops) {
  ASSERT_EQ(pool("create p --address 1000..1999 --serial 0000005000..0000005999").status, 0);
  // Roles belong to the whole server, which the test process's other tests share.
  static int runs = 0;
  const std::string role = "station_a_" + std::to_string(++runs);
  sql("CREATE ROLE " + role + " LOGIN SUPERUSER");
  const std::string logA = logDb() + "&user=" + role + "&application_name=station-a";
  auto a = station("a", logA, 3, true);
  a->waitForHeldOutput();  // amid its first WRITE, with its identity taken
  sql("ALTER ROLE " + role + " NOLOGIN");
  sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'station-a'");

  const Outcome b = station("b", logDb(), 2, false)->finish();
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(written({b.out}, "p"),
            (std::map<std::string, int>{{"1001 0000005001", 1}, {"1002 0000005002", 1}}));

  a->releaseOutput();
  const Outcome lost = a->finish();
  EXPECT_EQ(lost.status, 2) << lost.err;
  EXPECT_EQ(written({lost.out}, "p"), (std::map<std::string, int>{{"1000 0000005000", 1}}));
  EXPECT_NE(lost.err.find("pagerctl: warning: programming log: not recorded"), std::string::npos) << lost.err;
  EXPECT_NE(lost.err.find("pagerctl: pager 2 of 3 not written: the programming log is out of reach"),
            std::string::npos)
      << lost.err;
  EXPECT_NE(lost.err.find("to go on: pagerctl write in.sav --pool p --count 2 "), std::string::npos)
      << lost.err;
  EXPECT_EQ(shown("p")["taken"], 1) << "A's identity waits for its record";

  sql("ALTER ROLE " + role + " LOGIN");
  const Outcome back = pagerctl("pool show p --format json --log-db " + logA);
  ASSERT_EQ(back.status, 0) << back.err;
  const nlohmann::json counts = nlohmann::json::parse(back.out);
  EXPECT_EQ(counts["written"], 3);
  EXPECT_EQ(counts["taken"], 0);
}

}  // namespace
}  // namespace pager
