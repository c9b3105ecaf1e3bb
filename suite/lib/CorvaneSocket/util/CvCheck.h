#pragma once
// The check of the container templates: a failed condition raises a CvCheckFailure
// whose text reads "Condition (head) failed in file CvList.h(<build stamp>) on line 42", with the
// check's message and ": " in front when it has one.

#include <source_location>
#include <stdexcept>
#include <string>

namespace suite::socket {

class CvCheckFailure : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void cvCheckFailed(const char* condition, const char* message, const std::source_location& where);

inline void cvCheck(bool ok, const char* condition, const char* message = nullptr,
                    const std::source_location& where = std::source_location::current()) {
  if (!ok)
    cvCheckFailed(condition, message, where);
}

}  // namespace suite::socket
