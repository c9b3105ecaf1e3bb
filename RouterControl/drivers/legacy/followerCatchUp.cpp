#include "RouterControl/drivers/legacy/followerCatchUp.h"

#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/drivers/otherBoardTakes.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/logLib.h"

namespace rc {

namespace {

FollowerCatchUp* theCatchUp = nullptr;
rtos::Mutex catchUpMutex;

}  // namespace

FollowerCatchUp& FollowerCatchUp::Instance() {
  rtos::LockGuard lock(catchUpMutex);
  if (theCatchUp == nullptr)
    theCatchUp = new FollowerCatchUp;
  return *theCatchUp;
}

void FollowerCatchUp::Forget() {
  rtos::LockGuard lock(catchUpMutex);
  delete theCatchUp;
  theCatchUp = nullptr;
}

void FollowerCatchUp::PartnerTook(const RCData& record) {
  if ((record.GetStatus() & 0x0001) == 0)
    return;  // no take
  const BoardConfig& config = BoardConfig::Instance();
  const SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  const RouterControlImage* image = config.GetRouterControlImage();
  if (description == nullptr || image == nullptr)
    return;
  const std::uint16_t board = ConfigData::GetMyEquivalentBoardNumber();
  const auto levels = static_cast<std::uint16_t>(description->GetNoSystemLevels());
  const std::uint32_t now = rtos::tickGet();
  rtos::LockGuard lock(mutex_);
  // The followers as the follow resolver finds them: the levels that follow the record's, here
  // those another board switches. Followers of followers are not switched for a take.
  for (std::uint16_t follower = 0; follower < levels; ++follower) {
    if (image->GetFollowLevel(follower) != record.GetLevel() || description->GetMBoardNo(follower) == board)
      continue;
    owed_[{follower, record.GetOutput()}] = {record.GetInput(), record.GetResponseCpid(), now};
  }
}

void FollowerCatchUp::Reported(const RCData& record) {
  rtos::LockGuard lock(mutex_);
  const auto at = owed_.find({record.GetLevel(), record.GetOutput()});
  if (at != owed_.end() && at->second.input == record.GetInput())
    owed_.erase(at);
}

int FollowerCatchUp::Drive() {
  std::map<std::pair<std::uint16_t, std::uint16_t>, Debt> owed;
  {
    rtos::LockGuard lock(mutex_);
    owed.swap(owed_);
  }
  if (owed.empty())
    return 0;
  const BoardConfig& config = BoardConfig::Instance();
  const std::uint32_t now = rtos::tickGet();
  const auto patience = static_cast<std::uint32_t>(kPatienceSeconds * rtos::sysClkRateGet());
  // One list of takes for each asking panel, as the drivers send a list's takes.
  std::map<std::uint16_t, std::vector<OtherBoardTakes::Entry>> byPanel;
  for (const auto& [where, take] : owed) {
    if (now - take.noted > patience)
      continue;
    byPanel[take.panel].push_back({where.first, take.input, where.second, take.panel, 0, 0});
  }
  int asked = 0;
  OtherBoardTakes takes(config.GetSwitcherDescriptionImage(), config.GetNetworkDescriptionImage());
  for (const auto& [panel, entries] : byPanel) {
    takes.Start(panel);
    for (const OtherBoardTakes::Entry& entry : entries) takes.Add(entry);
    takes.Send();
    asked += static_cast<int>(entries.size());
  }
  if (asked > 0)
    rtos::logMsg("LegacyTask: %d follower takes of the partner's that other frames were not heard to carry asked again\n",
                 asked);
  return asked;
}

int FollowerCatchUp::Owed() const {
  rtos::LockGuard lock(mutex_);
  return static_cast<int>(owed_.size());
}

}  // namespace rc
