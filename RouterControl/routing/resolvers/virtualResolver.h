#pragma once
// The virtual resolver: slaves outputs on virtual-input takes (an input with bit 15 set names the
// master output) and repeats a master's takes on its slaves, through the virtual input manager.

#include "RouterControl/routing/resolvers/pathResolver.h"
#include "RouterControl/routing/resolvers/virtualInputManager.h"

namespace rc {

class VirtualResolver : public PathResolver {
 public:
  VirtualResolver();
  ~VirtualResolver() override;
  int GetMoreSwitches(RouterSwitchList& list) override;
  int ResolvePhysicalSwitches(RouterSwitchList& list) override { return GetMoreSwitches(list); }
  static bool DoVirtual() { return constructed; }

 private:
  VirtualInputManager* manager;
  static bool constructed;
};

}  // namespace rc
