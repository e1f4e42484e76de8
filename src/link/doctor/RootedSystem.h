#pragma once
// The system as its files show it below a root folder: "/" for the running system, a folder of
// fixtures in the tests. The environment comes from a function, the process's own by default.

#include <filesystem>
#include <functional>

#include "link/doctor/SystemView.h"

namespace pager {

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's environment.
std::optional<std::string> processEnvironment(std::string_view name);

class RootedSystem : public SystemView {
 public:
  explicit RootedSystem(std::filesystem::path root = "/", EnvironmentLookup environment = processEnvironment);

  std::optional<std::string> readFile(std::string_view path) const override;
  std::vector<std::string> listFolder(std::string_view path) const override;
  std::optional<std::string> readLink(std::string_view path) const override;
  std::optional<NodeStatus> nodeStatus(std::string_view path) const override;
  std::optional<std::string> environment(std::string_view name) const override;

 private:
  std::string below(std::string_view path) const;

  std::string root_;  // without a final "/"; empty for the running system
  EnvironmentLookup environment_;
};

}  // namespace pager
