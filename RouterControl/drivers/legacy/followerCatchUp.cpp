#include "RouterControl/drivers/legacy/followerCatchUp.h"

#include <algorithm>
#include <iterator>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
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
  // The same take noted again (this board's own asks among them) is the debt it was.
  const auto at = owed_.find(where);
  if (at != owed_.end() && at->second.input == input)
    return;
  owed_[where] = {input, panel, rtos::tickGet(), 0, 0, false};
  Remember(where, input);
}

void FollowerCatchUp::Remember(Where where, std::uint16_t input) {
  Recent& recent = recent_[where];
  recent.inputs[recent.next] = input;
  recent.next = (recent.next + 1) % kRecent;
}

void FollowerCatchUp::PartnerTook(const RCData& record) {
  if ((record.GetStatus() & kTake) == 0)
    return;  // no take
  const RouterControlImage* image = BoardConfig::Instance().GetRouterControlImage();
  if (image == nullptr)
    return;
  const auto levels = FollowersOfOwnLevels();
  rtos::LockGuard lock(mutex_);
  for (const auto& [lead, followers] : levels) {
    if (lead != record.GetLevel())
      continue;
    for (const std::uint16_t follower : followers) {
      // A follower level without a crosspoint of the output (MON3 on L0 alone) owes nothing.
      if (image->HasCrosspoint(record.GetInput(), record.GetOutput(), follower))
        Note({follower, record.GetOutput()}, record.GetInput(), record.GetResponseCpid());
    }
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
  const auto recent = recent_.find(where);
  const bool ours = recent != recent_.end() && std::find(std::begin(recent->second.inputs),
                                                         std::end(recent->second.inputs), input) !=
                                                   std::end(recent->second.inputs);
  const auto heard = heard_.find(where);
  if (heard == heard_.end())
    heard_[where] = {input, 0};  // what it carried when first heard: no time of its change known
  else if (heard->second.input != input)
    heard->second = {input, ours ? heard->second.changed : rtos::tickGet()};
  const auto at = owed_.find(where);
  if (at != owed_.end()) {
    if (at->second.input == input)
      at->second.carried = true;
    else if (ours)
      at->second.carried = false;
  }
}

int FollowerCatchUp::Drive() {
  const BoardConfig& config = BoardConfig::Instance();
  const RouterControlImage* image = config.GetRouterControlImage();
  const SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  LogicalStatus* table = StatusFactory::GetLogicalStatus();
  if (image == nullptr || description == nullptr || table == nullptr)
    return 0;
  const auto levels = FollowersOfOwnLevels();
  Asks byPanel;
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
          if (!image->HasCrosspoint(input, output, follower))
            continue;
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
          // Nothing heard of it, and its board's whole status has not come (a board that has
          // just started): what it carries is not known, and only a take owed is asked.
          if (!owedThis && heard == heard_.end() && !WholeStatusOf(description->GetMBoardNo(follower)))
            continue;
          if (owedThis && debt->second.askedIn == generation)
            continue;  // asked in this spell already, and nothing reported since
          // The follower changed on its own frame after the last take this board knows of
          // on its leading output: a breakaway made there, left as it is.
          const std::uint32_t leadNoted = owedThis ? debt->second.noted : 0;
          if (heard != heard_.end() && heard->second.changed > leadNoted)
            continue;
          const std::uint16_t panel = owedThis ? debt->second.panel : carried.GetResponseCpid();
          byPanel[panel].push_back({follower, input, output, panel, 0, image->GetPasswordLevel(output)});
          // An input asked here that no take noted is one the pair asked too: its report is no
          // change made on the follower's frame.
          if (!owedThis)
            Remember(where, input);
          owed_[where] = {input, panel, now, generation, 0, false};
        }
      }
    }
  }
  return Ask(byPanel, "the other frames were not heard to carry");
}

bool FollowerCatchUp::WholeStatusOf(std::uint16_t board) {
  const LegacyTask* link = LegacyTask::Find();
  return link != nullptr && link->GetStatusState(board) == LegacyTask::ALL_STATUS;
}

int FollowerCatchUp::AskAgain() {
  const BoardConfig& config = BoardConfig::Instance();
  const RouterControlImage* image = config.GetRouterControlImage();
  LogicalStatus* table = StatusFactory::GetLogicalStatus();
  if (image == nullptr || table == nullptr)
    return 0;
  Asks byPanel;
  {
    rtos::LockGuard lock(mutex_);
    const std::uint32_t now = rtos::tickGet();
    const auto patience = static_cast<std::uint32_t>(kAnswerSeconds * rtos::sysClkRateGet());
    for (auto& [where, debt] : owed_) {
      if (debt.carried || debt.tries >= kTries || now - debt.noted <= patience)
        continue;
      const auto heard = heard_.find(where);
      if (heard != heard_.end() && heard->second.changed > debt.noted)
        continue;  // its board reported it changed since: not lost, or switched on its own frame
      RCData carried;
      carried.SetLevel(image->GetFollowLevel(where.first));
      carried.SetOutput(where.second);
      if (table->GetLogicalOutputStatus(carried, false) != 0 || (carried.GetStatus() & kTake) == 0 ||
          carried.GetInput() != debt.input)
        continue;  // the leading output carries something else now: its own take went
      byPanel[debt.panel].push_back(
          {where.first, debt.input, where.second, debt.panel, 0, image->GetPasswordLevel(where.second)});
      debt.noted = now;
      ++debt.tries;
    }
  }
  return Ask(byPanel, "were not heard carried by the other frames and");
}

int FollowerCatchUp::Ask(const Asks& asks, const char* why) {
  const BoardConfig& config = BoardConfig::Instance();
  int asked = 0;
  OtherBoardTakes takes(config.GetSwitcherDescriptionImage(), config.GetNetworkDescriptionImage());
  for (const auto& [panel, entries] : asks) {
    takes.Start(panel);
    for (const OtherBoardTakes::Entry& entry : entries) takes.Add(entry);
    takes.Send();
    asked += static_cast<int>(entries.size());
  }
  if (asked > 0)
    rtos::logMsg("LegacyTask: %d follower takes %s asked of them again\n", asked, why);
  return asked;
}

int FollowerCatchUp::Owed() const {
  rtos::LockGuard lock(mutex_);
  return static_cast<int>(
      std::count_if(owed_.begin(), owed_.end(), [](const auto& debt) { return !debt.second.carried; }));
}

}  // namespace rc
