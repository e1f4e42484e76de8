/*
 * Turns a textual path into a typed pointer to one setting, paired with the limit the field schema
 * gives it. The text is first split into steps; then two mutually recursive templates walk the
 * record along the schema's visitFields lists, using up one step per name or index, until they
 * reach a leaf or the steps run out. The result points into the caller's record, so it must not
 * outlive it.
 */
#include "image/SettingPath.h"

#include <array>
#include <charconv>
#include <span>
#include <vector>

namespace pager {

namespace {

// One step of a path: a field name, or an index into an array.
struct Step {
  // A view into the path text, which must outlive the steps.
  std::string_view name;
  std::size_t index = 0;
  bool isIndex = false;
};

std::optional<std::vector<Step>> parsePath(std::string_view path) {
  std::vector<Step> steps;
  while (!path.empty()) {
    if (path.front() == '[') {
      const std::size_t close = path.find(']');
      if (close == std::string_view::npos || close == 1) return std::nullopt;
      Step step{.name = {}, .index = 0, .isIndex = true};
      const auto [end, error] = std::from_chars(path.data() + 1, path.data() + close, step.index);
      // from_chars stops at the first non-digit, so "[1x]" ends before the bracket; "[-1]" and a
      // number too large for size_t set the error.
      if (error != std::errc{} || end != path.data() + close) return std::nullopt;
      steps.push_back(step);
      path.remove_prefix(close + 1);
      continue;
    }
    // A name starts the path or follows a '.'.
    if (!steps.empty()) {
      if (path.front() != '.') return std::nullopt;
      path.remove_prefix(1);
    }
    const std::size_t end = std::min(path.find_first_of(".["), path.size());
    // Catches an empty name: ".a", "a..b", "a.[1]" and a trailing dot.
    if (end == 0) return std::nullopt;
    steps.push_back(Step{.name = path.substr(0, end), .index = 0, .isIndex = false});
    path.remove_prefix(end);
  }
  if (steps.empty()) return std::nullopt;
  return steps;
}

using Steps = std::span<const Step>;

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
concept Leaf = std::same_as<T, std::uint8_t> || std::same_as<T, std::int32_t> ||
    std::same_as<T, std::uint32_t> || std::same_as<T, std::string> || std::same_as<T, HeadText>;

// Where a path leads: to one setting, to a group of them (the path ends at a record or an
// array), or nowhere.
struct Resolution {
  std::optional<SettingTarget> target;
  bool group = false;
};

template <class T, class... Limit>
Resolution resolveValue(T& value, Steps steps, const Limit&... limit);

template <class R>
Resolution resolveRecord(R& record, Steps steps) {
  // A key-set table adds no name of its own: the steps pass on unchanged, so "[12].id" indexes its
  // rows directly.
  if constexpr (RecordOf<R, KeySetTable>) {
    return resolveValue(elementsOf(record), steps);
  } else {
    if (steps.empty()) return {.target = std::nullopt, .group = true};
    if (steps.front().isIndex) return {};
    Resolution found;
    bool named = false;
    auto field = [&](const char* name, auto& member, const auto&... limit) {
      // visitFields cannot stop early, so once a name has matched, the remaining fields are
      // skipped and found is kept.
      if (named || steps.front().name != name) return;
      named = true;
      found = resolveValue(member, steps.subspan(1), limit...);
    };
    visitFields(record, field);
    return found;
  }
}

template <class T, class... Limit>
Resolution resolveValue(T& value, Steps steps, const Limit&... limit) {
  // Must come before the array branch: HeadText is itself a std::array, and its bytes would
  // otherwise be taken for separate settings.
  if constexpr (Leaf<T>) {
    static_assert(sizeof...(Limit) == 1, "a setting comes with what it accepts");
    if (!steps.empty()) return {};
    return {.target = SettingTarget{&value, limit...}, .group = false};
  } else if constexpr (IsArray<T>::value) {
    if (steps.empty()) return {.target = std::nullopt, .group = true};
    if (!steps.front().isIndex || steps.front().index >= value.size()) return {};
    // Every element shares the limit given for the whole array.
    return resolveValue(value[steps.front().index], steps.subspan(1), limit...);
  } else {
    return resolveRecord(value, steps);
  }
}

template <class R>
Resolution resolve(R& record, std::string_view path) {
  // Held here for the whole walk, which only sees a span over it.
  const std::optional<std::vector<Step>> steps = parsePath(path);
  if (!steps) return {};
  return resolveRecord(record, *steps);
}

}  // namespace

// The path starts inside the record passed: "function.frequency" here, "frequency" for a
// FunctionSettings.
std::optional<SettingTarget> resolveSetting(PagerSettings& settings, std::string_view path) {
  return resolve(settings, path).target;
}

std::optional<SettingTarget> resolveSetting(FunctionSettings& settings, std::string_view path) {
  return resolve(settings, path).target;
}

std::optional<SettingTarget> resolveSetting(AddressSettings& settings, std::string_view path) {
  return resolve(settings, path).target;
}

std::optional<SettingTarget> resolveSetting(MessageHeadSettings& settings, std::string_view path) {
  return resolve(settings, path).target;
}

std::optional<SettingTarget> resolveSetting(KeySetTable& table, std::string_view path) {
  return resolve(table, path).target;
}

// False for an empty path, since parsePath refuses it before a record is looked at.
bool namesSettingGroup(PagerSettings& settings, std::string_view path) {
  return resolve(settings, path).group;
}

bool namesSettingGroup(FunctionSettings& settings, std::string_view path) {
  return resolve(settings, path).group;
}

bool namesSettingGroup(AddressSettings& settings, std::string_view path) {
  return resolve(settings, path).group;
}

}  // namespace pager
