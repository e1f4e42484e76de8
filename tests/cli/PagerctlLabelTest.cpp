// pagerctl label, report and write --label end to end: the labels of the pagers a pool's run
// wrote scan back to their identities, the report's CSV marks each pager's state, and a label that
// cannot be made never touches a pager or its outcome.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "PagerctlOnline.h"
#include "support/ToolOutput.h"

namespace pager {
namespace {

// Runs pagerctl on a simulated programmer and compares the codes decoded from its label images
// with those the programming log says they must hold. SetUp leaves in.sav and a pool named d in
// the test's folder; a WRITE with --pool takes its identity from there, and labels and reports are
// then made for the same pool. writtenCodes turns the log into the expected codes, and also shows
// whether a refused command wrote a pager after all.
class PagerctlLabel : public PagerctlOnline {
 protected:
  void SetUp() override {
    // The skip returns before the base class has set anything up, and googletest then leaves out
    // the test body.
    if (!testing::programFound("zbarimg"))
      GTEST_SKIP() << "zbarimg is missing: scripts/install-deps installs zbar-tools";
    PagerctlOnline::SetUp();
    // This identity lies outside the pool's ranges, so one taken from the pool can be told from
    // the file's own: the first pool serial number is 2026000001, not 0000000001.
    writeImageFile("in.sav", 100, "0000000001");
    ASSERT_EQ(pagerctl("pool create d --address 1300000..1300009 --serial 2026000001..2026000010").status, 0);
  }

