#pragma once
// The master-control description table control: the master-control channels of the active
// set, their names, and the board that serves each: the channel's video processor board.
// Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class VantorDescCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "VANTORDESCCTL.VantorDescCtlCtrl.1";

  VantorDescCtl();

  std::int16_t NumChannels();                     // 1
  std::int16_t Board(std::int16_t channel);       // 3
  std::string ChannelName(std::int16_t channel);  // 21

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IVantorControlDescription> table_;
};

}  // namespace suite::controls
