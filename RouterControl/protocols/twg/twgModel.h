#pragma once
// The router picture of one TWG connection: counts, names and, per destination and level,
// the source, its confirmation and who holds a lock; plus the connection's settings (flags
// word, interval, echo, refresh) and the current destination, source and level. The
// TWGRouter that owns it guards it with its mutex.

#include <cstdint>
#include <vector>

namespace rc {

struct TwgModel {
  static constexpr int kMaxSources = 2048;
  static constexpr int kMaxDestinations = 2048;
  static constexpr int kMaxLevels = 32;
  static constexpr int kNameSize = 12;

  struct LevelStatus {
    int source = -1;
    std::uint8_t confirmed = 0;
    std::uint8_t changed = 1;
    int lock = 0;  // 0 none, 1 locked by another panel, 2 by this panel
  };
  struct Destination {
    char name[kNameSize] = {};
    std::vector<LevelStatus> status;
    int machine = 0;
    std::uint8_t chop = 0;
    int chopSource = 0;
    int tieLine = 0;
    int salvo = 0;
    std::uint32_t levelMask = 0;
    std::uint8_t changed = 0;
  };
  struct Source {
    char name[kNameSize] = {};
    int tieLine = 0;
    std::uint32_t levelMask = 0;
  };
  struct Level {
    char name[kNameSize] = {};
    int restricted = 0;
  };
  // A run of levels of one destination with the same source and protection.
  struct Group {
    std::uint32_t mask = 0;
    int firstLevel = 0;
    int source = -1;
    bool protectedLevel = false;
  };

  int sources = 0;
  int destinations = 0;
  int levels = 0;
  std::vector<Destination> destinationTable;
  std::vector<Source> sourceTable;
  std::vector<Level> levelTable;
  int currentDestination = 0;
  int currentSource = 0;
  int currentLevel = 0;
  std::uint16_t errorDefinition = 0;
  std::uint8_t interval = 0;
  std::uint8_t echo = 1;
  std::uint8_t refresh = 1;
  std::uint16_t flags = 0xFFFF;

  bool ValidDestination(int d) const { return d >= 0 && d < destinations; }
  bool ValidSource(int s) const { return s >= 0 && s < sources; }
  bool ValidLevel(int l) const { return l >= 0 && l < levels; }
};

}  // namespace rc
