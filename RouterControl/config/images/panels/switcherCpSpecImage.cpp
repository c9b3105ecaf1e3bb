#include "RouterControl/config/images/panels/switcherCpSpecImage.h"

#include <cstring>

#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

constexpr std::size_t kShortSequence = 410, kLongSequence = 1610, kOverride = 24;

std::uint16_t SwitcherCpSpecImageBig16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

bool LevelInMask(const std::uint8_t* mask, std::uint16_t level) { return (mask[level / 8] >> (level % 8)) & 1; }

bool ModelIn(std::uint16_t model, std::initializer_list<std::uint16_t> models) {
  for (auto m : models) {
    if (m == model) return true;
  }
  return false;
}

}  // namespace

SwitcherCpSpecImage* SwitcherCpSpecImage::thisInstance = nullptr;

SwitcherCpSpecImage::SwitcherCpSpecImage() : ConfigImage({"SwitcherCpSpecImage"}) {
  defaultPanel_.logCpNo = kNone;
  std::memcpy(defaultPanel_.name, "Default ", 8);
  defaultPanel_.boardNo = defaultPanel_.portNo = defaultPanel_.modelNo = defaultPanel_.expModelNo = kNone;
  defaultPanel_.mode = ' ';
  current_->valid = true;
  current_->count = 1;
  current_->entries = &defaultPanel_;
  thisInstance = this;
}

SwitcherCpSpecImage::~SwitcherCpSpecImage() {
  if (thisInstance == this) thisInstance = nullptr;
}

bool SwitcherCpSpecImage::Local(const CP_SPEC_ELE& e) const { return e.boardNo == GetMyEquivalentBoardNumber(); }
bool SwitcherCpSpecImage::LocalAlt(const CP_SPEC_ELE& e) const {
  return e.boardNo == GetRestoreEquivalentBoardNumber();
}

int SwitcherCpSpecImage::Restore(Buffer buffer, bool verbose) {
  boardType_ = GetRestoreBoardType();
  unsigned long count = 0;
  auto* list = FindList(buffer, "cp_spec0", sizeof(CP_SPEC_ELE), count, verbose);
  if (list == nullptr) return -1;
  // A list that is not a whole number of panels is refused as a whole.
  unsigned long bytes = 0;
  CorvaneConfigList::GetList(buffer, "cp_spec0", 1, bytes, false);
  if (bytes % sizeof(CP_SPEC_ELE) != 0) {
    if (verbose) rtos::shellPrintf("  \"cp_spec0\" is %lu bytes, not a whole number of panels\n", bytes);
    BadRequest("cp_spec0 is not a whole number of panels");
    return -1;
  }
  CpSpecCopy& alt = *alternate_;
  alt.crc = GetBufCrc32(list, static_cast<std::uint32_t>(count * sizeof(CP_SPEC_ELE)));
  alt.count = count;
  alt.entries = reinterpret_cast<CP_SPEC_ELE*>(list);
  alt.sequences.assign(count, {});
  alt.overrides.assign(count, {});
  alt.localPanel.assign(count, kNone);
  alt.mainPanel.assign(count, kNone);
  alt.gangType.assign(count, GANG_NONE);
  alt.gangOffset.assign(count, 0);
  alt.localCount = 0;
  for (unsigned long i = 0; i < count; ++i) {
    CP_SPEC_ELE& e = alt.entries[i];
    BigToHost16(e.logCpNo);
    BigToHost16(e.boardNo);
    BigToHost16(e.portNo);
    auto* id = reinterpret_cast<std::uint8_t*>(&e.cpId);
    e.cpId = static_cast<std::int32_t>(static_cast<std::uint32_t>(id[0]) << 24 | id[1] << 16 | id[2] << 8 | id[3]);
    BigToHost16(e.modelNo);
    BigToHost16(e.expModelNo);
    char name[9];
    unsigned long n = 0;
    CopyName8(name, e.seqSet);
    const std::size_t seqSize = LongSequences() ? kLongSequence : kShortSequence;
    if (const std::uint8_t* seq = CorvaneConfigList::GetList(buffer, name, seqSize, n, false)) {
      auto& r = alt.sequences[i];
      (LongSequences() ? r.longList : r.shortList) = seq;
      r.count = static_cast<std::uint16_t>(n);
      r.crc = GetBufCrc32(seq, static_cast<std::uint32_t>(n * seqSize));
    }
    CopyName8(name, e.overSet);
    if (const std::uint8_t* ovr = CorvaneConfigList::GetList(buffer, name, kOverride, n, false)) {
      alt.overrides[i] = {static_cast<std::uint16_t>(n), ovr, GetBufCrc32(ovr, static_cast<std::uint32_t>(n * kOverride))};
    }
    if (LocalAlt(e)) alt.localPanel[i] = alt.localCount++;
  }
  alt.valid = true;
  return 0;
}