  // The codes of the pagers written so far, as their labels must hold them.
  std::multiset<std::string> writtenCodes() {
    const Outcome log = pagerctl("log --format csv --kind write --outcome ok");
    // A multiset, so that a code drawn twice or left out makes the comparison fail.
    std::multiset<std::string> codes;
    std::istringstream lines(log.out);
    std::string line;
    // Drops the column header, which would otherwise yield codes made of column names.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::vector<std::string> cells;
      std::istringstream fields(line);
      // Splitting at every comma relies on the cells up to sha256 holding none. The eight
      // addresses fill cells 6 to 13, which puts the serial number at 14 and the hash at 15.
      for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
      // time,host,user,port,kind,outcome,address1..8,serial,sha256,...
      codes.insert("QR-Code:PAGER;A=" + cells[6] + ";S=" + cells[14] + ";H=" + cells[15]);
      codes.insert("CODE-128:" + cells[14]);
    }
    return codes;
  }
};

TEST_F(PagerctlLabel, WriteWithLabelGathersEachPagersLabelAndLabelMakesThemAgainOnASheet) {
  // The typed line answers the prompt for the second pager. Both WRITEs go to the same
  // pager.flash, so the log, not the flash, is what still knows both identities.
  const Outcome written = pagerctl(
      "write in.sav --pool d --count 2 --simulator=pager.flash --label --label-output run.png", "\n");
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_NE(written.err.find("2 labels to run.png"), std::string::npos) << written.err;
  const std::multiset<std::string> expected = writtenCodes();
  // Two pagers with a QR code and a CODE-128 each.
  ASSERT_EQ(expected.size(), 4U);
  std::multiset<std::string> run = testing::decodedCodes(folder() / "run.png");
  // A PNG run puts its second label in run-2.png, so the codes of both files are joined before
  // comparing.
  run.merge(testing::decodedCodes(folder() / "run-2.png"));
  EXPECT_EQ(run, expected);

  // A sheet puts both labels in one image, and the language must not change what the codes hold.
  const Outcome sheet = pagerctl("label --pool d -o sheet.png --layout sheet --language zh");
  ASSERT_EQ(sheet.status, 0) << sheet.err;
  EXPECT_EQ(sheet.out, "2 labels to sheet.png\n");
  EXPECT_EQ(testing::decodedCodes(folder() / "sheet.png"), expected);
}

TEST_F(PagerctlLabel, TheReportCsvMarksEachPagersState) {
  ASSERT_EQ(pagerctl("write in.sav --pool d --simulator=pager.flash -q").status, 0);
  const Outcome report = pagerctl("report --pool d -o order.csv");
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string csv = fileText(folder() / "order.csv");
  EXPECT_TRUE(csv.starts_with("state,time,")) << csv;
  // The preceding line end ties "written" to the first column of a row.
  EXPECT_NE(csv.find("\r\nwritten,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",2026000001,"), std::string::npos) << csv;
  ASSERT_EQ(pagerctl("report --pool d -o order.pdf").status, 0);
  EXPECT_TRUE(fileText(folder() / "order.pdf").starts_with("%PDF"));
}

TEST_F(PagerctlLabel, WhatCannotBeMadeIsRefusedByNameBeforeAnyPagerIsTouched) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The first case needs an empty log, so no case before it may write a pager. The last two fail
  // on the printer and on a folder that does not exist.
  const std::vector<Case> cases{
      {"label -o labels.pdf", "pagerctl: no pager written in "},
      {"label -o labels.txt", "pagerctl: labels.txt: a label file ends in .pdf or .png\n"},
      {"label", "pagerctl: say where the labels go: -o FILE.pdf, -o FILE.png or --printer NAME\n"},
      {"report -o order.txt", "pagerctl: order.txt: a report ends in .pdf or .csv\n"},
      {"write in.sav --pool d --simulator=pager.flash --label --label-printer no-such-printer",
       "pagerctl: no printer named no-such-printer (lpstat -p lists the printers)\n"},
      {"write in.sav --pool d --simulator=pager.flash --label --label-output missing/run.pdf",
       "pagerctl: cannot write missing/run.pdf\n"},
  };
  for (const Case& each : cases) {
    const Outcome run = pagerctl(each.arguments);
    EXPECT_EQ(run.status, 2) << each.arguments;
    EXPECT_NE(run.err.find(each.message), std::string::npos) << each.arguments << "\n" << run.err;
  }
  // Checked once after the loop, since a WRITE by any case would still be in the log.
  EXPECT_TRUE(writtenCodes().empty());
}

// A pagerctl without its label module beside it nor where the package installs it: one line says
// so, no pager is touched, and what needs no drawing, the report's CSV, is still made.
TEST_F(PagerctlLabel, WithoutTheLabelModuleLabelsAndPdfReportsAreRefusedInOneLine) {
  std::filesystem::create_directory(folder() / "alone");
  const std::filesystem::path alone = folder() / "alone" / "pagerctl";
  std::filesystem::copy_file(PAGERCTL_PATH, alone);
  const auto run = [&](const std::string& arguments) {
    testing::Launch launch;
    // Only the program differs from the fixture's pagerctl: the folder is the same, so the copy
    // finds the same pool.
    launch.program = alone;
    launch.arguments = shellWords(arguments);
    launch.folder = folder();
    return testing::runPagerctl(launch);
  };
  // Written by the complete pagerctl, so that the label and report commands below have a pager to
  // show.
  ASSERT_EQ(pagerctl("write in.sav --pool d --simulator=pager.flash -q").status, 0);
  const std::multiset<std::string> written = writtenCodes();
  for (const std::string arguments : {"label --pool d -o labels.pdf", "report --pool d -o order.pdf",
                                      "write in.sav --pool d --simulator=pager.flash --label "
                                      "--label-output run.pdf"}) {
    const testing::PagerctlRun refused = run(arguments);
    EXPECT_EQ(refused.status, 2) << arguments;
    EXPECT_TRUE(refused.err.starts_with("pagerctl: labels and reports cannot be drawn: ")) << refused.err;
    EXPECT_TRUE(refused.err.ends_with("/pagerprog/pagerctl-labels.so is missing\n")) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  }
  // The refused write --label must not have added a record.
  EXPECT_EQ(writtenCodes(), written);
  EXPECT_EQ(run("report --pool d -o order.csv").status, 0);
}

}  // namespace
}  // namespace pager
