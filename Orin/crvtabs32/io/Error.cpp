#include "Orin/crvtabs32/io/Error.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace suite::crvtabs {
namespace {

std::string formatMessage(const char* format, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

// The library's build stamp, named in assertion texts beside the source file.
constexpr const char* kBuildStamp = __TIMESTAMP__;

}  // namespace

void ReportError(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = formatMessage(format, args);
  va_end(args);
  throw Error(text);
}

void ShowMessage(const char* /*banner*/, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = formatMessage(format, args);
  va_end(args);
  throw Error(text);
}

std::string AssertionText(std::string_view condition, std::string_view file, std::string_view stamp, unsigned line) {
  std::string text = "Condition (";
  text.append(condition).append(") failed in file ").append(file);
  text.append("(").append(stamp).append(") on line ").append(std::to_string(line));
  return text;
}

void FailCheck(const char* condition, const std::source_location& where) {
  const auto file = std::filesystem::path(where.file_name()).filename().string();
  throw Error(AssertionText(condition, file, kBuildStamp, where.line()));
}

}  // namespace suite::crvtabs
