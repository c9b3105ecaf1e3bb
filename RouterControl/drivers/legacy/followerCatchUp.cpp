#include "RouterControl/drivers/legacy/followerCatchUp.h"

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

namespace {

FollowerCatchUp* theCatchUp = nullptr;
rtos::Mutex catchUpMutex;

constexpr std::uint16_t kTake = 0x0001;
constexpr std::uint16_t kNone = 0xFFFF;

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

bool FollowerCatchUp::IsFollower(std::uint16_t level) {
  const BoardConfig& config = BoardConfig::Instance();
  const SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  const RouterControlImage* image = config.GetRouterControlImage();
  if (description == nullptr || image == nullptr)
    return false;
  const std::uint16_t board = ConfigData::GetMyEquivalentBoardNumber();
  const std::uint16_t lead = image->GetFollowLevel(level);
  return lead != kNone && description->GetMBoardNo(level) != board && description->GetMBoardNo(lead) == board;
}

std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> FollowerCatchUp::FollowersOfOwnLevels() const {
  std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> levels;
  const BoardConfig& config = BoardConfig::Instance();
  const SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  const RouterControlImage* image = config.GetRouterControlImage();
  if (description == nullptr || image == nullptr)
    return levels;
  const auto count = static_cast<std::uint16_t>(description->GetNoSystemLevels());
  // The followers as the follow resolver finds them: the levels that follow the leading one,
  // here those another board switches. Followers of followers are not switched for a take.
  for (std::uint16_t follower = 0; follower < count; ++follower) {
    if (!IsFollower(follower))
      continue;
    const std::uint16_t lead = image->GetFollowLevel(follower);
    auto at = levels.begin();
    while (at != levels.end() && at->first != lead) ++at;
    if (at == levels.end())
      at = levels.insert(levels.end(), {lead, {}});
    at->second.push_back(follower);
  }
  return levels;
}

void FollowerCatchUp::Note(Where where, std::uint16_t input, std::uint16_t panel) {
  owed_[where] = {input, panel, rtos::tickGet(), 0};
}

void FollowerCatchUp::PartnerTook(const RCData& record) {
  if ((record.GetStatus() & kTake) == 0)
    return;  // no take
  const auto levels = FollowersOfOwnLevels();
  rtos::LockGuard lock(mutex_);
  for (const auto& [lead, followers] : levels) {
    if (lead != record.GetLevel())
      continue;
    for (const std::uint16_t follower : followers)
      Note({follower, record.GetOutput()}, record.GetInput(), record.GetResponseCpid());
  }
}

void FollowerCatchUp::Sent(const OtherBoardTakes::Entry& take) {
  if (!IsFollower(take.level))
    return;
  rtos::LockGuard lock(mutex_);
  Note({take.level, take.output}, take.input, take.cpid);
}

void FollowerCatchUp::Reported(const RCData& record) {
  if (!IsFollower(record.GetLevel()))
    return;
  const Where where{record.GetLevel(), record.GetOutput()};
  const std::uint16_t input = (record.GetStatus() & kTake) != 0 ? record.GetInput() : kNone;
  rtos::LockGuard lock(mutex_);
  const auto heard = heard_.find(where);
  if (heard == heard_.end())
    heard_[where] = {input, 0};  // what it carried when first heard: no time of its change known
  else if (heard->second.input != input)
    heard->second = {input, rtos::tickGet()};
  const auto at = owed_.find(where);
  if (at != owed_.end() && at->second.input == input)
    owed_.erase(at);
}

int FollowerCatchUp::Drive() {
  const BoardConfig& config = BoardConfig::Instance();
  const RouterControlImage* image = config.GetRouterControlImage();
  const SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  LogicalStatus* table = StatusFactory::GetLogicalStatus();
  if (image == nullptr || description == nullptr || table == nullptr)
    return 0;
  const auto levels = FollowersOfOwnLevels();
  // One list of takes for each asking panel, as the drivers send a list's takes.
  std::map<std::uint16_t, std::vector<OtherBoardTakes::Entry>> byPanel;
  {
    rtos::LockGuard lock(mutex_);
    const std::uint32_t now = rtos::tickGet();
    const std::uint32_t generation = bsp::kx7000FrameGeneration();
    for (const auto& [lead, followers] : levels) {
      const std::uint16_t outputs = description->GetNoOfOutp(lead);
      for (std::uint16_t output = 0; outputs != kNone && output < outputs; ++output) {
        RCData carried;
        carried.SetLevel(lead);
        carried.SetOutput(output);
        if (table->GetLogicalOutputStatus(carried, false) != 0 || (carried.GetStatus() & kTake) == 0)
          continue;
        const std::uint16_t input = carried.GetInput();
        for (const std::uint16_t follower : followers) {
          const Where where{follower, output};
          const auto heard = heard_.find(where);
          const LegacyStatus::Entry* reported = LegacyStatus::Instance().At(follower, output);
          const std::uint16_t heardInput =
              heard != heard_.end() ? heard->second.input
              : reported != nullptr && (reported->status & kTake) != 0 ? reported->input
                                                                       : kNone;
          if (heardInput == input)
            continue;
          const auto debt = owed_.find(where);
          const bool owedThis = debt != owed_.end() && debt->second.input == input;
          if (owedThis && debt->second.askedIn == generation)
            continue;  // asked in this spell already, and nothing reported since
          // The follower changed on its own frame after the last take this board knows of
          // on its leading output: a breakaway made there, left as it is.
          const std::uint32_t leadNoted = owedThis ? debt->second.noted : 0;
          if (heard != heard_.end() && heard->second.changed > leadNoted)
            continue;
          const std::uint16_t panel = owedThis ? debt->second.panel : carried.GetResponseCpid();
          byPanel[panel].push_back({follower, input, output, panel, 0, image->GetPasswordLevel(output)});
          owed_[where] = {input, panel, now, generation};
        }
      }
    }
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
    rtos::logMsg("LegacyTask: %d follower takes the other frames were not heard to carry asked of them\n", asked);
  return asked;
}

int FollowerCatchUp::Owed() const {
  rtos::LockGuard lock(mutex_);
  return static_cast<int>(owed_.size());
}

}  // namespace rc
