#pragma once
// The follow resolver, behind the normal one: a take on a level that other levels follow is
// repeated on each following level; a follower on another board's level is that board's take
// (E_NOT_FOR_ME), sent there by the drivers.

#include <cstdint>
#include <vector>

#include "RouterControl/routing/resolvers/pathResolver.h"

namespace rc {

class FollowResolver : public PathResolver {
 public:
  struct FollowEntry {
    bool followed = false;
    std::vector<std::uint16_t> followers;
  };

  FollowResolver();
  int GetMoreSwitches(RouterSwitchList& list) override;
  int ResolvePhysicalSwitches(RouterSwitchList& list) override { return GetMoreSwitches(list); }
  void Show() override;
  const std::vector<FollowEntry>& Table() const { return table; }

  // True when a level of this board follows another level, or another board's level follows
  // a level of this board.
  static bool SetHasFollow();

 private:
  void BuildFollowTable();
  std::vector<FollowEntry> table;
  std::vector<bool> asked;  // by level: the list being resolved has an entry on it
  static constexpr int kShortList = 8;  // entries a list may have and be looked through whole
};

}  // namespace rc
