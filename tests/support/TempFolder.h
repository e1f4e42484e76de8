/*
 * Gives gtest fixtures a uniquely named directory under the system's temp path, with helpers that
 * list it and read or write whole files as raw bytes.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pager::testing {

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pagerprog-files-XXXXXX").string();
    // mkdtemp overwrites the six X in pattern's own buffer, so pattern holds the real folder name
    // only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  const std::filesystem::path& folder() const { return folder_; }

  // Names in the folder, so a test can see that nothing was left behind.
  std::vector<std::string> entries() const {
    // The names come in no set order, and subfolders are listed but not entered.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  static std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    // A path that cannot be opened gives an empty vector, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Opening this way truncates, so earlier content is replaced.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace pager::testing
