#pragma once
// The window's pages in tab order: what kind of page each tab holds, the dialog template it is
// built from, where its settings lie and which caption its tab carries. The main window, its
// transfer reports and the screenshots all go by this one table.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "image/PagerSettings.h"

namespace pager {

class TemplatePage;

enum class EditingPageKind { address, function, messageHead, keySet };

struct PageEntry {
  EditingPageKind kind;
  int templateId;
  int first;                 // a message-head page: its first head; a key-set page: its table
  std::string_view group;    // the start of its settings' paths in the settings document
  std::string_view caption;  // the key of its tab caption in the captions
};

inline constexpr std::array<PageEntry, 14> kPageRoster{{
    {EditingPageKind::address, 131, 0, "address.", "address"},
    {EditingPageKind::function, 133, 0, "function.", "function"},
    {EditingPageKind::messageHead, 134, 0, "messageHeads.", "messageHead1"},
    {EditingPageKind::messageHead, 140, 16, "messageHeads.", "messageHead2"},
    {EditingPageKind::keySet, 142, 0, "keySets[0]", "keySet1"},
    {EditingPageKind::keySet, 142, 1, "keySets[1]", "keySet2"},
    {EditingPageKind::keySet, 142, 2, "keySets[2]", "keySet3"},
    {EditingPageKind::keySet, 142, 3, "keySets[3]", "keySet4"},
    {EditingPageKind::keySet, 142, 4, "keySets[4]", "keySet5"},
    {EditingPageKind::keySet, 142, 5, "keySets[5]", "keySet6"},
    {EditingPageKind::keySet, 142, 6, "keySets[6]", "keySet7"},
    {EditingPageKind::keySet, 142, 7, "keySets[7]", "keySet8"},
    {EditingPageKind::keySet, 142, 8, "keySets[8]", "keySet9"},
    {EditingPageKind::keySet, 142, 9, "keySets[9]", "keySet10"},
}};

inline constexpr int kPageCount = static_cast<int>(kPageRoster.size());

// The tab of the first page of `kind`.
consteval int firstPageOf(EditingPageKind kind) {
  for (int tab = 0; tab < kPageCount; ++tab)
    if (kPageRoster[static_cast<std::size_t>(tab)].kind == kind) return tab;
  throw "no page of this kind";
}

inline constexpr int kAddressPage = firstPageOf(EditingPageKind::address);
inline constexpr int kFunctionPage = firstPageOf(EditingPageKind::function);
inline constexpr int kFirstMessageHeadPage = firstPageOf(EditingPageKind::messageHead);
inline constexpr int kFirstKeySetPage = firstPageOf(EditingPageKind::keySet);

inline const PageEntry& pageEntry(int tab) { return kPageRoster.at(static_cast<std::size_t>(tab)); }

// The page of `entry` over `settings`, which it edits; its captions are in the language the
// settings hold now. `languageChosen` runs whenever the user picks a language on the function
// page.
std::unique_ptr<TemplatePage> makePage(const PageEntry& entry, PagerSettings& settings,
                                       std::function<void()> languageChosen = {}, QWidget* parent = nullptr);

}  // namespace pager
