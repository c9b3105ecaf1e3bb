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

  static constexpr const char* kWebPanelFactoryLetters = "WPNL";

  // The setting from DIR/security, or the factory value.
  static std::string Level99(const std::filesystem::path& boardDir);
  // The four letters in front of the web panels' numbers: the setting
  // "web-panel-password" (at most four characters), or the factory letters.
  static std::string WebPanelLetters(const std::filesystem::path& boardDir);

 private:
  static std::string Setting(const std::filesystem::path& boardDir, const char* key, std::size_t length,
                             const char* otherwise);
};

}  // namespace rc
