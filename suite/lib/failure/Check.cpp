#include "suite/lib/failure/Check.h"

#include <filesystem>

namespace suite::common {

const char* const kFrameworkStamp = __TIMESTAMP__;

namespace {
std::string AssertText(std::string_view file, unsigned line, std::string_view condition, const char* message,
                       std::string_view stamp) {
  std::string text;
  if (message)
    text.append(message).append(": ");
  text.append("Condition (").append(condition).append(") failed in file ").append(file);
  text.append("(").append(stamp).append(") on line ").append(std::to_string(line));
  return text;
}
std::string SourceName(const std::source_location& where) {
  return std::filesystem::path(where.file_name()).filename().string();
}
}  // namespace

void AssertFailure(std::string_view file, unsigned line, std::string_view condition, const char* message,
                   std::string_view stamp) {
  throw FailureText(AssertText(file, line, condition, message, stamp));
}

// Built directly, not thrown and caught: a component's refused call makes it often.
std::string ConditionText(const char* condition, const char* message, const std::source_location& where) {
  return AssertText(SourceName(where), where.line(), condition, message, kFrameworkStamp);
}

void FailCheck(const char* condition, const char* message, const std::source_location& where) {
  AssertFailure(SourceName(where), where.line(), condition, message, kFrameworkStamp);
}

}  // namespace suite::common
