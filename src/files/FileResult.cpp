#include "files/FileResult.h"

#include <system_error>

namespace pager {

FileResult fileFailure(std::string_view action, const std::filesystem::path& path, int error) {
  std::string message = "Cannot ";
  message += action;
  message += " \"";
  message += path.string();
  message += "\": ";
  message += std::generic_category().message(error);
  return {false, std::move(message)};
}

}  // namespace pager
