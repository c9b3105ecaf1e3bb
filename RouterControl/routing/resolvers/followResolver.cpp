#include "RouterControl/routing/resolvers/followResolver.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/translation/switchTranslator.h"

namespace rc {

FollowResolver::FollowResolver() {
  BuildFollowTable();
}

void FollowResolver::BuildFollowTable() {
  const auto levels =
      static_cast<std::uint16_t>(BoardConfig::Instance().GetSwitcherDescriptionImage()->GetNoSystemLevels());
  table.assign(levels, {});
  asked.assign(levels, false);  // its room made here, not at the first take
  for (std::uint16_t level = 0; level < levels; ++level) {
    const std::uint16_t follows = routerImage->GetFollowLevel(level);
    if (follows < levels) {
      table[follows].followed = true;
      table[follows].followers.push_back(level);
    }
  }
}

bool FollowResolver::SetHasFollow() {
  BoardConfig& config = BoardConfig::Instance();
  SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  RouterControlImage* image = config.GetRouterControlImage();
  const auto levels = static_cast<std::uint16_t>(description->GetNoSystemLevels());
  const auto mine = [&](std::uint16_t level) {
    return level < levels && description->GetMBoardNo(level) == ConfigData::GetMyEquivalentBoardNumber();
  };
  // A level of this board that follows another, or a level of this board that a level of
  // another board follows: the takes on it are resolved here, followers on other boards too.
  for (std::uint16_t level = 0; level < levels; ++level) {
    if (image->HasFollow(level) && (mine(level) || mine(image->GetFollowLevel(level))))
      return true;
  }
  return false;
}

int FollowResolver::GetMoreSwitches(RouterSwitchList& switches) {
  auto& list = static_cast<RCDataList&>(switches);
  const int n = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  // A follower level the list already switches on the same output (a take to all levels)
  // is switched once, as asked. A long list notes its levels first, so that a level it does not
  // switch is passed at once; a short one is looked through as it is.
  const bool byLevel = n > kShortList;
  if (byLevel) {
    asked.assign(table.size(), false);
    for (int i = 0; i < n; ++i) {
      if (list.rcData[i].GetLevel() < asked.size())
        asked[list.rcData[i].GetLevel()] = true;
    }
  }
  const auto askedOn = [&](std::uint16_t level, std::uint16_t output) {
    if (byLevel && !asked[level])
      return false;
    for (int k = 0; k < n; ++k) {
      const RCData& entry = list.rcData[k];
      if (entry.GetLevel() == level && entry.GetOutput() == output &&
          (entry.GetResponse() == E_OK || entry.GetResponse() == E_NOT_FOR_ME))
        return true;
    }
    return false;
  };
  for (int i = 0; i < n; ++i) {
    const RCData& lead = list.rcData[i];
    if (lead.GetResponse() != E_OK || lead.GetLevel() >= table.size() || !table[lead.GetLevel()].followed)
      continue;
    for (std::uint16_t follower : table[lead.GetLevel()].followers) {
      if (askedOn(follower, lead.GetOutput()))
        continue;
      if (list.listCount >= RCDataList::kMaxEntries)
        return -1;  // a full list has no free entry to fill
      RCData& entry = list.rcData[list.listCount];
      entry = RCData{};
      entry.SetLevel(follower);
      entry.SetInput(lead.GetInput());
      entry.SetOutput(lead.GetOutput());
      entry.SetResponse(E_INVALID);  // a follower level without a physical level is skipped
      SwitchTranslator(*routerImage).TranslateLogicalSwitch(entry);
      // A follower on another board's level stays in the list as that board's take: the
      // drivers send it there, as they send every entry of another board — where that level
      // has a crosspoint of the output and input at all (the board would refuse it as invalid).
      if (entry.GetResponse() == E_NOT_FOR_ME &&
          !routerImage->HasCrosspoint(lead.GetInput(), lead.GetOutput(), follower))
        continue;
      if (entry.GetResponse() != E_OK && entry.GetResponse() != E_NOT_FOR_ME)
        continue;
      entry.SetResponseCpid(lead.GetResponseCpid());
      entry.SetPassword(lead.GetPassword());
      if (++list.listCount >= RCDataList::kMaxEntries)
        return -1;
    }
  }
  return 0;
}

void FollowResolver::Show() {
  rtos::shellPrintf("\nFollow Resolver ---------------------");
  for (std::size_t level = 0; level < table.size(); ++level) {
    if (!table[level].followed)
      continue;
    rtos::shellPrintf("\nLevel %d is followed by levels -- ", static_cast<int>(level));
    for (std::uint16_t f : table[level].followers) rtos::shellPrintf("%d, ", f);
  }
  rtos::shellPrintf("\n");
}

}  // namespace rc
