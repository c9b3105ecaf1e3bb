#pragma once
// How a suite component fails: a failed check throws its text in the form every suite
// program shows ("msg: Condition (cond) failed in file F(stamp) on line N"); the
// component method that catches it answers with the text (CUnknown.h).

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace suite::common {

// A thrown failure text.
class FailureText : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The build stamp of the framework, named in its failure texts beside the source file.
extern const char* const kFrameworkStamp;

// Throws the failure text: the message and ": " when there is one, then "Condition (" +
// condition + ") failed in file " + file + "(" + stamp + ") on line " + line.
[[noreturn]] void AssertFailure(std::string_view file, unsigned line, std::string_view condition, const char* message,
                                std::string_view stamp);

// A named check: `condition` is the condition as the check's text names it.
inline void Check(bool ok, const char* condition, const char* message = nullptr,
                  std::source_location where = std::source_location::current());

// The failure text of a check, without throwing it.
std::string ConditionText(const char* condition, const char* message,
                          const std::source_location& where = std::source_location::current());

[[noreturn]] void FailCheck(const char* condition, const char* message, const std::source_location& where);

inline void Check(bool ok, const char* condition, const char* message, std::source_location where) {
  if (!ok)
    FailCheck(condition, message, where);
}

}  // namespace suite::common
