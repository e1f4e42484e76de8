#pragma once
// A setting reached by its path in the field schema, as the dialog templates name the setting
// each control edits: "logoText", "address[2]", "toneType[1][3]", "[12].keyEnable[3]" (a row
// of a key-set table). Indexes count from 0; names are those of SettingsFields.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "image/SettingsFields.h"

namespace pager {

using SettingField = std::variant<std::uint8_t*, std::int32_t*, std::uint32_t*, std::string*, HeadText*>;
using SettingLimit = std::variant<NumberSpec, TextSpec>;

struct SettingTarget {
  SettingField field;
  SettingLimit limit;
};

// The field `path` names within the record, with what it accepts; nullopt when the record has
// no such field (a misspelt name, an index out of range, a path ending at a record or array).
std::optional<SettingTarget> resolveSetting(PagerSettings& settings, std::string_view path);
std::optional<SettingTarget> resolveSetting(FunctionSettings& settings, std::string_view path);
std::optional<SettingTarget> resolveSetting(AddressSettings& settings, std::string_view path);
std::optional<SettingTarget> resolveSetting(MessageHeadSettings& settings, std::string_view path);
std::optional<SettingTarget> resolveSetting(KeySetTable& table, std::string_view path);

// Whether `path` ends at a record or an array rather than at one setting ("function",
// "address.toneType[1]", "keySets[2]"), for a message that tells it from a misspelt name.
bool namesSettingGroup(PagerSettings& settings, std::string_view path);
bool namesSettingGroup(FunctionSettings& settings, std::string_view path);
bool namesSettingGroup(AddressSettings& settings, std::string_view path);

}  // namespace pager