void SwitcherCpSpecImage::Swap() {
  if (!alternate_->valid) {
    InvalidSwap();
    return;
  }
  ConfigImage::Swap();
  if (ImageHasChanged()) return;
  const CpSpecCopy& now = *current_;
  const CpSpecCopy& old = *alternate_;
  for (unsigned long i = 0; i < now.count && i < now.sequences.size() && i < old.sequences.size(); ++i) {
    if (now.sequences[i].crc != old.sequences[i].crc || now.overrides[i].crc != old.overrides[i].crc) {
      SetChanged(true);
      return;
    }
  }
}

std::uint16_t SwitcherCpSpecImage::GetLocalPanelNumber(std::uint16_t cp) const {
  return cp < current_->localPanel.size() ? current_->localPanel[cp] : kNone;
}

std::int32_t SwitcherCpSpecImage::GetLogCPIdNo(std::uint16_t cp) const {
  return cp < current_->count && Local(current_->entries[cp]) ? current_->entries[cp].cpId : 0;
}

std::int32_t SwitcherCpSpecImage::GetCPIdNo(std::uint16_t port) const {
  for (unsigned long i = 0; i < current_->count; ++i) {
    const auto& e = current_->entries[i];
    if (Local(e) && e.portNo == port) return e.cpId;
  }
  return 0;
}

std::uint16_t SwitcherCpSpecImage::GetLogCpNo(std::uint16_t port, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  for (unsigned long i = 0; i < set.count; ++i) {
    const auto& e = set.entries[i];
    if ((which == CURRENT_IMAGE ? Local(e) : LocalAlt(e)) && e.portNo == port) return e.logCpNo;
  }
  return kNone;
}

std::uint16_t SwitcherCpSpecImage::GetCurLogCpNo(std::uint16_t port, std::uint16_t panelId, std::uint16_t n,
                                                 std::uint16_t model) const {
  for (unsigned long i = 0; i < current_->count; ++i) {
    const auto& e = current_->entries[i];
    if (Local(e) && (port == kNone || e.portNo == port) && (panelId == kNone || e.cpId == panelId) &&
        e.modelNo == model && n-- == 0) {
      return e.logCpNo;
    }
  }
  return kNone;
}

std::uint16_t SwitcherCpSpecImage::GetLogCpNoForEslan(std::int32_t panelId) const {
  for (unsigned long i = 0; i < current_->count; ++i) {
    const auto& e = current_->entries[i];
    if (Local(e) && ModelIn(e.modelNo, {0xEEEF, 0xEEEB, 0xEEEA, 0xEEE7}) && e.cpId == panelId) return e.logCpNo;
  }
  return kNone;
}

std::uint16_t SwitcherCpSpecImage::GetLogCpNoForEscp(std::int32_t panelId, std::uint16_t port) const {
  for (unsigned long i = 0; i < current_->count; ++i) {
    const auto& e = current_->entries[i];
    if (Local(e) && e.portNo == port && ModelIn(e.modelNo, {0xEEEE, 0xEEE8}) && e.cpId == panelId) return e.logCpNo;
  }
  return kNone;
}

bool SwitcherCpSpecImage::CpOnBoard(std::uint16_t logCpNo, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  for (unsigned long i = 0; i < set.count; ++i) {
    const auto& e = set.entries[i];
    if (e.logCpNo == logCpNo && (which == CURRENT_IMAGE ? Local(e) : LocalAlt(e))) return true;
  }
  return false;
}

