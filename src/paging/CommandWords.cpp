#include "paging/CommandWords.h"

namespace pager {

std::optional<std::vector<std::string>> commandWords(std::string_view command, std::string& error) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote != 0 && c == quote) {
      quote = 0;
    } else if (quote != '\'' && c == '\\' && i + 1 < command.size()) {
      word += command[++i];
      inWord = true;
    } else if (quote != 0) {
      word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote != 0) {
    error = std::string("the receiver command leaves a ") + quote + " quote open";
    return std::nullopt;
  }
  if (inWord) words.push_back(std::move(word));
  if (words.empty()) {
    error = "the receiver command is empty";
    return std::nullopt;
  }
  return words;
}

std::vector<std::string> fillPlaceholders(std::vector<std::string> words,
                                          const std::map<std::string, std::string>& values) {
  for (std::string& word : words) {
    for (const auto& [name, value] : values) {
      const std::string placeholder = "{" + name + "}";
      for (std::size_t at = word.find(placeholder); at != std::string::npos;
           at = word.find(placeholder, at + value.size()))
        word.replace(at, placeholder.size(), value);
    }
  }
  return words;
}

}  // namespace pager
