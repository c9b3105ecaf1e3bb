#include "RouterControl/routing/switching/switchProcessor.h"

#include <algorithm>
#include <atomic>

#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/resolvers/dataRouterResolver.h"
#include "RouterControl/routing/resolvers/followResolver.h"
#include "RouterControl/routing/resolvers/normalResolver.h"
#include "RouterControl/routing/resolvers/tieLineResolver.h"
#include "RouterControl/routing/resolvers/virtualInputManager.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/switching/outboundHold.h"

namespace rc {

namespace {
rtos::Mutex instanceMutex;
// Made under the lock and read without it once made: every switch list asks for it. The lock
// keeps the making (and Forget) one at a time; a reader finds the processor or none, as a read
// under the lock would have the moment before or after.
std::atomic<SwitchProcessor*> thisInstance{nullptr};
}  // namespace

SwitchProcessor* SwitchProcessor::Instance() {
  if (SwitchProcessor* processor = thisInstance.load(std::memory_order_acquire))
    return processor;
  std::lock_guard lock(instanceMutex);
  if (thisInstance.load(std::memory_order_relaxed) == nullptr)
    thisInstance.store(new SwitchProcessor, std::memory_order_release);
  return thisInstance.load(std::memory_order_relaxed);
}

void SwitchProcessor::Forget() {
  std::lock_guard lock(instanceMutex);
  delete thisInstance.exchange(nullptr, std::memory_order_acq_rel);
  PathManager::Forget();
}

// The engagement makes the processor with the set's resolvers, so that the first take after a
// start or a new set does not pay for them.
int SwitchProcessor::Initialize() {
  (void)Instance();
  return 0;
}

// The set's resolvers: the normal resolver always; the follow resolver when a level of this
// board follows another; the tie-line resolver when the set has tie-line groups; last, the
// data-router resolver when a level of this board is a data router.
SwitchProcessor::SwitchProcessor() {
  InstallResolver(std::make_unique<NormalResolver>());
  if (FollowResolver::SetHasFollow())
    InstallResolver(std::make_unique<FollowResolver>());
  if (PathManager::Instance()->HasPathData())
    InstallResolver(std::make_unique<TieLineResolver>());
  if (DataRouterResolver::SetHasDataRouter())
    InstallResolver(std::make_unique<DataRouterResolver>());
}

bool SwitchProcessor::InstallResolver(std::unique_ptr<PathResolver> resolver) {
  if (static_cast<int>(resolvers.size()) >= kMaxResolvers)
    return false;
  resolvers.push_back(std::move(resolver));
  return true;
}

// Inline in its two callers: every take is loaded by it.
template <typename Resolve>
[[gnu::always_inline]] inline void SwitchProcessor::Load(RouterSwitchList& switches, Resolve resolve) {
  auto& list = static_cast<RCDataList&>(switches);
  for (auto& resolver : resolvers) {
    if (resolve(*resolver, switches) != 0) {
      list.switchStatus |= RCDataList::SW_1RS;
      list.Done(RCDataList::LIST_EXCEPTION);
      logEvent(Severity::WARN, Component::ROUTER, Effects::AIR, 35);
      return;
    }
  }
  list.switchStatus |= RCDataList::SW_1OK;
  bool active = false;
  list.activeGeneration = PersistentStatus::ActiveGeneration(&active);
  // The takes are kept on the disk and on the partner as the drivers load them, not when the
  // list completes: see Status::SentTakes. What the drivers send out of the board for them (a
  // serial router's commands, a follower's take for another frame) leaves only once they are
  // kept, and not at all when their record failed.
  // The record of the takes sent is built in place: an empty std::optional of it would clear
  // its two kilobytes on every take.
  OutboundHold hold;
  Status* status = StatusFactory::GetStatus();
  if (status == nullptr) {
    switcher.DoSwitch(list);
    return;
  }
  Status::SentTakes sent(*status, list, active);
  switcher.DoSwitch(list);
  if (!sent.Keep()) {
    hold.Drop();
  } else if (list.answerTicket != 0) {
    // The crosspoint bus had no room: the list waits in its driver, its own take not made yet.
    // What it sends other frames' followers and the routers leaves once it is made and kept.
    hold.Park(&list);
  }
}

void SwitchProcessor::LoadSwitchList(RouterSwitchList& list) {
  // The resolvers read the status table and the drivers change it: under its entries lock,
  // taken before the processor's own.
  rtos::LockGuard entries(Status::EntriesLock());
  std::lock_guard lock(mutex);
  PathResolver::TranslateLogicalSwitchList(list);
  Load(list, [](PathResolver& r, RouterSwitchList& l) { return r.GetMoreSwitches(l); });
}

void SwitchProcessor::LoadPhysicalSwitchList(RouterSwitchList& list) {
  rtos::LockGuard entries(Status::EntriesLock());
  std::lock_guard lock(mutex);
  Load(list, [](PathResolver& r, RouterSwitchList& l) { return r.ResolvePhysicalSwitches(l); });
}

void SwitchProcessor::ResolveLock(RouterSwitchList& list) {
  for (auto& resolver : resolvers) resolver->ResolveLock(list);
}

void SwitchProcessor::ResolveUnLock(RouterSwitchList& list) {
  for (auto& resolver : resolvers) resolver->ResolveUnLock(list);
}

void SwitchProcessor::Show() {
  rtos::shellPrintf("\nSwitchProcessor -----------------");
  rtos::shellPrintf("\nNumber of resolvers = %d", ResolverCount());
  for (auto& resolver : resolvers) resolver->Show();
}

int resolverShow() {
  SwitchProcessor::Instance()->Show();
  rtos::shellPrintf("\n");
  return 0;
}

void switchingCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("resolverShow", "the switch processor's resolvers", &resolverShow);
  shell.addVariable("bypassLegacy", &bypassLegacy);
  shell.addVariable("bypassPeer", &bypassPeer);
  shell.addVariable("bypassSerial", &bypassSerial);
  shell.addVariable("bypassLan", &bypassLan);
  shell.addVariable("bypassOrvel", &bypassOrvel);
  shell.addVariable("bypassAll", &bypassAll);
  shell.addVariable("appendDestLockBypass", &appendDestLockBypass);
  pathCommandsAdd();
  dataRouterCommandsAdd();
  virtualInputCommandsAdd();
}

}  // namespace rc
