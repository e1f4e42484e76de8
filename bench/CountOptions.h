#pragma once
// A benchmark's command line: options "--NAME N", each a count with its default.

#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace pager::bench {

class CountOptions {
 public:
  CountOptions(std::initializer_list<std::pair<const std::string, std::uint64_t>> defaults)
      : counts_(defaults) {}

  // False on an option not known or a count that is none.
  bool parse(int argc, char** argv) {
    for (int i = 1; i < argc; i += 2) {
      const std::string_view option = argv[i];
      if (!option.starts_with("--") || i + 1 >= argc) return false;
      const auto found = counts_.find(std::string(option.substr(2)));
      if (found == counts_.end()) return false;
      const std::string_view text = argv[i + 1];
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), found->second);
      if (error != std::errc() || end != text.data() + text.size()) return false;
    }
    return true;
  }
  std::uint64_t operator[](const std::string& name) const { return counts_.at(name); }
  // "[--NAME N (default)] ..."
  std::string usage() const {
    std::string text;
    for (const auto& [name, count] : counts_)
      text += (text.empty() ? "[--" : " [--") + name + " N (" + std::to_string(count) + ")]";
    return text;
  }

 private:
  std::map<std::string, std::uint64_t> counts_;
};

}  // namespace pager::bench
