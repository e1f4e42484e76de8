#include "files/FileResult.h"

#include <system_error>

namespace pager {

FileResult fileFailure(std::string_view action, const std::filesystem::path& path, int error) {
  return fileFailure(action, path, std::generic_category().message(error));
}

FileResult fileFailure(std::string_view action, const std::filesystem::path& path, std::string_view reason) {
  std::string message = "Cannot ";
  message += action;
  message += " \"";
  message += path.string();
  message += "\": ";
  message += reason;
  return {false, std::move(message)};
}

}  // namespace pager