bool SwitcherCpSpecImage::CpModel7100Set(std::uint16_t cp, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return cp < set.count && (which == CURRENT_IMAGE ? Local(set.entries[cp]) : LocalAlt(set.entries[cp])) &&
         ModelIn(set.entries[cp].modelNo, {0xEEEA, 0xEEE7, 0xEEE8});
}

bool SwitcherCpSpecImage::CpModel8Set(std::uint16_t cp, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return cp < set.count && (which == CURRENT_IMAGE ? Local(set.entries[cp]) : LocalAlt(set.entries[cp])) &&
         set.entries[cp].modelNo == 0x7016;
}

bool SwitcherCpSpecImage::CpModelSerial(std::uint16_t cp, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return cp < set.count && (which == CURRENT_IMAGE ? Local(set.entries[cp]) : LocalAlt(set.entries[cp])) &&
         ModelIn(set.entries[cp].modelNo, {0xEEEE, 0xEEEF, 0xEEE9, 0xEEEC, 0xEEEB});
}

void SwitcherCpSpecImage::GetLogicalCpName(std::uint16_t cp, char* buf) const {
  static constexpr struct {
    std::uint16_t number;
    const char* name;
  } pseudo[] = {{0x1FFF, "Path Cp "}, {0xF400, "SWES Cp "}, {0xF600, "ASCII Cp"}, {0xFC00, "RemoteCp"}};
  for (const auto& p : pseudo) {
    if (p.number == cp) {
      std::strcpy(buf, p.name);
      return;
    }
  }
  if (cp < current_->count) {
    CopyName8(buf, current_->entries[cp].name);
  } else {
    buf[0] = '\0';
  }
}

std::uint16_t SwitcherCpSpecImage::GetCurSbPortNo(std::uint16_t cp) const {
  if (cp < current_->count) return current_->entries[cp].portNo;
  BadRequest("cpNo out of range");
  return kNone;
}

std::uint16_t SwitcherCpSpecImage::GetAltSbPortNo(std::uint16_t cp) const {
  if (cp < alternate_->count) return alternate_->entries[cp].portNo;
  BadRequest("cpNo out of range");
  return kNone;
}

void SwitcherCpSpecImage::AltSetName(std::uint16_t cp, char (CP_SPEC_ELE::*field)[8], char* buf, bool event) const {
  buf[0] = '\0';
  if (cp >= alternate_->count) {
    if (event) BadRequest("cpNo out of range");
    return;
  }
  const CP_SPEC_ELE& e = alternate_->entries[cp];
  if (LocalAlt(e)) CopyName8(buf, &(e.*field)[0]);
}

std::uint16_t SwitcherCpSpecImage::SearchForMainPanel(const char* name, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  for (unsigned long i = 0; i < set.count; ++i) {
    const auto& e = set.entries[i];
    if ((which == CURRENT_IMAGE ? Local(e) : LocalAlt(e)) && std::memcmp(e.name, name, 8) == 0) {
      return static_cast<std::uint16_t>(i);
    }
  }
  return kNone;
}

const std::uint8_t* SwitcherCpSpecImage::Sequence(std::uint16_t cp, std::uint16_t seq) const {
  if (cp >= current_->sequences.size()) return nullptr;
  const auto& r = current_->sequences[cp];
  if (seq >= r.count) return nullptr;
  return r.longList ? r.longList + seq * kLongSequence : r.shortList + seq * kShortSequence;
}

const std::uint8_t* SwitcherCpSpecImage::Override(std::uint16_t cp, std::uint16_t ovr) const {
  if (cp >= current_->overrides.size() || ovr >= current_->overrides[cp].count) return nullptr;
  return current_->overrides[cp].list + ovr * kOverride;
}

std::uint16_t SwitcherCpSpecImage::GetNoOfSequences(std::uint16_t cp) const {
  return cp < current_->sequences.size() ? current_->sequences[cp].count : 0;
}

void SwitcherCpSpecImage::GetSequenceName(std::uint16_t cp, std::uint16_t seq, char* buf) const {
  const std::uint8_t* s = Sequence(cp, seq);
  s ? CopyName8(buf, reinterpret_cast<const char*>(s)) : void(buf[0] = '\0');
}

