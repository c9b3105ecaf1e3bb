#include "RouterControl/config/images/switcher/switcherInputImage.h"

#include <cstring>

#include "RouterControl/config/images/engine/crc32.h"

namespace rc {

const char safeInputName[] = "SAFE    ";

SwitcherInputImage::SwitcherInputImage()
    : ConfigImage({.className = "SwitcherInputImage", .longBanner = true, .blankBeforeCurrent = false}) {
  std::memcpy(default_.name, "Default ", 8);
  std::memcpy(default_.reserved, "Def", 4);
  for (auto& e : default_.level) {
    e = {0xFFFF, ' ', 0};
  }
  current_->valid = true;
  current_->count = 1;
  current_->list = &default_;
}

int SwitcherInputImage::Restore(Buffer buffer, bool verbose) {
  unsigned long count = 0;
  auto* list = reinterpret_cast<SW_INPUT_ELE*>(FindList(buffer, "sw_input", sizeof(SW_INPUT_ELE), count, verbose));
  if (list == nullptr) {
    return -1;
  }
  SwitcherInputCopy& alt = *alternate_;
  alt.list = list;
  alt.count = count;
  alt.crc = GetBufCrc32(list, static_cast<std::uint32_t>(count * sizeof(SW_INPUT_ELE)));
  for (unsigned long i = 0; i < count; ++i) {
    for (auto& e : list[i].level) {
      BigToHost16(e.value);
    }
  }
  alt.reverse.Build(
      count, [list](unsigned long i, std::uint16_t level) { return list[i].level[level].value; },
      [list](unsigned long i, std::uint16_t level) { return list[i].level[level].type != 'G'; });
  alt.valid = true;
  return 0;
}

void SwitcherInputImage::GetLogicalInputName(std::uint16_t logicalInput, char* buf) const {
  if (logicalInput >= current_->count) {
    BadRequest("lInp out of range");
    buf[0] = '\0';
    return;
  }
  CopyName8(buf, current_->list[logicalInput].name);
}

std::uint16_t SwitcherInputImage::FindPhysicalInput(std::uint16_t level, std::uint16_t value,
                                                    std::uint16_t otherwise) const {
  for (unsigned long j = 0; j < current_->count; ++j) {
    const SW_INPUT_ENTRY& other = current_->list[j].level[level];
    if (other.type == 'P' && other.value == value) {
      return static_cast<std::uint16_t>(j);
    }
  }
  return otherwise;
}

std::uint16_t SwitcherInputImage::GetQLSafeInput() const {
  for (unsigned long i = 0; i < current_->count; ++i) {
    if (std::memcmp(current_->list[i].name, safeInputName, 8) == 0) {
      return static_cast<std::uint16_t>(i);
    }
  }
  return 0;
}

void SwitcherInputImage::ListShow(WHICH_IMAGE which, int level) {
  const SwitcherInputCopy& set = Chosen(which);
  const std::uint16_t levels = set.reverse.LevelCount();
  rtos::shellPrintf(" Level count: %u\n Max physical input: %u\n", levels, set.reverse.TableSize());
  rtos::shellPrintf(" linp name     ");
  for (std::uint16_t l = 0; l < levels; ++l) rtos::shellPrintf("lvl%02d ", l);
  rtos::shellPrintf("\n ---- -------- ");
  for (std::uint16_t l = 0; l < levels; ++l) rtos::shellPrintf("----- ");
  rtos::shellPrintf("\n");
  for (unsigned long i = 0; i < set.count; ++i) {
    char name[9];
    CopyName8(name, set.list[i].name);
    rtos::shellPrintf(" %4u %8s ", static_cast<unsigned>(i), name);
    for (std::uint16_t l = 0; l < levels; ++l) {
      const SW_INPUT_ENTRY& e = set.list[i].level[l];
      if (e.value == 0xFFFF) {
        rtos::shellPrintf("      ");
      } else {
        rtos::shellPrintf("%4u%c ", e.value, e.type);
      }
    }
    rtos::shellPrintf("\n");
  }
  if (level == 0) {
    return;
  }
  set.reverse.Show(" pinp ");
}

}  // namespace rc
