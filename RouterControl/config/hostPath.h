#pragma once
// The host file behind a board path ("/ata0/CONFIG.DAT"); a name outside the board's
// disks is taken as it is.

#include <filesystem>
#include <string>

#include "RouterControl/host/disks/disks.h"

namespace rc {

inline std::filesystem::path HostPath(const std::string& boardPath) {
  if (auto resolved = rtos::Disks::resolve(boardPath)) {
    return *resolved;
  }
  return boardPath;
}

}  // namespace rc
