#pragma once
// The master-control systems and the tables and sets each uses ("mcs_syst").

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/VantorTables.h"

namespace suite::crvtabs {

class VantorSystemTable : public KVRTable<McsSystemLayout> {
 public:
  using L = McsSystemLayout;
  explicit VantorSystemTable(CompositeFile& file) : KVRTable(file, "mcs_syst") {}

  std::uint16_t GetSystemNumber(int i) const { return U16(i, L::kSystemNumber); }
  // Names: 8 raw bytes, not terminated.
  const char* GetVideoInputTable(int i) const { return Text(i, L::kVideoInputTable); }
  const char* GetAudioInputTable(int i) const { return Text(i, L::kAudioInputTable); }
  const char* GetMcsMachineControlTable(int i) const { return Text(i, L::kMachineControlTable); }
  const char* GetInputSetName(int i) const { return Text(i, L::kInputSet); }
  const char* GetOutputSetName(int i) const { return Text(i, L::kOutputSet); }
  const char* GetLevelSetName(int i) const { return Text(i, L::kLevelSet); }
};

}  // namespace suite::crvtabs
