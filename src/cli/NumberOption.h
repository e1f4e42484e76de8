#pragma once
// Whole-number options. A value that is not a whole number, or lies out of the option's range, is
// refused with one short line worded as the settings document's range errors:
// "--address: 2097152 is out of range 0..2097151", "--count: expected an integer, found "x"".

#include <CLI/CLI.hpp>
#include <string>

#include "image/SettingsFields.h"

namespace pager::cli {

// Accepts decimal digits, with a leading '-' for a negative number, within `range`, and hands the
// number on in plain decimal (CLI11 would read "010" as octal). Its help shows nothing.
CLI::Validator numberIn(NumberSpec range);

// Adds option `name` for a whole number within `range`, bound to `value`. Its help shows `typeName`
// and, after `help`, the range in words ("0 to 2097151").
template <class T>
CLI::Option* addNumberOption(CLI::App& command, const std::string& name, T& value, const std::string& help,
                             NumberSpec range, const std::string& typeName) {
  return command
      .add_option(name, value,
                  help + " (" + std::to_string(range.min) + " to " + std::to_string(range.max) + ")")
      ->transform(numberIn(range))
      ->type_name(typeName);
}

}  // namespace pager::cli
