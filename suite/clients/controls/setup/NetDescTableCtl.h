#pragma once
// The network description table control: the boards of the active set, their names, type
// letters and redundancy. Board indexes are the set's board numbers. Used on the
// user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class NetDescTableCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "NETDESCTABLECTL.NetDescTableCtlCtrl.1";

  NetDescTableCtl();

  std::int16_t NumBoards();                   // 1
  std::string BoardName(std::int16_t board);  // 3
  std::string BoardType(std::int16_t board);  // 5
  bool IsRedundant(std::int16_t board);       // 6

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::INetDescTable> table_;
};

}  // namespace suite::controls
