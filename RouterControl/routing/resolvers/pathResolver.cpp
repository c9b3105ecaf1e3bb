#include "RouterControl/routing/resolvers/pathResolver.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/translation/switchTranslator.h"

namespace rc {

Status* PathResolver::status = nullptr;
RouterControlImage* PathResolver::routerImage = nullptr;

PathResolver::PathResolver() {
  status = StatusFactory::GetStatus();
  routerImage = BoardConfig::Instance().GetRouterControlImage();
}

void PathResolver::TranslateLogicalSwitchList(RouterSwitchList& list) {
  if (routerImage != nullptr)
    SwitchTranslator(*routerImage).TranslateLogicalSwitchList(static_cast<RCDataList&>(list));
}

void PathResolver::ReserveSwitches(RouterSwitchList& list, std::int32_t first) {
  ReserveEntries(list, first, false);
}

RCResponse PathResolver::SecurityRefusal(std::uint16_t status, std::uint16_t holder, std::uint16_t asker) {
  if ((status & Status::LOCK) != 0)
    return E_LOCKED;
  if ((status & Status::PROT) != 0 && holder != asker)
    return E_PROTECTED;
  return E_OK;
}

void PathResolver::Reserve(RouterSwitchList& switches, std::int32_t first, bool report) {
  ReserveEntries(switches, first, report);
}

// Inline in ReserveSwitches too: every take's normal resolve reserves its entries.
[[gnu::always_inline]] inline void PathResolver::ReserveEntries(RouterSwitchList& switches, std::int32_t first,
                                                                bool report) {
  auto& list = static_cast<RCDataList&>(switches);
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = std::max(first, 0); i < count; ++i) {
    RCData& entry = list.rcData[i];
    if (entry.GetResponse() != E_OK)
      continue;
    const Status::PhysicalStatusStruct* held = status->ReadStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
    if (held == nullptr)
      continue;
    const RCResponse refusal = SecurityRefusal(held->status, held->cpid, list.cpid);
    if (refusal == E_OK)
      continue;
    entry.SetResponseCpid(held->cpid);
    entry.SetResponse(refusal);
    list.ErrorResponse();
    if (report)
      logEvent(Severity::WARN, Component::ROUTER, Effects::AIR, refusal == E_LOCKED ? 12 : 13,
               {entry.GetOutput(), entry.GetLevel()});
  }
}

}  // namespace rc
