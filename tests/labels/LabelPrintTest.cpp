// Labels printed through CUPS: a scheduler of the test's own, on a socket in its folder, with a
// queue whose device is a file; the job that reaches the file holds the labels, whose codes scan
// back to their identities. Skipped where no scheduler can start (not root, no cupsd).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "labels/LabelWriter.h"
#include "support/TempFolder.h"
#include "support/ToolOutput.h"

namespace pager {
namespace {

using labels::OutputTarget;

// The PDF printer of cups-filters: its job is the PDF as printed (after a PJL header, which
// pdftoppm reads past), where a raw queue would write nothing.
constexpr const char* kPdfDriver = "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd";

class LabelPrint : public testing::TempFolder {
 protected:
  void SetUp() override {
    if (::geteuid() != 0 || !testing::programFound("cupsd") || !testing::programFound("lpadmin") ||
        !testing::programFound("zbarimg") || !testing::programFound("pdftoppm"))
      GTEST_SKIP()
          << "no CUPS scheduler of the test's own: it needs root, cupsd and lpadmin (scripts/install-deps "
             "installs cups)";
    TempFolder::SetUp();
    ASSERT_TRUE(startScheduler());
  }

  void TearDown() override {
    if (scheduler_ > 0) {
      ::kill(scheduler_, SIGTERM);
      ::waitpid(scheduler_, nullptr, 0);
    }
    ::unsetenv("CUPS_SERVER");
    TempFolder::TearDown();
  }

  // The job's file, which the scheduler's filters (running as lp) write.
  std::filesystem::path printed() const { return output_ / "job.pdf"; }

  // Waits, a bounded while, for the scheduler to write the job out.
  bool jobWritten() const {
    for (int tries = 0; tries < 200; ++tries) {
      // Done once the queue holds no job and the file has it.
      if (std::filesystem::exists(printed()) && std::filesystem::file_size(printed()) > 0 &&
          testing::commandOutput("lpstat -o labels").value_or("x").empty())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  bool startScheduler() {
    const std::filesystem::path root = folder() / "cups";
    for (const char* sub : {"spool", "cache", "state", "log", "run"})
      std::filesystem::create_directories(root / sub);
    output_ = folder() / "printed";
    std::filesystem::create_directories(output_);
    std::filesystem::permissions(folder(), std::filesystem::perms::all);
    std::filesystem::permissions(output_, std::filesystem::perms::all);
    const std::string socket = (root / "run" / "cups.sock").string();
    std::ofstream(root / "cupsd.conf")
        << "Listen " << socket
        << "\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n"
           "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
           "  </Limit>\n</Policy>\n";
    std::ofstream(root / "cups-files.conf")
        << "FileDevice Yes\nServerRoot " << root.string() << "\nRequestRoot " << (root / "spool").string()
        << "\nCacheDir " << (root / "cache").string() << "\nStateDir " << (root / "state").string()
        << "\nTempDir " << (root / "spool").string() << "\nErrorLog " << (root / "log" / "error_log").string()
        << "\nGroup lp\n";
    scheduler_ = ::fork();
    if (scheduler_ == 0) {
      ::execlp("cupsd", "cupsd", "-f", "-c", (root / "cupsd.conf").c_str(), "-s",
               (root / "cups-files.conf").c_str(), nullptr);
      ::_exit(127);
    }
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    // The queue once the scheduler listens: lpadmin fails until then.
    const std::string add =
        "lpadmin -p labels -E -v 'file://" + printed().string() + "' -m '" + kPdfDriver + "'";
    for (int tries = 0; tries < 100; ++tries) {
      if (testing::commandOutput(add)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  pid_t scheduler_ = -1;
  std::filesystem::path output_;
};

TEST_F(LabelPrint, ALabelPrintedOnAQueueScansBackToItsIdentity) {
  LogRecord record;
  record.time = "2026-05-01T10:00:00Z";
  record.outcome = "Write OK!!!";
  record.address = {1234567};
  record.serialNumber = "2026000001";
  record.imageSha256 = std::string(64, 'b');
  labels::LabelWriter writer({OutputTarget::Kind::printer, "labels"}, labels::LabelLayout::roll,
                             labels::LabelLanguage::english);
  ASSERT_EQ(writer.problem(), "");
  ASSERT_EQ(writer.add(record), "");
  ASSERT_EQ(writer.finish(), "");
  ASSERT_TRUE(jobWritten());
  const std::optional<std::set<std::filesystem::path>> pages =
      testing::rasterised(printed(), folder() / "page");
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->size(), 1U);
  EXPECT_EQ(testing::decodedCodes(*pages->begin()),
            (std::multiset<std::string>{"QR-Code:" + labels::identityCode(record), "CODE-128:2026000001"}));
}

}  // namespace
}  // namespace pager
