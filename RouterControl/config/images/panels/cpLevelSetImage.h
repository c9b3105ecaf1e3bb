#pragma once
// Per control panel, its level set: the levels its level keys address in order, each a
// mnemonic and a logical level, with a parallel flag list ("<set>.flg", 4 bytes an
// entry: breakaway, switch) — and the lookups both ways between the key's position
// (the remote index) and the logical level. Panels naming one level set share its
// tables.

#include <cstdint>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"
#include "RouterControl/config/images/panels/levelSetList.h"

namespace rc {

class SwitcherCpSpecImage;
class SwitcherDescriptionImage;
class SerialProtocolImage;

struct CpLevelSetRecord {
  bool duplicate = false;
  char name[9] = {};
  LevelSetList levels;
  const std::uint8_t* flags = nullptr;
  unsigned long flagCount = 0;
  std::uint32_t crc = 0;
};

struct CpLevelSetCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  std::vector<CpLevelSetRecord> records;
};

class CpLevelSetImage : public ConfigImage<CpLevelSetCopy> {
 public:
  CpLevelSetImage(SwitcherCpSpecImage* spec, SwitcherDescriptionImage* description,
                  SerialProtocolImage* protocols = nullptr);
  const char* GetImageName() const override { return "CpLevelSet"; }
  bool AltIsDynamicallySwappable() const override { return alternate_->valid; }
  int Restore(Buffer buffer, bool verbose) override;
  void Swap() override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // Number of levels of the panel; at most 7 on a port that runs the ASCII protocol.
  unsigned long GetNumberOfLogicalLevels(std::uint16_t cp) const;
  std::uint16_t GetLogicalLevelFromRemoteIndex(std::uint16_t cp, std::uint16_t index) const;
  // 0xFFFF (no event) for a level that no key of the panel addresses.
  std::uint16_t GetRemoteIndexFromLogicalLevel(std::uint16_t cp, std::uint16_t level) const;
  bool GetSwitchFlag(std::uint16_t cp, std::uint16_t index) const { return Flag(cp, index, 1); }
  bool GetBreakawayFlag(std::uint16_t cp, std::uint16_t index) const { return Flag(cp, index, 0); }
  std::uint32_t GetLevelSetCrc(std::uint16_t cp) const;

 private:
  bool Flag(std::uint16_t cp, std::uint16_t index, int byte) const;

  SwitcherCpSpecImage* spec_;
  SwitcherDescriptionImage* description_;
  SerialProtocolImage* protocols_;
};

extern int switchFlagDebug1;
extern int breakawayDebug1;

}  // namespace rc
