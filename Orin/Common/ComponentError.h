#pragma once

#include <stdexcept>
#include <string>

namespace orin::common {

// A failure inside a configuration component: the error number and description
// that its boundary logs and reports. Other exceptions reaching the boundary are
// reported with kUnexpectedError and their text.
class ComponentError : public std::runtime_error {
 public:
  static constexpr int kUnexpectedError = 1;
  static constexpr int kRegistryKeyMissing = 1000;  // "Registry Key does not exist"
  static constexpr int kRegistryItemMissing = 1001;  // "Item does not exist for this registry key"
  static constexpr int kCannotCreateKey = 1002;     // "Cannot create key"

  ComponentError(int number, const std::string& description) : std::runtime_error(description), number_(number) {}
  int number() const { return number_; }
  std::string description() const { return what(); }

  // The error of any exception as the boundary reports it.
  static ComponentError from(const std::exception& e);

 private:
  int number_;
};

}  // namespace orin::common
