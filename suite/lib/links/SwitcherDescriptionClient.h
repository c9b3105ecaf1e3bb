#pragma once
// A server's client of the active set's logical levels (ISwitcherDescription): their switchers, names and
// boards.

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/SwitcherDescriptionRequests.h"

namespace suite::links {

class SwitcherDescriptionClient : public AsyncLink<schema::ISwitcherDescription>,
                                  public requests::SwitcherDescriptionRequests {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (SwitcherDescriptionRequests::Name(client, ...)).
  using SwitcherDescriptionRequests::BoardNum;
  using SwitcherDescriptionRequests::LevelName;
  using SwitcherDescriptionRequests::SwitcherName;
  using SwitcherDescriptionRequests::TotalLevels;
  auto TotalLevels() { return TotalLevels(client()).send(); }
  auto SwitcherName(std::int16_t level) { return SwitcherName(client(), level).send(); }
  auto LevelName(std::int16_t level) { return LevelName(client(), level).send(); }
  auto BoardNum(std::int16_t level) { return BoardNum(client(), level).send(); }
};

}  // namespace suite::links
