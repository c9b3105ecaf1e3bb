#include "RouterControl/routing/resolvers/pathResolver.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

Status* PathResolver::status = nullptr;
RouterControlImage* PathResolver::routerImage = nullptr;

PathResolver::PathResolver() {
  status = StatusFactory::GetStatus();
  routerImage = BoardConfig::Instance().GetRouterControlImage();
}

void PathResolver::TranslateLogicalSwitchList(RouterSwitchList& list) {
  if (routerImage != nullptr)
    routerImage->TranslateLogicalSwitchList(static_cast<RCDataList&>(list));
}

void PathResolver::ReserveSwitches(RouterSwitchList& list, std::int32_t first) {
  Reserve(list, first, false);
}

void PathResolver::Reserve(RouterSwitchList& switches, std::int32_t first, bool report) {
  auto& list = static_cast<RCDataList&>(switches);
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = std::max(first, 0); i < count; ++i) {
    RCData& entry = list.rcData[i];
    if (entry.GetResponse() != E_OK)
      continue;
    const Status::PhysicalStatusStruct* held = status->GetStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
    if (held == nullptr)
      continue;
    if ((held->status & Status::LOCK) != 0) {
      entry.SetResponseCpid(held->cpid);
      entry.SetResponse(E_LOCKED);
      list.ErrorResponse();
      if (report)
        logEvent(Severity::WARN, Component::ROUTER, Effects::AIR, 12, {entry.GetOutput(), entry.GetLevel()});
    } else if ((held->status & Status::PROT) != 0 && held->cpid != list.cpid) {
      entry.SetResponseCpid(held->cpid);
      entry.SetResponse(E_PROTECTED);
      list.ErrorResponse();
      if (report)
        logEvent(Severity::WARN, Component::ROUTER, Effects::AIR, 13, {entry.GetOutput(), entry.GetLevel()});
    }
  }
}

}  // namespace rc
