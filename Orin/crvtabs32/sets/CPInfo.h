#pragma once
// The control-panel models of the installation, read from "cp_info" in the folder
// config/common under the installation root.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Orin/crvtabs32/sets/cpitem.h"

namespace suite::crvtabs {

class CPInfo {
 public:
  // Reads the installation's "cp_info"; throws "Could not open <path>" without it.
  CPInfo();
  explicit CPInfo(const std::filesystem::path& path);

  std::uint16_t GetNumCPs() const { return static_cast<std::uint16_t>(models_.size()); }
  // The model at `index`, below GetNumCPs().
  const cpitem& operator[](int index) const { return models_.at(static_cast<std::size_t>(index)); }
  // Position of the first model with that model number, or -1.
  int Find(std::uint16_t modelNo) const;

  static std::filesystem::path DefaultPath();

 private:
  std::vector<cpitem> models_;
};

}  // namespace suite::crvtabs
