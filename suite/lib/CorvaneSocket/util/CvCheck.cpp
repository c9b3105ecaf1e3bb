#include "suite/lib/CorvaneSocket/util/CvCheck.h"

#include <filesystem>

namespace suite::socket {

namespace {
// The library's build stamp, named in check texts beside the source file.
constexpr const char* kBuildStamp = __TIMESTAMP__;
}  // namespace

void cvCheckFailed(const char* condition, const char* message, const std::source_location& where) {
  std::string text;
  if (message)
    text = std::string(message) + ": ";
  text += std::string("Condition (") + condition + ") failed in file " +
          std::filesystem::path(where.file_name()).filename().string() + "(" + kBuildStamp + ") on line " +
          std::to_string(where.line());
  throw CvCheckFailure(text);
}

}  // namespace suite::socket
