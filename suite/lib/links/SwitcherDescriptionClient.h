#pragma once
// A server's client of the active set's logical levels (ISwitcherDescription): their switchers, names and
// boards.

#include "suite/lib/links/AsyncLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::links {

class SwitcherDescriptionClient : public AsyncLink<schema::ISwitcherDescription> {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component, and the same call of a client of the interface.
  static auto TotalLevels(Client& c) { return c.getTotalLevelsRequest().send(); }
  auto TotalLevels() { return TotalLevels(client()); }
  static auto SwitcherName(Client& c, std::int16_t level) {
    auto r = c.getSwitcherNameRequest();
    r.setLevel(level);
    return r.send();
  }
  auto SwitcherName(std::int16_t level) { return SwitcherName(client(), level); }
  static auto LevelName(Client& c, std::int16_t level) {
    auto r = c.getLevelNameRequest();
    r.setLevel(level);
    return r.send();
  }
  auto LevelName(std::int16_t level) { return LevelName(client(), level); }
  static auto BoardNum(Client& c, std::int16_t level) {
    auto r = c.getBoardNumRequest();
    r.setLevel(level);
    return r.send();
  }
  auto BoardNum(std::int16_t level) { return BoardNum(client(), level); }
};

}  // namespace suite::links
