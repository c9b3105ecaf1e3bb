#pragma once
// The logical outputs (destinations): list "sw_outpu", one 208-byte entry per logical
// output (name, security board, type letter, password level, and per level 0..95 the
// physical output), with the reverse lookup per level; and the exclusion list
// "exclusin" of input/output pairs that must not be switched together, sorted by output.

#include <cstdint>
#include <span>

#include "RouterControl/config/images/engine/configImage.h"
#include "RouterControl/config/images/switcher/reverseTable.h"

namespace rc {

struct SW_OUTPUT_ELE {
  char name[8];
  char reserved[4];
  std::uint16_t securityBoard;
  char type;
  std::uint8_t passwordLevel;
  std::uint16_t physical[96];
};
static_assert(sizeof(SW_OUTPUT_ELE) == 208);

struct EXCLUSION_ELE {
  std::uint16_t input;
  std::uint16_t output;
};

struct SwitcherOutputCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  SW_OUTPUT_ELE* list = nullptr;
  ReverseTable reverse;
};

// Shell switch, 0 at start: non-zero traces every exclusion check of a take.
extern int exclusionsDebug1;

class SwitcherOutputImage : public ConfigImage<SwitcherOutputCopy> {
 public:
  SwitcherOutputImage();

  const char* GetImageName() const override { return "SwitcherOutput"; }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  std::uint16_t GetPhysicalOutput(std::uint16_t logicalOutput, std::uint16_t level) const {
    return logicalOutput < current_->count && level < ReverseTable::kLevels
               ? current_->list[logicalOutput].physical[level]
               : 0xFFFF;
  }
  std::uint16_t GetLogicalOutput(std::uint16_t physicalOutput, std::uint16_t level) const {
    return current_->reverse.Lookup(physicalOutput, level);
  }
  unsigned long GetLogicalOutputCount() const { return current_->count; }
  void GetLogicalOutputName(std::uint16_t logicalOutput, char* buf) const;
  std::uint16_t GetSecurityBoardNo(std::uint16_t logicalOutput) const;
  char GetBoardType(std::uint16_t logicalOutput) const;
  // Inline: every take asks it of each output it switches. An output out of range goes to
  // Output, which reports it, and has level 0.
  std::uint8_t GetPasswordLevel(std::uint16_t logicalOutput) const {
    const SW_OUTPUT_ELE* e = logicalOutput < current_->count ? &current_->list[logicalOutput] : Output(logicalOutput);
    return e != nullptr ? e->passwordLevel : 0;
  }
  // The exclusion pairs of the set, sorted by output (empty when the set has none).
  std::span<const EXCLUSION_ELE> GetExclusions() const {
    return exclusions_ == nullptr ? std::span<const EXCLUSION_ELE>{} : std::span{exclusions_, exclusionCount_};
  }

  // The first of `count` pairs of the sorted `list` that names the output, 0xFFFF when none.
  static std::uint16_t BinarySearch(const EXCLUSION_ELE* list, std::uint16_t count, std::uint16_t output);

 private:
  const SW_OUTPUT_ELE* Output(std::uint16_t logicalOutput) const;

  SW_OUTPUT_ELE default_{};
  EXCLUSION_ELE* exclusions_ = nullptr;
  unsigned long exclusionCount_ = 0;
};

}  // namespace rc
