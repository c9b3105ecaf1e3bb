#pragma once
// The logical inputs (sources) of the router system: list "sw_input", one 396-byte
// entry per logical input (name, then per level 0..95 a physical input or tie-line
// value with its type letter: 'P' physical, 'I' indirect, 'G' tie-line input, 'g' tie
// line), with the reverse lookup from physical to logical input per level.

#include <cstdint>

#include "RouterControl/config/images/engine/configImage.h"
#include "RouterControl/config/images/switcher/reverseTable.h"

namespace rc {

struct SW_INPUT_ENTRY {
  std::uint16_t value;
  char type;
  char reserved;
};

struct SW_INPUT_ELE {
  char name[8];
  char reserved[4];
  SW_INPUT_ENTRY level[96];
};
static_assert(sizeof(SW_INPUT_ELE) == 396);

struct SwitcherInputCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  SW_INPUT_ELE* list = nullptr;
  ReverseTable reverse;
};

extern const char safeInputName[];

class SwitcherInputImage : public ConfigImage<SwitcherInputCopy> {
 public:
  SwitcherInputImage();

  const char* GetImageName() const override { return "SwitcherInput"; }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  std::uint16_t GetPhysicalInput(std::uint16_t logicalInput, std::uint16_t level) const {
    return Value(*current_, logicalInput, level);
  }
  std::uint16_t GetPhysicalInputAlt(std::uint16_t logicalInput, std::uint16_t level) const {
    return Value(*alternate_, logicalInput, level);
  }
  std::uint16_t GetLogicalInput(std::uint16_t physicalInput, std::uint16_t level) const {
    return current_->reverse.Lookup(physicalInput, level);
  }
  unsigned long GetLogicalInputCount() const { return current_->count; }
  unsigned long GetLogicalInputCountAlt() const { return alternate_->count; }
  bool TieLineInput(std::uint16_t level, std::uint16_t logicalInput) const {
    return Type(*current_, logicalInput, level) == 'G';
  }
  bool TieLineInputAlt(std::uint16_t level, std::uint16_t logicalInput) const {
    return Type(*alternate_, logicalInput, level) == 'G';
  }
  // A logical input that is a physical input of the level itself (not a tie line nor indirect).
  bool DirectInput(std::uint16_t level, std::uint16_t logicalInput) const {
    return Type(*current_, logicalInput, level) == 'P';
  }
  bool TieLine(std::uint16_t level, std::uint16_t logicalInput) const {
    return Type(*current_, logicalInput, level) == 'g';
  }
  bool TieLineAlt(std::uint16_t level, std::uint16_t logicalInput) const {
    return Type(*alternate_, logicalInput, level) == 'g';
  }
  // The type letter of a logical input on a level ('P', 'I', 'G', 'g'; '\0' for none): one
  // look where a caller asks TieLine and TieLineInput of the same input.
  char InputType(std::uint16_t level, std::uint16_t logicalInput) const { return Type(*current_, logicalInput, level); }
  void GetLogicalInputName(std::uint16_t logicalInput, char* buf) const;
  // Asked of every take: inline where the input is no indirect one ('I'), as nearly all are.
  std::uint16_t FindDirectInput(std::uint16_t level, std::uint16_t logicalInput) const {
    const SW_INPUT_ENTRY* e = Entry(*current_, logicalInput, level);
    return e == nullptr || e->type != 'I' ? logicalInput : FindPhysicalInput(level, e->value, logicalInput);
  }
  std::uint16_t GetQLSafeInput() const;

 private:
  // The logical input that is the level's physical input `value` ('P'), or `otherwise`.
  std::uint16_t FindPhysicalInput(std::uint16_t level, std::uint16_t value, std::uint16_t otherwise) const;
  static const SW_INPUT_ENTRY* Entry(const SwitcherInputCopy& set, std::uint16_t input, std::uint16_t level) {
    return input < set.count && level < ReverseTable::kLevels ? &set.list[input].level[level] : nullptr;
  }
  static std::uint16_t Value(const SwitcherInputCopy& set, std::uint16_t input, std::uint16_t level) {
    const auto* e = Entry(set, input, level);
    return e ? e->value : 0xFFFF;
  }
  static char Type(const SwitcherInputCopy& set, std::uint16_t input, std::uint16_t level) {
    const auto* e = Entry(set, input, level);
    return e ? e->type : '\0';
  }

  SW_INPUT_ELE default_{};
};

}  // namespace rc
