#pragma once
// How the set-list library fails: every error and every failed check is an Error whose
// text is the message the callers show (the configuration server hands it out as the
// error description of the failed call).

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace suite::crvtabs {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Formats a printf-style message and throws it. The text has no length limit.
[[noreturn]] void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// As ReportError; the banner is the title a caller may show and is not part of the text.
[[noreturn]] void ShowMessage(const char* banner, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "Condition (<condition>) failed in file <file>(<stamp>) on line <line>"
std::string AssertionText(std::string_view condition, std::string_view file, std::string_view stamp, unsigned line);

// Throws the assertion text naming the caller's source file and line when `ok` is false.
inline void Check(bool ok, const char* condition, std::source_location where = std::source_location::current());

[[noreturn]] void FailCheck(const char* condition, const std::source_location& where);

inline void Check(bool ok, const char* condition, std::source_location where) {
  if (!ok) {
    FailCheck(condition, where);
  }
}

}  // namespace suite::crvtabs
