#pragma once
// The tie-line resolver, behind the follow resolver: takes whose source a level reaches only over
// tie lines get a path from the path manager.

#include "RouterControl/routing/resolvers/pathResolver.h"

namespace rc {

class PathManager;

class TieLineResolver : public PathResolver {
 public:
  TieLineResolver();
  int GetMoreSwitches(RouterSwitchList& list) override;
  int ResolvePhysicalSwitches(RouterSwitchList&) override { return 0; }
  void Show() override;

 private:
  PathManager* pathManager;
};

}  // namespace rc
