// Each bound control of every page, set alone through its widget as a user would (a pick, a
// click, typing), changes its own setting and no other: a control bound one key or one row off
// shows here, even where the round trip through the image cannot tell.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <array>
#include <concepts>
#include <map>
#include <memory>
#include <string>

#include "PageTestSupport.h"
#include "image/SettingPath.h"
#include "image/SettingsFields.h"
#include "pages/DialogTemplate.h"
#include "pages/PageRoster.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

// Every setting by its path in the settings document, with its value as text.
using Leaves = std::map<std::string, std::string>;

void leavesOf(Leaves& out, const std::string& path, const std::string& text) { out[path] = text; }
void leavesOf(Leaves& out, const std::string& path, const HeadText& text) {
  out[path] = std::string(text.begin(), text.end());
}
template <std::integral T>
void leavesOf(Leaves& out, const std::string& path, T number) {
  out[path] = std::to_string(number);
}
template <class T, std::size_t N>
void leavesOf(Leaves& out, const std::string& path, const std::array<T, N>& values) {
  for (std::size_t i = 0; i < N; ++i) leavesOf(out, path + "[" + std::to_string(i) + "]", values[i]);
}

void recordLeaves(Leaves& out, const std::string& path, const KeySetTable& table);
template <class R, std::size_t N>
void recordLeaves(Leaves& out, const std::string& path, const std::array<R, N>& records);

template <SettingsRecord R>
void recordLeaves(Leaves& out, const std::string& path, const R& record) {
  const std::string prefix = path.empty() ? path : path + ".";
  auto visit = [&](const char* name, const auto& field, const auto&... limit) {
    if constexpr (sizeof...(limit) == 0)
      recordLeaves(out, prefix + name, field);
    else
      leavesOf(out, prefix + name, field);
  };
  visitFields(record, visit);
}

void recordLeaves(Leaves& out, const std::string& path, const KeySetTable& table) {
  recordLeaves(out, path, elementsOf(table));
}

template <class R, std::size_t N>
void recordLeaves(Leaves& out, const std::string& path, const std::array<R, N>& records) {
  for (std::size_t i = 0; i < N; ++i) recordLeaves(out, path + "[" + std::to_string(i) + "]", records[i]);
}

Leaves leavesOf(const PagerSettings& settings) {
  Leaves leaves;
  recordLeaves(leaves, "", settings);
  return leaves;
}

// Copies the setting at `path` from `from` into `to`; true when the two held different values.
bool copySetting(PagerSettings& from, PagerSettings& to, const std::string& path) {
  const SettingField source = resolveSetting(from, path)->field;
  return std::visit(
      [&](auto* target) {
        const auto* value = std::get<decltype(target)>(source);
        const bool differed = !(*target == *value);
        *target = *value;
        return differed;
      },
      resolveSetting(to, path)->field);
}

// What a user would type into a field of the setting at `path`: valid, and different from the
// empty or zero start.
QString typedFor(PagerSettings& settings, const std::string& path) {
  const std::optional<SettingTarget> target = resolveSetting(settings, path);
  if (!target) return {};
  if (const auto* number = std::get_if<NumberSpec>(&target->limit))
    return QString::number(number->max > 9 ? 7 : 1);
  switch (std::get<TextSpec>(target->limit).form) {
    case FixedForm::frequency:
      return QStringLiteral("123.4567");
    case FixedForm::keySetId:
      return QStringLiteral("AB12");
    case FixedForm::fourDigits:
    case FixedForm::serialNumber:
      return QStringLiteral("4321");
    case FixedForm::none:
      break;
  }
  return QStringLiteral("Zq");
}

// Sets the control as a user would; a control another one keeps greyed or hidden is first made
// usable, since what is tested is where it stores, not when it may be used.
void setAlone(QWidget* control, const ControlSpec& entry, PagerSettings& settings, const std::string& path) {
  control->setEnabled(true);
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    emit list->activated(list->currentIndex());
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->click();
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setFocus();
    edit->selectAll();  // what is typed takes the place of what the field held
    testing::type(control, typedFor(settings, path));
  } else if (qobject_cast<QPlainTextEdit*>(control)) {
    control->setFocus();
    testing::type(control, typedFor(settings, path));
  } else {
    ADD_FAILURE() << "control " << entry.id << " is of a kind this test cannot set";
  }
}

class EveryControl : public ::testing::TestWithParam<int> {};

TEST_P(EveryControl, ChangesItsOwnSettingAndNoOther) {
  const PageEntry& entry = pageEntry(GetParam());
  PagerSettings settings;
  settings.function.language = 2;
  const PagerSettings start = settings;
  const std::unique_ptr<TemplatePage> page = makePage(entry, settings);
  page->initDialog();
  page->ensureControls();
  page->show();
  int checkedControls = 0;
  for (const ControlSpec& control : page->pageTemplate().controls) {
    if (control.setting.isEmpty()) continue;
    const std::string path = std::string(entry.group) + control.setting.toStdString();
    SCOPED_TRACE("control " + std::to_string(control.id) + " (" + path + ")");
    settings = start;
    // A radio button stands for a value: the start holds another one.
    if (control.kind == ControlKind::radio)
      *std::get<std::uint8_t*>(resolveSetting(settings, path)->field) = control.value == 0 ? 1 : 0;
    page->refreshControls();
    page->storeSettings();
    const PagerSettings before = settings;
    setAlone(page->control(control.id), control, settings, path);
    page->storeSettings();
    // What the control should have done: its own setting changed, and every other one as before.
    PagerSettings expected = before;
    const bool ownChanged = copySetting(settings, expected, path);
    if (ownChanged && settings == expected) {
      ++checkedControls;
      continue;
    }
    const Leaves was = leavesOf(before);
    std::vector<std::string> changed;
    for (const auto& [leaf, value] : leavesOf(settings))
      if (was.at(leaf) != value) changed.push_back(leaf);
    ADD_FAILURE() << "settings changed: " << ::testing::PrintToString(changed) << "; only " << path
                  << " should";
    ++checkedControls;
  }
  EXPECT_GT(checkedControls, 40);
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryControl, ::testing::Range(0, kPageCount),
                         [](const auto& info) { return std::string(pageEntry(info.param).caption); });

}  // namespace
}  // namespace pager