std::uint16_t SwitcherCpSpecImage::GetNoSeqTakes(std::uint16_t cp, std::uint16_t seq) const {
  const std::uint8_t* s = Sequence(cp, seq);
  return s ? SwitcherCpSpecImageBig16(s + 8) : 0;
}

std::uint16_t SwitcherCpSpecImage::GetSeqSource(std::uint16_t cp, std::uint16_t seq, std::uint16_t take) const {
  const std::uint8_t* s = Sequence(cp, seq);
  return s ? SwitcherCpSpecImageBig16(s + 10 + 2 * take) : kNone;
}

std::uint16_t SwitcherCpSpecImage::GetSeqDest(std::uint16_t cp, std::uint16_t seq, std::uint16_t take) const {
  const std::uint8_t* s = Sequence(cp, seq);
  if (!s) return kNone;
  const bool isLong = current_->sequences[cp].longList != nullptr;
  return SwitcherCpSpecImageBig16(s + (isLong ? 210 : 60) + 2 * take);
}

bool SwitcherCpSpecImage::CheckSeqLevel(std::uint16_t cp, std::uint16_t seq, std::uint16_t take,
                                        std::uint16_t level) const {
  const std::uint8_t* s = Sequence(cp, seq);
  if (!s) return true;
  if (level >= 96) return false;
  const bool isLong = current_->sequences[cp].longList != nullptr;
  return LevelInMask(s + (isLong ? 410 : 110) + 12 * take, level);
}

std::uint32_t SwitcherCpSpecImage::GetSequenceCrc(std::uint16_t cp) const {
  return cp < current_->sequences.size() ? current_->sequences[cp].crc : 0;
}

std::uint16_t SwitcherCpSpecImage::GetNoOfOverrides(std::uint16_t cp) const {
  return cp < current_->overrides.size() ? current_->overrides[cp].count : 0;
}

int SwitcherCpSpecImage::GetOverrideNames(std::uint16_t cp, std::uint16_t ovr, char* buf) const {
  if (!Override(cp, ovr)) return -1;
  const auto& r = current_->overrides[cp];
  for (std::uint16_t i = 0; i < r.count; ++i) std::memcpy(buf + 8 * i, r.list + i * kOverride, 8);
  return 0;
}

std::uint16_t SwitcherCpSpecImage::GetOverrideSource(std::uint16_t cp, std::uint16_t ovr) const {
  const std::uint8_t* o = Override(cp, ovr);
  return o ? SwitcherCpSpecImageBig16(o + 8) : kNone;
}

bool SwitcherCpSpecImage::CheckOverrideLevel(std::uint16_t cp, std::uint16_t ovr, std::uint16_t level) const {
  const std::uint8_t* o = Override(cp, ovr);
  if (!o) return true;
  return level < 96 && LevelInMask(o + 10, level);
}

std::uint32_t SwitcherCpSpecImage::GetOverrideCrc(std::uint16_t cp) const {
  return cp < current_->overrides.size() ? current_->overrides[cp].crc : 0;
}

void SwitcherCpSpecImage::SetMainPanel(std::uint16_t cp, std::uint16_t mainCp, WHICH_IMAGE which) {
  CpSpecCopy& set = which == CURRENT_IMAGE ? *current_ : *alternate_;
  if (cp < set.mainPanel.size()) set.mainPanel[cp] = mainCp;
  if (mainCp < set.gangType.size()) set.gangType[mainCp] = GANG_MAIN;
}

std::uint16_t SwitcherCpSpecImage::GetMainPanel(std::uint16_t cp, WHICH_IMAGE which) const {
  const auto& set = Chosen(which);
  return cp < set.mainPanel.size() ? set.mainPanel[cp] : kNone;
}

void SwitcherCpSpecImage::SetPanelGangType(std::uint16_t cp, GANG_TYPE type, WHICH_IMAGE which) {
  CpSpecCopy& set = which == CURRENT_IMAGE ? *current_ : *alternate_;
  if (cp < set.gangType.size()) set.gangType[cp] = type;
}

