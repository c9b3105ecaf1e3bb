#include "Orin/crvtabs32/sets/CPInfo.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Settings.h"

namespace suite::crvtabs {

CPInfo::CPInfo() : CPInfo(DefaultPath()) {}

CPInfo::CPInfo(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ReportError("Could not open %s", path.c_str());
  }
  std::string line;
  std::getline(in, line);
  const long announced = std::max(0L, std::atol(line.c_str()));
  // A file announcing more models than it holds gives the models it holds.
  for (long i = 0; i < announced && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    models_.emplace_back(line);
  }
}

int CPInfo::Find(std::uint16_t modelNo) const {
  for (std::size_t i = 0; i < models_.size(); ++i) {
    if (models_[i] == modelNo) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::filesystem::path CPInfo::DefaultPath() {
  return ResolveIgnoringCase(Settings::Current().InstallRoot(), {"config", "common", "cp_info"});
}

}  // namespace suite::crvtabs
