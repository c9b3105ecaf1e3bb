#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/config/images/engine/crc32.h"

namespace rc {

SwitcherDescriptionImage::SwitcherDescriptionImage()
    : ConfigImage({.className = "SwitcherDescriptionImage",
                   .longBanner = true,
                   .blankBeforeCurrent = false,
                   .validLine = "         Valid: %s\n",
                   .crcLine = "           CRC: %u\n"}) {
  std::memcpy(default_.switcherName, "Default ", 8);
  std::memcpy(default_.levelName, "Default ", 8);
  default_.boardNo = 0xFFFF;
  default_.driverType = ' ';
  current_->valid = true;
  current_->count = 1;
  current_->list = &default_;
}

int SwitcherDescriptionImage::Restore(Buffer buffer, bool verbose) {
  unsigned long count = 0;
  auto* list = reinterpret_cast<SW_DESCR_ELE*>(FindList(buffer, "sw_descr", sizeof(SW_DESCR_ELE), count, verbose));
  if (list == nullptr) {
    return -1;
  }
  SwitcherDescriptionCopy& alt = *alternate_;
  alt.list = list;
  alt.count = count;
  alt.crc = GetBufCrc32(list, static_cast<std::uint32_t>(count * sizeof(SW_DESCR_ELE)));
  const std::uint16_t mine = GetRestoreEquivalentBoardNumber();
  std::uint16_t maxPhysical = 0;
  for (unsigned long i = 0; i < count; ++i) {
    SW_DESCR_ELE& e = list[i];
    for (auto field : {&SW_DESCR_ELE::boardNo, &SW_DESCR_ELE::physLevel, &SW_DESCR_ELE::inputs,
                       &SW_DESCR_ELE::outputs, &SW_DESCR_ELE::followLevel, &SW_DESCR_ELE::option1,
                       &SW_DESCR_ELE::option2, &SW_DESCR_ELE::qlOffTime}) {
      BigToHost16(e.*field);
    }
    maxPhysical = std::max(maxPhysical, e.physLevel);
  }
  alt.logLevelList.clear();
  alt.phyLevelList.clear();
  alt.phyToLog.assign(std::size_t{maxPhysical} + 1, 0xFFFF);
  for (unsigned long i = 0; i < count; ++i) {
    if (list[i].boardNo == mine) {
      alt.logLevelList.push_back(static_cast<std::uint16_t>(i));
      alt.phyLevelList.push_back(list[i].physLevel);
      alt.phyToLog[list[i].physLevel] = static_cast<std::uint16_t>(i);
    }
  }
  alt.valid = true;
  alt.audioModes = CorvaneConfigList::GetList(buffer, "aud_mode", 1, alt.audioCount, false);
  alt.flags = CorvaneConfigList::GetList(buffer, "sw_descr.flg", 1, alt.flagCount, false);
  return 0;
}

void SwitcherDescriptionImage::GetSwitcherName(std::uint16_t level, char* buf) const {
  if (!InRange(level)) {
    BadRequest("lvl out of range");
    buf[0] = '\0';
    return;
  }
  CopyName8(buf, current_->list[level].switcherName);
}

void SwitcherDescriptionImage::GetLevelName(std::uint16_t level, char* buf) const {
  if (!InRange(level)) {
    BadRequest("lvl out of range");
    buf[0] = '\0';
    return;
  }
  CopyName8(buf, current_->list[level].levelName);
}

std::uint16_t SwitcherDescriptionImage::GetNoOfInp(std::uint16_t level) const {
  if (!InRange(level)) {
    BadRequest("lvl out of range");
    return 0xFFFF;
  }
  return current_->list[level].inputs;
}

std::uint16_t SwitcherDescriptionImage::GetNoOfOutp(std::uint16_t level) const {
  if (level == 0xFFFF) {
    return 0;
  }
  if (!InRange(level)) {
    BadRequest("lvl out of range");
    return 0xFFFF;
  }
  return current_->list[level].outputs;
}

std::uint16_t SwitcherDescriptionImage::GetFollowLevel(std::uint16_t level) const {
  if (!InRange(level)) {
    BadRequest("lvl out of range");
    return 0xFFFF;
  }
  return current_->list[level].followLevel;
}

char SwitcherDescriptionImage::GetAudioMode(std::uint16_t level) const {
  return current_->audioModes && level < current_->audioCount && InRange(level)
             ? static_cast<char>(current_->audioModes[level])
             : ' ';
}

bool SwitcherDescriptionImage::IsPellamAudioMode(std::uint16_t level) const {
  const char mode = GetAudioMode(level);
  return mode == 'L' || mode == 'R' || mode == 'A';
}

bool SwitcherDescriptionImage::GetVFlag(std::uint16_t level) const {
  return InRange(level) && current_->list[level].vFlag == 'V';
}

bool SwitcherDescriptionImage::GetRFlag(std::uint16_t level) const {
  return InRange(level) && current_->list[level].rFlag == 'R';
}

bool SwitcherDescriptionImage::GetMFlag(std::uint16_t level) const {
  return InRange(level) && current_->list[level].mFlag == 'M';
}

bool SwitcherDescriptionImage::BinaryConfirmAll(std::uint16_t physicalLevel) const {
  const std::uint16_t level = GetLogicalLevel(physicalLevel);
  return level != 0xFFFF && GetDriverType(level) == 'c';
}

int SwitcherDescriptionImage::GetLevelList(UnsShortArray& list) const {
  list.values = current_->logLevelList;
  return 0;
}

int SwitcherDescriptionImage::GetPhysicalLevelList(UnsShortArray& list) const {
  list.values = current_->phyLevelList;
  return 0;
}

void SwitcherDescriptionImage::ShowPreamble() {
  rtos::shellPrintf("boardNumber is %d\n", GetMyBoardNumber());
  rtos::shellPrintf("equivalentBoardNumber is %d\n", GetMyEquivalentBoardNumber());
}

void SwitcherDescriptionImage::ListLine(const SwitcherDescriptionCopy& set, unsigned long i, bool detail) const {
  const SW_DESCR_ELE& e = set.list[i];
  char sw[9], lv[9];
  CopyName8(sw, e.switcherName);
  CopyName8(lv, e.levelName);
  const char flag = set.flags && i < set.flagCount ? static_cast<char>(set.flags[i]) : ' ';
  const char audio = set.audioModes && i < set.audioCount ? static_cast<char>(set.audioModes[i]) : ' ';
  if (detail) {
    const bool local = std::find(set.logLevelList.begin(), set.logLevelList.end(), i) != set.logLevelList.end();
    rtos::shellPrintf("%s %4lu %4d %8s %8s %c %c %c %4d %4d  %5d  %c %2d %2d %2d   %c  %c %2d\n", local ? "yes" : "no ",
                      i, e.physLevel, sw, lv, e.vFlag, e.rFlag, e.mFlag, e.inputs, e.outputs, e.followLevel,
                      e.driverType, e.boardNo, e.option1, e.option2, flag, audio, e.qlOffTime);
  } else {
    rtos::shellPrintf("%4d %4d %8s %8s %c %c %c %4d %4d  %5d  %c %2d %2d  %2d  %c  %c  %2d\n", static_cast<int>(i),
                      e.physLevel, sw, lv, e.vFlag, e.rFlag, e.mFlag, e.inputs, e.outputs, e.followLevel,
                      e.driverType, e.boardNo, e.option1, e.option2, flag, audio, e.qlOffTime);
  }
}

void SwitcherDescriptionImage::ListShow(WHICH_IMAGE which, int level) {
  const SwitcherDescriptionCopy& set = Chosen(which);
  const char* header = "llvl plvl sw name  lvl name V R M   in  out follow dt bn op1 op2 dr am dm\n";
  const char* dashes = "---- ---- -------- -------- - - - ---- ----  -----  - -- --  --  -- -- --\n";
  if (level == 0) {
    rtos::shellPrintf("%s%s", header, dashes);
    for (std::size_t k = 0; k < set.logLevelList.size(); ++k) {
      const std::uint16_t i = set.logLevelList[k];
      ListLine(set, i, false);
      if (set.list[i].physLevel != set.phyLevelList[k]) {
        rtos::shellPrintf("ERROR: physical level (%d) != phyLevelList (%d)\n", set.phyLevelList[k],
                          set.list[i].physLevel);
      }
    }
  } else {
    rtos::shellPrintf("me? %s    %s", header, dashes);
    for (unsigned long i = 0; i < set.count; ++i) {
      ListLine(set, i, true);
    }
  }
  rtos::shellPrintf("audio mode %p\n", static_cast<const void*>(set.audioModes));
  rtos::shellPrintf("switcher desc flags %p\n", static_cast<const void*>(set.flags));
  if (level != 0) {
    rtos::shellPrintf("Physical level fast lookup:\nplvl llvl\n---- ----\n");
    for (std::size_t p = 0; p < set.phyToLog.size(); ++p) {
      if (set.phyToLog[p] != 0xFFFF) {
        rtos::shellPrintf("%4lu %4d\n", static_cast<unsigned long>(p), set.phyToLog[p]);
      }
    }
  }
}

}  // namespace rc