void SwitcherCpSpecImage::GetPanelGangType(std::uint16_t cp, GANG_TYPE& type) const {
  type = cp < current_->gangType.size() ? static_cast<GANG_TYPE>(current_->gangType[cp]) : GANG_NONE;
}

void SwitcherCpSpecImage::GangShow() const {
  rtos::shellPrintf("\nGangShow() ----------------------\n");
  for (unsigned long i = 0; i < current_->mainPanel.size(); ++i) {
    rtos::shellPrintf("\nCp %lu", i);
    rtos::shellPrintf("     main panel = %d", current_->mainPanel[i]);
    rtos::shellPrintf("     gang type =  %d", static_cast<int>(current_->gangType[i]));
    rtos::shellPrintf("     gangOffset = %d", current_->gangOffset[i]);
  }
  rtos::shellPrintf("\n");
}

void SwitcherCpSpecImage::ListShow(WHICH_IMAGE which, int level) {
  const auto& set = Chosen(which);
  rtos::shellPrintf("    Cp Count: %lu\n", set.count);
  rtos::shellPrintf("    sequenceLists = %p\n", static_cast<const void*>(set.sequences.data()));
  for (unsigned long i = 0; i < set.count; ++i) {
    const CP_SPEC_ELE& e = set.entries[i];
    if (level == 0 && !(which == CURRENT_IMAGE ? Local(e) : LocalAlt(e))) continue;
    char t[9];
    rtos::shellPrintf("%d: -----------\n", static_cast<int>(i));
    rtos::shellPrintf(" log cp no: %d\n", e.logCpNo);
    CopyName8(t, e.name), rtos::shellPrintf("      name: %s\n", t);
    rtos::shellPrintf("  board no: %d\n", e.boardNo);
    rtos::shellPrintf("   port no: %d\n", e.portNo);
    rtos::shellPrintf("     cp id: %ld\n", static_cast<long>(e.cpId));
    rtos::shellPrintf("  model no: %04X\n", e.modelNo);
    rtos::shellPrintf("exp mdl no: %04X\n", e.expModelNo);
    rtos::shellPrintf("   pwd lvl: %d\n", e.passwordLevel);
    rtos::shellPrintf("      mode: %c\n", e.mode);
    CopyName8(t, e.inputSet), rtos::shellPrintf(" input set: %s\n", t);
    CopyName8(t, e.outputSet), rtos::shellPrintf("output set: %s\n", t);
    CopyName8(t, e.levelSet), rtos::shellPrintf(" level set: %s\n", t);
    CopyName8(t, e.seqSet), rtos::shellPrintf("   seq set: %s\n", t);
    if (i < set.sequences.size() && (set.sequences[i].shortList || set.sequences[i].longList)) {
      rtos::shellPrintf(" no of seq: %d\n", set.sequences[i].count);
      rtos::shellPrintf(" seq crc  : %u\n", set.sequences[i].crc);
      if (level) {
        const void* p = set.sequences[i].longList ? set.sequences[i].longList : set.sequences[i].shortList;
        rtos::shellPrintf(" slist ptr: %p\n", p);
      }
    }
    CopyName8(t, e.overSet), rtos::shellPrintf("  over set: %s\n", t);
    if (i < set.overrides.size() && set.overrides[i].list) {
      rtos::shellPrintf(" no of ovr: %d\n", set.overrides[i].count);
      rtos::shellPrintf(" ovr crc  : %u\n", set.overrides[i].crc);
      if (level) rtos::shellPrintf("olist = %p\n", static_cast<const void*>(set.overrides[i].list));
    }
    CopyName8(t, e.outputName), rtos::shellPrintf(" outp name: %s\n", t);
    rtos::shellPrintf("main panel: %d\n", i < set.mainPanel.size() ? set.mainPanel[i] : kNone);
    rtos::shellPrintf(" gang type: %d\n", i < set.gangType.size() ? static_cast<int>(set.gangType[i]) : 0);
    rtos::shellPrintf("gang offst: %d\n", i < set.gangOffset.size() ? set.gangOffset[i] : 0);
  }
}

int gangShow() {
  if (SwitcherCpSpecImage::thisInstance) SwitcherCpSpecImage::thisInstance->GangShow();
  return 0;
}

}  // namespace rc
