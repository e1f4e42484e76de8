/*
 * Builds failed results whose message reads like: Cannot write "a.sav": reason.
 */
#include "files/FileResult.h"

#include <system_error>

namespace pager {

FileResult fileFailure(std::string_view action, const std::filesystem::path& path, int error) {
  FileResult result = fileFailure(action, path, std::generic_category().message(error));
  // The overload taking a reason leaves error at 0, so the errno value must be stored after it
  // returns.
  result.error = error;
  return result;
}

FileResult fileFailure(std::string_view action, const std::filesystem::path& path, std::string_view reason) {
  std::string message = "Cannot ";
  message += action;
  message += " \"";
  message += path.string();
  message += "\": ";
  message += reason;
  return {false, std::move(message), std::string(action), path, 0, std::string(reason)};
}

}  // namespace pager
