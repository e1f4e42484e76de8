#include "cli/TestPager.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "cli/TransferRecorder.h"
#include "cli/Verb.h"
#include "log/TransferRecord.h"
#include "paging/TestPages.h"

namespace pager::cli {

namespace {

// "address 1234567 (A, D), 8 (B) at 1200 bit/s, normal polarity".
std::string pagedAddresses(const TestPage& page) {
  std::vector<std::pair<std::uint32_t, std::string>> addresses;
  for (const PocsagPage& each : page.pages) {
    if (addresses.empty() || addresses.back().first != each.address) addresses.push_back({each.address, ""});
    std::string& tones = addresses.back().second;
    tones += (tones.empty() ? "" : ", ") + std::string(1, functionLetter(each.function));
  }
  std::string text = addresses.size() == 1 ? "address " : "addresses ";
  for (std::size_t at = 0; at < addresses.size(); ++at)
    text += (at == 0 ? "" : ", ") + std::to_string(addresses[at].first) + " (" + addresses[at].second + ")";
  return text + " at " + std::to_string(page.bitRate) + " bit/s, " +
         (page.polarity == Polarity::inverted ? "inverted" : "normal") + " polarity";
}

}  // namespace

void addTestPageOptions(CLI::App& write, TestPageOptions& options) {
  CLI::Option* testPage = write.add_flag(
      "--test-page", options.enabled,
      "after each pager's \"Write OK!!!\", send it a test page as pagerctl page does, on its own settings "
      "and new identity, to DIR/<serial number>.wav in the folder -o names; the log records each page "
      "sent; a page that cannot be sent is a warning and leaves the WRITE's outcome as it was");
  write.add_option("--test-page-text", options.text, "the text of every test page instead of the default")
      ->type_name("TEXT")
      ->needs(testPage);
  addPageOutputOptions(write, options.output, "with --test-page: the folder the test pages' WAV files go to",
                       "DIR");
  for (const char* name : {"-o", "--sample-rate", "--level"}) write.get_option(name)->needs(testPage);
}

std::string testPageFile(const std::string& folder, const PagerSettings& settings) {
  const std::string& serial = settings.function.serialNumber;
  const std::string name = serial.empty() ? "address-" + std::to_string(settings.address.address[0]) : serial;
  return (std::filesystem::path(folder) / (name + ".wav")).string();
}

int TestPager::check(const PagerSettings& settings) const {
  if (!chosenPageOutput(options_.output))
    return reportFailure("nothing written: --test-page: choose where the pages go: -o DIR");
  std::error_code error;
  if (!std::filesystem::is_directory(*options_.output.wav, error))
    return reportFailure("nothing written: -o " + *options_.output.wav +
                         ": not a folder, which --test-page needs");
  const TestPagesResult pages = testPagesOf(settings, options_.text, SystemLocalTime().now());
  if (!pages.ok) return reportFailure("nothing written: --test-page: " + pages.message);
  return exitSuccess;
}

void TestPager::page(const PagerOutcome& outcome, std::ostream& report, const std::string& prefix) const {
  const PagerSettings& settings = outcome.turn.settings;
  const TestPagesResult pages = testPagesOf(settings, options_.text, SystemLocalTime().now());
  const TestPage page{pages.pages, pages.bitRate, pages.polarity};
  const std::string file = testPageFile(*options_.output.wav, settings);
  const PageSent sent = pages.ok ? sendTestPage(options_.output, page, file) : PageSent{false, pages.message};
  if (!sent.ok) {
    std::cerr << failureLine(prefix + "warning: test page not sent: " + sent.message);
    return;
  }
  for (const PocsagPage& each : page.pages) report << prefix << "test page: " << pageLine(each) << '\n';
  report << prefix << "test page sent: " << sent.message << '\n';
  if (log_ == nullptr) return;
  warnAboutLog({log_->record(pageRecord("test page sent to " + pagedAddresses(page) + ": " + file,
                                        outcome.port, settings, outcome.turn.source))});
}

}  // namespace pager::cli
