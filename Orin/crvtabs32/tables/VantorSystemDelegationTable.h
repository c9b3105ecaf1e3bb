#pragma once
// Which master-control channel each control panel board drives ("sys_delg").

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/VantorTables.h"

namespace suite::crvtabs {

class VantorSystemDelegationTable : public KVRTable<McsDelegationLayout> {
 public:
  using L = McsDelegationLayout;
  explicit VantorSystemDelegationTable(CompositeFile& file) : KVRTable(file, "sys_delg") {}

  std::uint16_t GetcpLBN(int i) const { return U16(i, L::kPanelBoard); }
  // Channel slot 0 to 14; any other throws.
  std::uint16_t GetmcsIndex(int i, int channel) const {
    if (channel < 0 || channel >= kDelegatedChannels) {
      throw Error("Channel number is out of range in the Vantor System Delegation Table.");
    }
    return U16(i, L::kChannels + 2 * static_cast<std::size_t>(channel));
  }
};

}  // namespace suite::crvtabs
