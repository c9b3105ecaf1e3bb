#include "suite/lib/common/Check.h"

#include <filesystem>

namespace suite::common {

const char* const kFrameworkStamp = __TIMESTAMP__;

void AssertFailure(std::string_view file, unsigned line, std::string_view condition, const char* message,
                   std::string_view stamp) {
  std::string text;
  if (message)
    text.append(message).append(": ");
  text.append("Condition (").append(condition).append(") failed in file ").append(file);
  text.append("(").append(stamp).append(") on line ").append(std::to_string(line));
  throw FailureText(text);
}

std::string ConditionText(const char* condition, const char* message, const std::source_location& where) {
  try {
    FailCheck(condition, message, where);
  } catch (const FailureText& e) {
    return e.what();
  }
}

void FailCheck(const char* condition, const char* message, const std::source_location& where) {
  AssertFailure(std::filesystem::path(where.file_name()).filename().string(), where.line(), condition, message,
                kFrameworkStamp);
}

}  // namespace suite::common
