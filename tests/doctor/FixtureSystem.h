#pragma once
// A system made of fixtures in a folder, for the connection doctor: files and links written below
// the folder as the running system has them below "/", an environment of the test's choosing, and
// device nodes with the owner, mode and access list the test gives them, whoever runs the test.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "link/doctor/RootedSystem.h"

namespace pager::test {

class FixtureSystem final : public RootedSystem {
 public:
  explicit FixtureSystem(const std::filesystem::path& root)
      : RootedSystem(root,
                     [this](std::string_view name) -> std::optional<std::string> {
                       const auto found = variables_.find(std::string(name));
                       if (found == variables_.end()) return std::nullopt;
                       return found->second;
                     }),
        root_(root) {}

  void file(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories((root_ / path.substr(1)).parent_path());
    std::ofstream(root_ / path.substr(1)) << text;
  }
  void link(const std::string& path, const std::string& target) const {
    std::filesystem::create_directories((root_ / path.substr(1)).parent_path());
    std::filesystem::create_symlink(target, root_ / path.substr(1));
  }
  void folder(const std::string& path) const { std::filesystem::create_directories(root_ / path.substr(1)); }
  void remove(const std::string& path) const { std::filesystem::remove_all(root_ / path.substr(1)); }
  void variable(const std::string& name, const std::string& value) { variables_[name] = value; }
  // The node exists as a file; its status is the one given here.
  void node(const std::string& path, NodeStatus status) {
    file(path, "");
    nodes_[path] = std::move(status);
  }

  std::optional<NodeStatus> nodeStatus(std::string_view path) const override {
    const auto found = nodes_.find(std::string(path));
    if (found == nodes_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::string> variables_;
  std::map<std::string, NodeStatus> nodes_;
};

}  // namespace pager::test
