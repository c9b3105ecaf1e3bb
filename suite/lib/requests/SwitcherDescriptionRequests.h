#pragma once
// The requests of the active set's logical levels (ISwitcherDescription): their switchers, names
// and boards.
// Each is built unsent: a server's link (suite/lib/links/) sends it, and the programs' controls
// hand it to a component call, which sends it by its one untyped path.

#include <cstdint>

#include "suite/schema/tables.capnp.h"

namespace suite::requests {

struct SwitcherDescriptionRequests {
  static auto TotalLevels(schema::ISwitcherDescription::Client& c) { return c.getTotalLevelsRequest(); }
  static auto SwitcherName(schema::ISwitcherDescription::Client& c, std::int16_t level) {
    auto r = c.getSwitcherNameRequest();
    r.setLevel(level);
    return r;
  }
  static auto LevelName(schema::ISwitcherDescription::Client& c, std::int16_t level) {
    auto r = c.getLevelNameRequest();
    r.setLevel(level);
    return r;
  }
  static auto BoardNum(schema::ISwitcherDescription::Client& c, std::int16_t level) {
    auto r = c.getBoardNumRequest();
    r.setLevel(level);
    return r;
  }
};

}  // namespace suite::requests
