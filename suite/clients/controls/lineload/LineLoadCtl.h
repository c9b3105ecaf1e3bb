#pragma once
// The party-line download control: member 1 has the party-line download server tell a
// board to download a file of the active folder. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/lineload.capnp.h"

namespace suite::controls {

class LineLoadCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "LINELOADCTL.LineLoadCtlCtrl.1";

  LineLoadCtl();
  // 1: the name's length in characters, the file's name, the board's value of the active-set
  // information (member 10).
  void Download(std::int16_t nameLength, const std::string& name, std::int32_t board);

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::ILineLoad> server_;
};

}  // namespace suite::controls
