#pragma once
// The default button functions of master-control panels ("mcs_cpdc").

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/VantorTables.h"

namespace suite::crvtabs {

class VantorControlPanelDefaultTable : public KVRTable<McsPanelDefaultLayout> {
 public:
  using L = McsPanelDefaultLayout;
  explicit VantorControlPanelDefaultTable(CompositeFile& file) : KVRTable(file, "mcs_cpdc") {}

  std::uint16_t GetLogicalBoardNumber(int i) const { return U16(i, L::kBoard); }
  std::uint16_t GetSystemNumber(int i) const { return U16(i, L::kSystemNumber); }
  std::uint16_t GetButtonFunction(int i, int button) const {
    Check(button >= 0 && button < N_MACHINE_CTRL_BTNS, "(buttonnum >= 0) && (buttonnum < N_MACHINE_CTRL_BTNS)");
    return U16(i, L::kButtons + 2 * static_cast<std::size_t>(button));
  }
};

}  // namespace suite::crvtabs
