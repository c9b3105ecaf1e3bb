#pragma once
// The control panels of the whole system ("cp_spec0", 72 bytes a panel): number, name,
// board, port, address, model, password level and the names of the panel's input,
// output, level, sequence and override sets. Derived per panel: its sequence and
// override lists, its number among this board's panels, and the gang tables (main
// panel, gang type, gang offset) that the panel set images fill while they restore.
// A panel index is the panel's position in the list.

#include <cstdint>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

#pragma pack(push, 1)
struct CP_SPEC_ELE {
  std::uint16_t logCpNo;
  char name[8];
  std::uint16_t boardNo;
  std::uint16_t portNo;
  std::int32_t cpId;
  std::uint16_t modelNo;
  std::uint16_t expModelNo;
  std::uint8_t passwordLevel;
  char mode;
  char inputSet[8];
  char outputSet[8];
  char levelSet[8];
  char seqSet[8];
  char overSet[8];
  char outputName[8];
};
#pragma pack(pop)
static_assert(sizeof(CP_SPEC_ELE) == 72);

struct CpSequenceRecord {
  std::uint16_t count = 0;
  const std::uint8_t* shortList = nullptr;  // 410-byte sequences
  const std::uint8_t* longList = nullptr;   // 1610-byte sequences
  std::uint32_t crc = 0;
};

struct CpOverrideRecord {
  std::uint16_t count = 0;
  const std::uint8_t* list = nullptr;  // 24-byte overrides
  std::uint32_t crc = 0;
};

struct CpSpecCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  CP_SPEC_ELE* entries = nullptr;
  std::vector<CpSequenceRecord> sequences;
  std::vector<CpOverrideRecord> overrides;
  std::vector<std::uint16_t> localPanel;
  std::uint16_t localCount = 0;
  std::vector<std::uint16_t> mainPanel;
  std::vector<std::uint32_t> gangType;
  std::vector<std::uint16_t> gangOffset;
};

class SwitcherCpSpecImage : public ConfigImage<CpSpecCopy> {
 public:
  enum GANG_TYPE : std::uint32_t { GANG_NONE = 0, GANG_MAIN = 1, GANG_BY_INPUT = 2, GANG_BY_OUTPUT = 3 };
  static constexpr std::uint16_t kNone = 0xFFFF;

  SwitcherCpSpecImage();
  ~SwitcherCpSpecImage() override;
  const char* GetImageName() const override { return "SwitcherCpSpec"; }
  bool AltIsDynamicallySwappable() const override { return alternate_->valid; }
  int Restore(Buffer buffer, bool verbose) override;
  void Swap() override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // The panel table.
  unsigned long GetCurCpCount() const { return current_->count; }
  unsigned long GetAltCpCount() const { return alternate_->count; }
  std::uint16_t GetNoLocalCps() const { return current_->localCount; }
  std::uint16_t GetLocalPanelNumber(std::uint16_t cp) const;
  std::uint16_t GetCpModelNumber(std::uint16_t cp) const { return Entry(*current_, cp).modelNo; }
  std::uint16_t GetAltCpModelNo(std::uint16_t cp) const { return Entry(*alternate_, cp).modelNo; }
  std::uint16_t GetModel(std::uint16_t cp, WHICH_IMAGE which) const { return Entry(Chosen(which), cp).modelNo; }
  std::uint16_t GetCpBoardNo(std::uint16_t cp) const { return Entry(*current_, cp).boardNo; }
  std::uint16_t GetAltCpBoardNo(std::uint16_t cp) const { return Entry(*alternate_, cp).boardNo; }
  std::uint8_t GetCpPasswordLevel(std::uint16_t cp) const { return Entry(*current_, cp).passwordLevel; }
  std::int32_t GetLogCPIdNo(std::uint16_t cp) const;
  std::int32_t GetCPIdNo(std::uint16_t port) const;
  std::uint16_t GetLogCpNo(std::uint16_t port, WHICH_IMAGE which) const;
  std::uint16_t GetCurLogCpNo(std::uint16_t port, std::uint16_t panelId, std::uint16_t model) const {
    return GetCurLogCpNo(port, panelId, 0, model);
  }
  std::uint16_t GetCurLogCpNo(std::uint16_t port, std::uint16_t panelId, std::uint16_t n, std::uint16_t model) const;
  std::uint16_t GetLogCpNoForEslan(std::int32_t panelId) const;
  std::uint16_t GetLogCpNoForEscp(std::int32_t panelId, std::uint16_t port) const;
  bool CpOnBoard(std::uint16_t logCpNo, WHICH_IMAGE which) const;
  bool CpModel7100Set(std::uint16_t cp, WHICH_IMAGE which) const;
  bool CpModel8Set(std::uint16_t cp, WHICH_IMAGE which) const;
  bool CpModelSerial(std::uint16_t cp, WHICH_IMAGE which) const;
  void GetLogicalCpName(std::uint16_t cp, char* buf) const;
  std::uint16_t GetCurSbPortNo(std::uint16_t cp) const;
  std::uint16_t GetAltSbPortNo(std::uint16_t cp) const;
  // Set names of a panel of this board in the alternate copy; empty for another board's
  // panel, and empty with event 75 for an index out of range (no event for sequences).
  void GetAltInputSetName(std::uint16_t cp, char* buf) const { AltSetName(cp, &CP_SPEC_ELE::inputSet, buf, true); }
  void GetAltOutputSetName(std::uint16_t cp, char* buf) const { AltSetName(cp, &CP_SPEC_ELE::outputSet, buf, true); }
  void GetAltLevelSetName(std::uint16_t cp, char* buf) const { AltSetName(cp, &CP_SPEC_ELE::levelSet, buf, true); }
  void GetAltOverrideSetName(std::uint16_t cp, char* buf) const { AltSetName(cp, &CP_SPEC_ELE::overSet, buf, true); }
  void GetAltSequenceSetName(std::uint16_t cp, char* buf) const { AltSetName(cp, &CP_SPEC_ELE::seqSet, buf, false); }
  std::uint16_t SearchForMainPanel(const char* name, WHICH_IMAGE which) const;

