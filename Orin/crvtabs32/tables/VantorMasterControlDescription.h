#pragma once
// The master-control channels ("mcs_desc").

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/VantorTables.h"

namespace suite::crvtabs {

class VantorMasterControlDescription : public KVRTable<McsControlDescLayout> {
 public:
  using L = McsControlDescLayout;
  explicit VantorMasterControlDescription(CompositeFile& file) : KVRTable(file, "mcs_desc") {}

  std::uint16_t NumChannels() const { return static_cast<std::uint16_t>(GetNumElements()); }
  // The 8 raw name bytes, not terminated.
  const char* GetName(int i) const { return Text(i, L::kName); }
  std::uint16_t GetVideo(int i) const { return U16(i, L::kVideo); }
  std::uint16_t GetAudio12(int i) const { return U16(i, L::kAudio12); }
  std::uint16_t GetAudio34(int i) const { return U16(i, L::kAudio34); }
  std::uint16_t GetAudio56(int i) const { return U16(i, L::kAudio56); }
  std::uint16_t GetflipOrAutoCancel(int i) const { return U16(i, L::kFlipOrAutoCancel); }
  std::uint16_t GetdurCut(int i) const { return U16(i, L::kDurCut); }
  std::uint16_t GetdurFast(int i) const { return U16(i, L::kDurFast); }
  std::uint16_t GetdurMed(int i) const { return U16(i, L::kDurMed); }
  std::uint16_t GetdurSlow(int i) const { return U16(i, L::kDurSlow); }
  std::uint16_t GetdurSilent(int i) const { return U16(i, L::kDurSilent); }
  std::uint16_t GetshadowModes(int i) const { return U16(i, L::kShadowModes); }
  std::uint16_t GetAS_Flag(int i) const { return U16(i, L::kAsFlag); }
  std::uint16_t Getiso1MulAdd(int i) const { return U16(i, L::kIso1MulAdd); }
  std::uint16_t Getiso2MulAdd(int i) const { return U16(i, L::kIso2MulAdd); }
  std::uint16_t Getiso3MulAdd(int i) const { return U16(i, L::kIso3MulAdd); }
  std::uint16_t Getiso4MulAdd(int i) const { return U16(i, L::kIso4MulAdd); }
  std::uint16_t GetreadyOnPst(int i) const { return U16(i, L::kReadyOnPst); }
  std::uint16_t GetsameBkgdTbl(int i) const { return U16(i, L::kSameBkgdTbl); }
};

}  // namespace suite::crvtabs
