/*
 * Ties the text and the box of each message head to its enable button, on a click and on every
 * refresh. controlsBuilt finds the controls by setting path and fills entries_, which refreshPage
 * then walks, so before that a refresh changes nothing here.
 */
#include "pages/MessageHeadPage.h"

#include <QAbstractButton>

#include "image/SettingsCheck.h"

namespace pager {

namespace {

constexpr int kEntriesPerPage = kHeadCount / 2;

// entryPath("enable", 3) gives "enable[3]".
QString entryPath(const char* field, int entry) { return QStringLiteral("%1[%2]").arg(field).arg(entry); }

}  // namespace

MessageHeadPage::MessageHeadPage(int templateId, int firstEntry, MessageHeadSettings& settings,
                                 const FunctionSettings& function, QWidget* parent)
    : SettingsPage(
          templateId, [&settings](std::string_view path) { return resolveSetting(settings, path); },
          function.language, parent),
      settings_(settings),
      function_(function),
      firstEntry_(firstEntry) {}

std::size_t MessageHeadPage::headTextBytesKept(std::string_view bytes) const {
  // The qualifier is needed because the member of the same name hides the free function. The
  // language is read on every call, so a later change counts at once.
  return pager::headTextBytesKept(bytes, function_.language);
}

void MessageHeadPage::controlsBuilt() {
  SettingsPage::controlsBuilt();
  for (int index = firstEntry_; index < firstEntry_ + kEntriesPerPage; ++index) {
    // The cast gives null for a missing control and for one that is no button; the check below
    // catches both.
    const Entry entry{index, dynamic_cast<QAbstractButton*>(controlEditing(entryPath("enable", index))),
                      controlEditing(entryPath("rxMesg", index)),
                      controlEditing(entryPath("headText", index))};
    if (!entry.enable || !entry.rxMesg || !entry.text)
      qFatal("dialog template %d lacks a control of message head %d", pageTemplate().id, index);
    // `entry` is captured by value, as the loop's own copy is gone by the time of a click.
    connect(entry.enable, &QAbstractButton::clicked, this,
            [entry](bool checked) { setUsable(entry, checked); });
    entries_.push_back(entry);
  }
}

void MessageHeadPage::refreshPage() {
  for (const Entry& entry : entries_)
    setUsable(entry, settings_.enable[static_cast<std::size_t>(entry.index)] != 0);
}

void MessageHeadPage::setUsable(const Entry& entry, bool usable) {
  // Only the enabled state changes; the text and the box keep their contents.
  entry.text->setEnabled(usable);
  entry.rxMesg->setEnabled(usable);
}

}  // namespace pager