  // Sequences and overrides (current copy).
  std::uint16_t GetNoOfSequences(std::uint16_t cp) const;
  void GetSequenceName(std::uint16_t cp, std::uint16_t seq, char* buf) const;
  std::uint16_t GetNoSeqTakes(std::uint16_t cp, std::uint16_t seq) const;
  std::uint16_t GetSeqSource(std::uint16_t cp, std::uint16_t seq, std::uint16_t take) const;
  std::uint16_t GetSeqDest(std::uint16_t cp, std::uint16_t seq, std::uint16_t take) const;
  bool CheckSeqLevel(std::uint16_t cp, std::uint16_t seq, std::uint16_t take, std::uint16_t level) const;
  std::uint32_t GetSequenceCrc(std::uint16_t cp) const;
  std::uint16_t GetNoOfOverrides(std::uint16_t cp) const;
  int GetOverrideNames(std::uint16_t cp, std::uint16_t ovr, char* buf) const;
  std::uint16_t GetOverrideSource(std::uint16_t cp, std::uint16_t ovr) const;
  bool CheckOverrideLevel(std::uint16_t cp, std::uint16_t ovr, std::uint16_t level) const;
  std::uint32_t GetOverrideCrc(std::uint16_t cp) const;

  // Gang tables.
  void SetMainPanel(std::uint16_t cp, std::uint16_t mainCp, WHICH_IMAGE which);
  std::uint16_t GetMainPanel(std::uint16_t cp, WHICH_IMAGE which) const;
  void SetPanelGangType(std::uint16_t cp, GANG_TYPE type, WHICH_IMAGE which);
  void GetPanelGangType(std::uint16_t cp, GANG_TYPE& type) const;
  void GangShow() const;

  // The most recently built image, for the shell.
  static SwitcherCpSpecImage* thisInstance;

 private:
  // The panel's element, or an all-zero one for a panel number beyond the table.
  static const CP_SPEC_ELE& Entry(const CpSpecCopy& copy, std::uint16_t cp) {
    static const CP_SPEC_ELE kNoPanel{};
    return cp < copy.count && copy.entries ? copy.entries[cp] : kNoPanel;
  }

  bool Local(const CP_SPEC_ELE& e) const;
  bool LocalAlt(const CP_SPEC_ELE& e) const;
  void AltSetName(std::uint16_t cp, char (CP_SPEC_ELE::*field)[8], char* buf, bool event) const;
  const std::uint8_t* Sequence(std::uint16_t cp, std::uint16_t seq) const;
  const std::uint8_t* Override(std::uint16_t cp, std::uint16_t ovr) const;
  bool LongSequences() const { return boardType_ == 'W' || boardType_ == 'Z'; }

  CP_SPEC_ELE defaultPanel_{};
  std::uint8_t boardType_ = 0;
};

int gangShow();

}  // namespace rc
