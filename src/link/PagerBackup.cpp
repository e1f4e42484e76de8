/*
 * Reads the whole pager into an image of its own and saves that under a name made from its serial
 * number and the local time. backUpPager runs readPager on the caller's link but with separate
 * image and settings, and with an observer that filters what the caller's observer hears. Only
 * after a good READ does it claim a free file name and fill the file, so a failed link or blank
 * pager leaves no file behind.
 */
#include "link/PagerBackup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "files/ImageFile.h"
#include "link/ReadPager.h"
#include "link/SerialReadBack.h"

namespace pager {

namespace {

// Passes on what the technician must see of the backup's READ: its progress and a failed packet.
class BackupObserver final : public TransferObserver {
 public:
  explicit BackupObserver(TransferObserver& inner) : inner_(inner) {}

  void linkFailed(const PacketFailure& failure) override { inner_.linkFailed(failure); }
  void showMessage(std::string_view text, MessageIcon icon) override {
    // Messages are told apart by their text, so only the link failure gets through and the READ's
    // own verdict is dropped.
    if (text == kLinkFailureMessage) inner_.showMessage(text, icon);
  }
  void setProgressRange(int lowest, int highest) override { inner_.setProgressRange(lowest, highest); }
  void setProgressPosition(int position) override { inner_.setProgressPosition(position); }
  void stepProgress() override { inner_.stepProgress(); }
  // The refreshes stop here because the READ fills the backup's private image, not the one the
  // caller's observer shows.
  void refreshAllPages() override {}
  void refreshAddressPage() override {}
  void refreshFunctionPage() override {}

 private:
  TransferObserver& inner_;
};

}  // namespace

std::string backupFileName(const std::string& serialNumber, std::chrono::system_clock::time_point now) {
  // One character that is no digit is enough for "no-serial", which also keeps path separators out
  // of the file name.
  const bool digits = !serialNumber.empty() &&
                      std::all_of(serialNumber.begin(), serialNumber.end(),
                                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return (digits ? serialNumber : std::string("no-serial")) + "-" + stamp + ".sav";
}

BackupResult backUpPager(TransferJob& job, const std::filesystem::path& folder,
                         std::chrono::system_clock::time_point now) {
  ConfigImage image;
  PagerSettings settings;
  BackupObserver observer(job.observer);
  TransferJob read{job.link, image, settings, observer, job.pauses, job.localTime, std::nullopt};
  switch (readPager(read)) {
    case TransferResult::linkFailed:
      return {BackupResult::Outcome::linkFailed, {}, {}, std::nullopt};
    case TransferResult::checkFailed:
      return {BackupResult::Outcome::blankPager, {}, {}, std::nullopt};
    case TransferResult::ok:
      break;
  }
  // The name is taken by making the file, so that pagers backed up at once, on several
  // programmers, never share one; the safe save then fills it.
  const std::optional<std::string> pagerSerial = heldSerialNumber(image);
  const std::string name = backupFileName(settings.function.serialNumber, now);
  std::filesystem::path file = folder / name;
  for (int n = 2;; ++n) {
    // O_EXCL makes the check and the creation one step: of two threads or processes after the same
    // name, one gets it and the other sees EEXIST.
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (made >= 0) {
      ::close(made);
      break;
    }
    // Only a taken name is worth another try; with a missing folder or no permission the loop
    // would never end.
    if (errno != EEXIST)
      return {BackupResult::Outcome::notSaved, file,
              "Cannot write \"" + file.string() + "\": " + std::strerror(errno), pagerSerial};
    // Built from `name` each time, less its four-character ".sav", so the third try ends in
    // "-3.sav" and not "-2-3.sav".
    file = folder / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".sav");
  }
  const FileResult saved = saveImageFile(image, file);
  if (!saved.ok) {
    // Removes the file made to hold the name, so no empty backup remains. An error here is dropped
    // in favour of the save's own message.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return {BackupResult::Outcome::notSaved, file, saved.message, pagerSerial};
  }
  return {BackupResult::Outcome::saved, file, {}, pagerSerial};
}

}  // namespace pager
