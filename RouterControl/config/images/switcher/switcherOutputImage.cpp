#include "RouterControl/config/images/switcher/switcherOutputImage.h"

#include <cstring>

#include "RouterControl/config/images/engine/crc32.h"

namespace rc {

int exclusionsDebug1 = 0;

SwitcherOutputImage::SwitcherOutputImage()
    : ConfigImage({.className = "SwitcherOutputImage", .longBanner = true, .blankBeforeCurrent = false}) {
  std::memcpy(default_.name, "Default ", 8);
  std::memcpy(default_.reserved, "Def", 4);
  default_.securityBoard = 0xFFFF;
  default_.type = ' ';
  for (auto& p : default_.physical) {
    p = 0xFFFF;
  }
  current_->valid = true;
  current_->count = 1;
  current_->list = &default_;
}

int SwitcherOutputImage::Restore(Buffer buffer, bool verbose) {
  unsigned long count = 0;
  auto* list = reinterpret_cast<SW_OUTPUT_ELE*>(FindList(buffer, "sw_outpu", sizeof(SW_OUTPUT_ELE), count, verbose));
  if (list == nullptr) {
    return -1;
  }
  SwitcherOutputCopy& alt = *alternate_;
  alt.list = list;
  alt.count = count;
  alt.crc = GetBufCrc32(list, static_cast<std::uint32_t>(count * sizeof(SW_OUTPUT_ELE)));
  for (unsigned long i = 0; i < count; ++i) {
    for (auto& p : list[i].physical) {
      BigToHost16(p);
    }
    BigToHost16(list[i].securityBoard);
  }
  alt.reverse.Build(
      count, [list](unsigned long i, std::uint16_t level) { return list[i].physical[level]; },
      [](unsigned long, std::uint16_t) { return true; });
  alt.valid = true;
  exclusions_ = reinterpret_cast<EXCLUSION_ELE*>(
      CorvaneConfigList::GetList(buffer, "exclusin", sizeof(EXCLUSION_ELE), exclusionCount_, false));
  for (unsigned long i = 0; exclusions_ && i < exclusionCount_; ++i) {
    BigToHost16(exclusions_[i].input);
    BigToHost16(exclusions_[i].output);
  }
  return 0;
}

const SW_OUTPUT_ELE* SwitcherOutputImage::Output(std::uint16_t logicalOutput) const {
  if (logicalOutput >= current_->count) {
    BadRequest("lOutp out of range");
    return nullptr;
  }
  return &current_->list[logicalOutput];
}

void SwitcherOutputImage::GetLogicalOutputName(std::uint16_t logicalOutput, char* buf) const {
  const SW_OUTPUT_ELE* e = Output(logicalOutput);
  if (e == nullptr) {
    buf[0] = '\0';
    return;
  }
  CopyName8(buf, e->name);
}

std::uint16_t SwitcherOutputImage::GetSecurityBoardNo(std::uint16_t logicalOutput) const {
  const SW_OUTPUT_ELE* e = Output(logicalOutput);
  return e ? e->securityBoard : 0xFFFF;
}

char SwitcherOutputImage::GetBoardType(std::uint16_t logicalOutput) const {
  const SW_OUTPUT_ELE* e = Output(logicalOutput);
  return e ? e->type : '?';
}

std::uint16_t SwitcherOutputImage::BinarySearch(const EXCLUSION_ELE* list, std::uint16_t count,
                                                std::uint16_t output) {
  int low = 0;
  int high = static_cast<int>(count) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (output < list[middle].output) {
      high = middle - 1;
    } else if (output > list[middle].output) {
      low = middle + 1;
    } else {
      int at = middle;
      while (at > 0 && list[at - 1].output == output) {
        --at;
      }
      return static_cast<std::uint16_t>(at);
    }
  }
  return 0xFFFF;
}

void SwitcherOutputImage::ListShow(WHICH_IMAGE which, int level) {
  const SwitcherOutputCopy& set = Chosen(which);
  const std::uint16_t levels = set.reverse.LevelCount();
  rtos::shellPrintf(" Level count: %u\n Max physical output: %u\n", levels, set.reverse.TableSize());
  rtos::shellPrintf(" lout name     T pw ");
  for (std::uint16_t l = 0; l < levels; ++l) rtos::shellPrintf(" l%02d ", l);
  rtos::shellPrintf("\n ---- -------- - -- ");
  for (std::uint16_t l = 0; l < levels; ++l) rtos::shellPrintf("---- ");
  rtos::shellPrintf("\n");
  for (unsigned long i = 0; i < set.count; ++i) {
    const SW_OUTPUT_ELE& e = set.list[i];
    char name[9];
    CopyName8(name, e.name);
    rtos::shellPrintf(" %4u %8s %c %2d ", static_cast<unsigned>(i), name, e.type, e.passwordLevel);
    for (std::uint16_t l = 0; l < levels; ++l) {
      if (e.physical[l] == 0xFFFF) {
        rtos::shellPrintf("     ");
      } else {
        rtos::shellPrintf("%4u ", e.physical[l]);
      }
    }
    rtos::shellPrintf("\n");
  }
  if (level != 0) {
    set.reverse.Show(" pout ");
  }
  rtos::shellPrintf("\nExclusion ptr %p", static_cast<const void*>(exclusions_));
  rtos::shellPrintf("\nExclusion size %lu\n", exclusionCount_);
}

}  // namespace rc
