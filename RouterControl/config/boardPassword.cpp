#include "RouterControl/config/boardPassword.h"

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
  std::ifstream file(boardDir / "security");
  std::string line;
  while (!boardDir.empty() && std::getline(file, line)) {
    const auto equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) {
      continue;
    }
    if (Trim(line.substr(0, equals)) == "level99-password") {
      const std::string value = Trim(line.substr(equals + 1));
      if (!value.empty()) {
        return value.substr(0, 6);
      }
    }
  }
  return kFactoryValue;
}

}  // namespace rc
