#pragma once
// The levels of the current set that this board drives through a LAN router client.
#include <cstdint>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"

namespace rc::lanclient {

// Calls `served(level, board, description, network)` for each level of this board whose
// driver letter is `driver`; `board` is the board its switcher names, 0xFFFF when none.
// Returns the set's network description, nullptr without a set (then nothing is called).
template <class Served>
NetworkDescriptionImage* ForEachServedLevel(char driver, std::uint16_t& levels, Served served) {
  BoardConfig& config = BoardConfig::Instance();
  SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  NetworkDescriptionImage* network = config.GetNetworkDescriptionImage();
  if (description == nullptr || network == nullptr)
    return nullptr;
  levels = static_cast<std::uint16_t>(description->GetNoSystemLevels());
  for (std::uint16_t level = 0; level < levels; ++level) {
    if (description->GetMBoardNo(level) != ConfigData::GetMyEquivalentBoardNumber() ||
        description->GetDriverType(level) != driver)
      continue;
    char name[16] = {};
    description->GetSwitcherName(level, name);
    served(level, network->GetBoardNoByName(name), *description, *network);
  }
  return network;
}

}  // namespace rc::lanclient
