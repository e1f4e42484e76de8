/*
 * Gives a writing verb its test page options, and pages each pager once it has been written. check
 * and page build the pages the same way, from a pager's settings, the given text and the current
 * time. check does so once before the run and drops the pages, so that a text or output that
 * cannot be used is refused with nothing written. page does so again for the pager at hand and can
 * only warn.
 */
#include "cli/TestPager.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "cli/TransferRecorder.h"
#include "cli/Verb.h"
#include "log/TransferRecord.h"
#include "paging/TestPages.h"

namespace pager::cli {

void addTestPageOptions(CLI::App& write, TestPageOptions& options) {
  CLI::Option* testPage = write.add_flag(
      "--test-page", options.enabled,
      "after each pager's \"Write OK!!!\", send it a test page as pagerctl page does, on its own settings "
      "and new identity: to DIR/<serial number>.wav in the folder -o names, played (--play) or to a paging "
      "terminal (--tap), heard or not by --receive; the log records each page sent, never that it was "
      "received; a page that cannot be sent is a warning and leaves the WRITE's outcome as it was");
  write.add_option("--test-page-text", options.text, "the text of every test page instead of the default")
      ->type_name("TEXT")
      ->needs(testPage);
  addPageOutputOptions(write, options.output, "with --test-page: the folder the test pages' WAV files go to",
                       "DIR");
  // get_option throws for a name it does not find, so this has to follow addPageOutputOptions,
  // which adds these options. Given without --test-page, each of them is then a usage error at
  // parsing.
  for (const char* name : {"-o", "--play", "--tap", "--sample-rate", "--level"})
    write.get_option(name)->needs(testPage);
}

int TestPager::check(const PagerSettings& settings) const {
  if (!chosenPageOutput(options_.output))
    return reportFailure(
        "nothing written: --test-page: choose where the pages go: -o DIR, --play or --tap DEVICE");
  // With the error code is_directory does not throw: a path that cannot be looked up simply counts
  // as no folder.
  std::error_code error;
  if (options_.output.wav && !std::filesystem::is_directory(*options_.output.wav, error))
    return reportFailure("nothing written: -o " + *options_.output.wav +
                         ": not a folder, which --test-page needs");
  const TestPagesResult pages = testPagesOf(settings, options_.text, SystemLocalTime().now());
  if (!pages.ok) return reportFailure("nothing written: --test-page: " + pages.message);
  return exitSuccess;
}

void TestPager::page(const PagerOutcome& outcome, std::ostream& report, const std::string& prefix) const {
  const PagerSettings& settings = outcome.turn.settings;
  const TestPagesResult pages = testPagesOf(settings, options_.text, SystemLocalTime().now());
  const TestPage page = testPageOf(pages);
  const std::string file = options_.output.wav ? testPageFile(*options_.output.wav, settings) : std::string{};
  // Pages that could not be built become a failed PageSent with their message, so both kinds of
  // failure leave through the one warning below and `page` is not used.
  const PageSent sent = pages.ok ? sendTestPage(options_.output, page, file) : PageSent{false, pages.message};
  if (!sent.ok) {
    std::cerr << failureLine(prefix + "warning: test page not sent: " + sent.message);
    return;
  }
  for (const PocsagPage& each : page.pages) report << prefix << "test page: " << pageLine(each) << '\n';
  report << prefix << "test page sent: " << sent.message << '\n';
  for (const std::string& line : sent.receiveLines) report << prefix << "test page " << line << '\n';
  if (log_ == nullptr) return;
  warnAboutLog({log_->record(pageRecord(testPageRecordText(options_.output, page, file), outcome.port,
                                        settings, outcome.turn.source))});
}

}  // namespace pager::cli
