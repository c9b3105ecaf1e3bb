#pragma once

#include <string_view>

namespace orin::common {

// Marks a procedure argument as a secret (a password, a key): the trace shows
// kMask in its place, never the value.
class Secret {
 public:
  static constexpr std::string_view kMask = "********";
  explicit Secret(std::string_view value) : value_(value) {}
  // The value itself, for the procedure's own use.
  std::string_view reveal() const { return value_; }

 private:
  std::string_view value_;
};

}  // namespace orin::common
