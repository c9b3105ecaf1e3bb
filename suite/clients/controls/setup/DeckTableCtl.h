#pragma once
// The machine-control table control: the entries of the active set's machine-control
// table, their names, which are machines, and the device an entry is permanently linked to.
// Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class DeckTableCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "DECKTABLECTL.DeckTableCtlCtrl.1";

  DeckTableCtl();

  std::int16_t NumEntries();                  // 1
  std::string EntryName(std::int16_t index);  // 3
  bool IsMachine(std::int16_t index);         // 5
  // 6: the device the entry is permanently linked to; the set holds no such link, so -1
  // for every entry of the table (an index outside it raises the server's text).
  std::int16_t DefaultLink(std::int16_t index);

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IMachineControlTable> table_;
};

}  // namespace suite::controls
