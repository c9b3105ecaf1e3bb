#pragma once
// The board's own level-99 password, the one that holds before any configuration set
// is loaded: the setting "level99-password" of the board directory's file "security"
// ("key = value" lines), at most six characters; without it the factory value.

#include <filesystem>
#include <string>

namespace rc {

class BoardPassword {
 public:
  static constexpr const char* kFactoryValue = "KX7000";

  // The setting from DIR/security, or the factory value.
  static std::string Level99(const std::filesystem::path& boardDir);
};

}  // namespace rc
