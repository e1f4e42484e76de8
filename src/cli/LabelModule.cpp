/*
 * Finds the label module on disk, loads it and checks its version, giving the rest of pagerctl
 * either its function table or one line saying why there is none. The work is done on the first
 * request and its result is kept.
 */
#include "cli/LabelModule.h"

#include <dlfcn.h>

#include <filesystem>

namespace pager::cli {

namespace {

// Starts from the running executable's own path, so the current directory does not matter. The
// second candidate is returned without a check; load() reports it when it is missing.
std::filesystem::path moduleFile() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const std::filesystem::path beside = folder / labels::labelModuleFile;
  if (std::filesystem::exists(beside, error)) return beside;
  return (folder / PAGERPROG_LABEL_MODULE_RELATIVE / labels::labelModuleFile).lexically_normal();
}

// A module refused stays loaded, as one accepted does: the run ends soon after either way, and
// unloading Qt midway is riskier than keeping it.
LabelModuleLoad load() {
  const std::filesystem::path file = moduleFile();
  const std::string cannot = "labels and reports cannot be drawn: ";
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return {nullptr, cannot + file.string() + " is missing"};
  // RTLD_NOW makes an unresolved symbol fail here, with a message, instead of at a later call.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {nullptr, cannot + dlerror()};
  const auto entry = reinterpret_cast<labels::LabelModuleEntry>(dlsym(handle, labels::labelModuleEntry));
  if (entry == nullptr)
    return {nullptr, cannot + file.string() + " is no label module: it has no " + labels::labelModuleEntry};
  const labels::LabelModuleTable* table = entry();
  // The version is compared before anything else in the table is used, as another version may lay
  // the table out differently.
  if (table->version != labels::labelModuleVersion)
    return {nullptr, cannot + file.string() + " is of another pagerctl (version " +
                         std::to_string(table->version) + " of the module's table, this pagerctl's is " +
                         std::to_string(labels::labelModuleVersion) + "): install the two together"};
  return {table, {}};
}

}  // namespace

const LabelModuleLoad& loadLabelModule() {
  // The static is initialized once, even with concurrent callers. A failure is kept too: later
  // calls return the same problem without trying again.
  static const LabelModuleLoad loaded = load();
  return loaded;
}

}  // namespace pager::cli
