#include "RouterControl/config/images/panels/cpLevelSetImage.h"

#include <cstring>

#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

int switchFlagDebug1 = 0;
int breakawayDebug1 = 0;

namespace {

// The name with its trailing blanks removed.
std::string Trimmed(const char* name) {
  std::string s(name);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

CpLevelSetImage::CpLevelSetImage(SwitcherCpSpecImage* spec, SwitcherDescriptionImage* description,
                                 SerialProtocolImage* protocols)
    : ConfigImage({"CpLevelSetImage", true, false, "      Valid: %s\n", "        CRC: %u\n"}),
      spec_(spec),
      description_(description),
      protocols_(protocols) {
  current_->valid = true;
}

int CpLevelSetImage::Restore(Buffer buffer, bool verbose) {
  if (!SourcesValid(*this, *spec_, *description_, verbose)) {
    return -1;
  }
  const unsigned long count = spec_->GetAltCpCount();
  std::vector<CpLevelSetRecord> records(count);
  if (verbose) rtos::shellPrintf("  %2ld level sets\n", static_cast<long>(count));
  for (unsigned long i = 0; i < count; ++i) {
    CpLevelSetRecord& r = records[i];
    spec_->GetAltLevelSetName(static_cast<std::uint16_t>(i), r.name);
    if (r.name[0] == '\0' || r.name[0] == ' ') {
      if (verbose) rtos::shellPrintf("  %2d empty\n", static_cast<int>(i));
      r.name[0] = '\0';
      continue;
    }
    if (verbose) rtos::shellPrintf("  %2d \"%s\"\n", static_cast<int>(i), r.name);
    unsigned long bytes = 0;
    std::uint8_t* list = CorvaneConfigList::GetList(buffer, r.name, 1, bytes, false);
    if (list == nullptr) {
      MissingList(r.name);
      return -1;
    }
    const std::string flagName = Trimmed(r.name) + ".flg";
    r.flags = CorvaneConfigList::GetList(buffer, flagName.c_str(), 4, r.flagCount, false);
    if (!r.flags) r.flagCount = 0;
    bool shared = false;
    for (unsigned long k = 0; k < i && !shared; ++k) {
      if (records[k].levels.list == list) {
        const auto flags = r.flags;
        const auto flagCount = r.flagCount;
        r = records[k];
        r.flags = flags, r.flagCount = flagCount;
        r.duplicate = shared = true;
      }
    }
    if (shared) continue;
    r.crc = GetBufCrc32(list, static_cast<std::uint32_t>(bytes));
    r.levels = LevelSetList::Read(list, bytes, description_->GetAltMaxLevelCount() + 1);
  }
  alternate_->records = std::move(records);
  alternate_->crc = spec_->GetAltCrc();
  alternate_->valid = true;
  return 0;
}

void CpLevelSetImage::Swap() {
  if (!alternate_->valid) {
    InvalidSwap();
    return;
  }
  ConfigImage::Swap();
  if (ImageHasChanged()) return;
  const auto& now = current_->records;
  const auto& old = alternate_->records;
  for (std::size_t i = 0; i < now.size() && i < old.size(); ++i) {
    if (now[i].levels.list && old[i].levels.list && now[i].crc != old[i].crc) {
      SetChanged(true);
      return;
    }
  }
}

unsigned long CpLevelSetImage::GetNumberOfLogicalLevels(std::uint16_t cp) const {
  const auto& records = current_->records;
  if (cp >= records.size()) {
    BadRequest("logCpNo out of range");
    return 0;
  }
  unsigned long count = records[cp].levels.count;
  const std::uint16_t port = spec_->GetCurSbPortNo(cp);
  if (protocols_ && port != 0xFFFF && protocols_->GetProtocolType(port, CURRENT_IMAGE) == '.' && count > 7) {
    count = 7;
  }
  return count;
}

std::uint16_t CpLevelSetImage::GetLogicalLevelFromRemoteIndex(std::uint16_t cp, std::uint16_t index) const {
  const auto& records = current_->records;
  if (cp >= records.size()) {
    logEvent(Severity::WARN, Component::CONFIG, Effects::OPERATIONS, 75, {"logCpNo out of range", 0});
    return 0xFFFF;
  }
  if (index >= records[cp].levels.count) {
    logEvent(Severity::WARN, Component::CONFIG, Effects::OPERATIONS, 75, {"idx out of range", 0});
    return 0xFFFF;
  }
  return records[cp].levels.Level(index);
}

std::uint16_t CpLevelSetImage::GetRemoteIndexFromLogicalLevel(std::uint16_t cp, std::uint16_t level) const {
  const auto& records = current_->records;
  if (cp >= records.size()) {
    logEvent(Severity::WARN, Component::CONFIG, Effects::OPERATIONS, 75, {"logCpNo out of range", 0});
    return 0xFFFF;
  }
  if (level >= records[cp].levels.indexOfLevel.size()) {
    logEvent(Severity::WARN, Component::CONFIG, Effects::OPERATIONS, 75, {"lvl out of range", 0});
    return 0xFFFF;
  }
  return records[cp].levels.IndexOf(level);
}

bool CpLevelSetImage::Flag(std::uint16_t cp, std::uint16_t index, int byte) const {
  const bool sw = byte == 1;
  if ((sw ? switchFlagDebug1 : breakawayDebug1) != 0) {
    rtos::shellPrintf(sw ? "\nCpLevelSetImage::GetSwitchFlag(0) logcp %d li %d" :
                           "\nCpLevelSetImage::GetBreakawayFlag(0) logcp %d,ll %d", cp, index);
  }
  const auto& records = current_->records;
  if (cp >= records.size()) return false;
  const CpLevelSetRecord& r = records[cp];
  if (index >= r.levels.indexOfLevel.size() || index >= r.flagCount || r.flags == nullptr) return false;
  const std::uint8_t value = r.flags[4 * index + byte];
  if ((sw ? switchFlagDebug1 : breakawayDebug1) != 0) {
    rtos::shellPrintf(sw ? " sw flag 0x%x" : "\nbw flag = 0x%x", value);
    if (value) rtos::shellPrintf(sw ? "\nswitch flag on" : "\nbreakaway flag on");
  }
  return value != 0;
}

std::uint32_t CpLevelSetImage::GetLevelSetCrc(std::uint16_t cp) const {
  return cp < current_->records.size() ? current_->records[cp].crc : 0;
}

void CpLevelSetImage::ListShow(WHICH_IMAGE which, int level) {
  if (level) {
    rtos::shellPrintf("## --- name | ## mnemonic S/L SysNo | ## lkup rlkup\n");
    rtos::shellPrintf("-- -------- | -- --------  -   ---  | --  ---   ---\n");
  } else {
    rtos::shellPrintf("## Set Name | ## mnemonic SL SF BF\n");
    rtos::shellPrintf("-- -------- | -- -------- -- -- --\n");
  }
  const auto& records = Chosen(which).records;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CpLevelSetRecord& r = records[i];
    if (!r.levels.list) {
      rtos::shellPrintf("%2d -- empty --\n", static_cast<int>(i));
      continue;
    }
    if (r.duplicate) {
      rtos::shellPrintf("%2d %8s ** duplicate  **", static_cast<int>(i), r.name);
      rtos::shellPrintf(" %0x\n", r.crc);
      continue;
    }
    rtos::shellPrintf("%2d %8s", static_cast<int>(i), r.name);
    for (unsigned long k = 0; k < r.levels.count; ++k) {
      const bool flagged = r.flags && k < r.flagCount;
      rtos::shellPrintf(" | %02d %8s %02d ", static_cast<int>(k), r.levels.Mnemonic(k).c_str(), r.levels.Level(k));
      rtos::shellPrintf("%02d ", flagged ? r.flags[4 * k + 1] : 0);
      rtos::shellPrintf("%02d\n", flagged ? r.flags[4 * k] : 0);
    }
    if (level) r.levels.ShowTables();
  }
}

}  // namespace rc
