#pragma once
// The requests of the active set's logical levels (ISwitcherDescription): their switchers, names
// and boards.
// Both a server's link (suite/lib/links/) and the programs' controls send them.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct SwitcherDescriptionRequests {
  static auto TotalLevels(schema::ISwitcherDescription::Client& c) { return c.getTotalLevelsRequest().send(); }
  static auto SwitcherName(schema::ISwitcherDescription::Client& c, std::int16_t level) {
    auto r = c.getSwitcherNameRequest();
    r.setLevel(level);
    return r.send();
  }
  static auto LevelName(schema::ISwitcherDescription::Client& c, std::int16_t level) {
    auto r = c.getLevelNameRequest();
    r.setLevel(level);
    return r.send();
  }
  static auto BoardNum(schema::ISwitcherDescription::Client& c, std::int16_t level) {
    auto r = c.getBoardNumRequest();
    r.setLevel(level);
    return r.send();
  }
};

}  // namespace suite::requests
