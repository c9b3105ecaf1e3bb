#pragma once
// The one place where a switch list becomes physical switches: the list is translated through
// the set's routing image, every installed resolver adds, refuses or completes switches, and
// the router switcher hands the list to the drivers — one list at a time, under the
// processor's lock. Lock and unlock lists pass the resolvers' lock hooks.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/routerSwitchList.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/routing/resolvers/pathResolver.h"
#include "RouterControl/routing/switching/routerSwitcher.h"

namespace rc {

class SwitchProcessor {
 public:
  static constexpr int kMaxResolvers = 4;

  // The processor, made on first use with the resolvers the set asks for.
  static SwitchProcessor* Instance();
  // Deletes the processor (a board restarted within one process).
  static void Forget();
  // Makes the processor at engage, with the set's resolvers; 0.
  [[nodiscard]] static int Initialize();

  void LoadSwitchList(RouterSwitchList& list);
  void LoadPhysicalSwitchList(RouterSwitchList& list);
  void ResolveLock(RouterSwitchList& list);
  void ResolveUnLock(RouterSwitchList& list);
  void Show();

  // Adds a resolver behind the installed ones (at most four); false when full. The
  // constructor installs the set's resolvers through it.
  bool InstallResolver(std::unique_ptr<PathResolver> resolver);
  int ResolverCount() const { return static_cast<int>(resolvers.size()); }
  PathResolver* Resolver(int i) const { return resolvers[i].get(); }
  RouterSwitcher& Switcher() { return switcher; }

 private:
  SwitchProcessor();
  template <typename Resolve>
  void Load(RouterSwitchList& list, Resolve resolve);

  std::vector<std::unique_ptr<PathResolver>> resolvers;
  RouterSwitcher switcher;
  rtos::Mutex mutex;
};

// Shell command: the installed resolvers. 0.
int resolverShow();
// Registers resolverShow and the switcher's bypass switches with the shell.
void switchingCommandsAdd();

}  // namespace rc
