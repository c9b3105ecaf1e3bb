#include "RouterControl/config/images/panels/boardPassword.h"

#include <fstream>

namespace rc {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string BoardPassword::Level99(const std::filesystem::path& boardDir) {
  return Setting(boardDir, "level99-password", 6, kFactoryValue);
}

std::string BoardPassword::WebPanelLetters(const std::filesystem::path& boardDir) {
  return Setting(boardDir, "web-panel-password", 4, kWebPanelFactoryLetters);
}

std::string BoardPassword::Setting(const std::filesystem::path& boardDir, const char* key, std::size_t length,
                                   const char* otherwise) {
  std::ifstream file(boardDir / "security");
  std::string line;
  while (!boardDir.empty() && std::getline(file, line)) {
    const auto equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) {
      continue;
    }
    if (Trim(line.substr(0, equals)) == key) {
      const std::string value = Trim(line.substr(equals + 1));
      if (!value.empty()) {
        return value.substr(0, length);
      }
    }
  }
  return otherwise;
}

}  // namespace rc
