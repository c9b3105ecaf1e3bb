#pragma once

#include <stdexcept>
#include <string>

namespace platform::registry {

// A failed settings-store operation.
class RegistryError : public std::runtime_error {
 public:
  enum class Code { NotFound, AccessDenied, InvalidName, InvalidValue, InvalidFile, NotProductKey, Storage };
  RegistryError(Code code, const std::string& what) : std::runtime_error(what), code_(code) {}
  Code code() const { return code_; }

 private:
  Code code_;
};

}  // namespace platform::registry
