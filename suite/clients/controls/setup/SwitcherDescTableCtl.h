#pragma once
// The switcher description table control: the levels of the active set, in the order of
// the switcher description table (a level's index is its logical level), with their names,
// switchers and the size of each level's switcher. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class SwitcherDescTableCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "SWITCHERDESCTABLECTL.SwitcherDescTableCtlCtrl.1";

  SwitcherDescTableCtl();

  std::int16_t NumLevels();                      // 1
  std::string LevelName(std::int16_t level);     // 5
  std::string SwitcherName(std::int16_t level);  // 6
  std::int16_t NumInputs(std::int16_t level);    // 7
  std::int16_t NumOutputs(std::int16_t level);   // 8
  // 20: the level's audio designation, one letter ("L" or "R" for a channel of a stereo pair
  // that takes an audio mode); empty when the level has none.
  std::string AudioMode(std::int16_t level);

  // Not on the automation interface: creates the server's component now rather than at the
  // first call, for a program that connects to its servers at start; raises its failure.
  void Connect();

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::ISwitcherDescription> table_;
};

}  // namespace suite::controls
