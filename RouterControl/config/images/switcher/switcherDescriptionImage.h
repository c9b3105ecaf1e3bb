#pragma once
// The levels of the router system: list "sw_descr", one 38-byte entry per logical level
// (switcher and level names, flags, owning board, physical level, sizes, follow level,
// driver letter and options), with the optional one-byte-per-level lists "aud_mode" and
// "sw_descr.flg". Restore derives the levels this board controls and the lookup from
// physical to logical level.

#include <cstdint>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

struct SW_DESCR_ELE {
  char switcherName[8];
  char levelName[8];
  char vFlag, rFlag, mFlag, reserved1;
  std::uint16_t boardNo, physLevel, inputs, outputs, followLevel;
  char driverType, reserved2;
  std::uint16_t option1, option2, qlOffTime;
};
static_assert(sizeof(SW_DESCR_ELE) == 38);

struct SwitcherDescriptionCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  SW_DESCR_ELE* list = nullptr;
  const std::uint8_t* flags = nullptr;
  const std::uint8_t* audioModes = nullptr;
  unsigned long flagCount = 0, audioCount = 0;
  std::vector<std::uint16_t> logLevelList;  // local logical levels
  std::vector<std::uint16_t> phyLevelList;  // their physical levels
  std::vector<std::uint16_t> phyToLog;      // 0xFFFF where none
};

struct UnsShortArray {
  std::vector<std::uint16_t> values;
};

// A set of driver letters, made from its text when compiled: a bit a character below 128.
struct DriverLetters {
  consteval DriverLetters(const char* text) {
    for (; *text != '\0'; ++text) {
      const auto c = static_cast<unsigned char>(*text);
      if (c < 128)
        (c < 64 ? low : high) |= std::uint64_t{1} << (c % 64);
    }
  }
  std::uint64_t low = 0, high = 0;
};

class SwitcherDescriptionImage : public ConfigImage<SwitcherDescriptionCopy> {
 public:
  SwitcherDescriptionImage();

  const char* GetImageName() const override { return "SwitcherDescription"; }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  void GetSwitcherName(std::uint16_t level, char* buf) const;
  void GetLevelName(std::uint16_t level, char* buf) const;
  std::uint16_t GetNoOfInp(std::uint16_t level) const;
  std::uint16_t GetNoOfOutp(std::uint16_t level) const;
  std::uint16_t GetFollowLevel(std::uint16_t level) const;
  std::uint16_t GetMBoardNo(std::uint16_t level) const { return Field(level, &SW_DESCR_ELE::boardNo, 0xFFFF); }
  std::uint16_t GetPhysLevel(std::uint16_t level) const { return Field(level, &SW_DESCR_ELE::physLevel, 0xFFFF); }
  std::uint16_t GetOption1(std::uint16_t level) const { return Field(level, &SW_DESCR_ELE::option1, 0xFFFF); }
  std::uint16_t GetOption2(std::uint16_t level) const { return Field(level, &SW_DESCR_ELE::option2, 0xFFFF); }
  std::uint16_t QlOffTime(std::uint16_t level) const { return Field(level, &SW_DESCR_ELE::qlOffTime, 0); }
  // The lookups below are asked on every entry of every list at several stages: inline.
  char GetDriverType(std::uint16_t level) const { return InRange(level) ? current_->list[level].driverType : ' '; }
  char GetAudioMode(std::uint16_t level) const;
  bool GetVFlag(std::uint16_t level) const;
  bool GetRFlag(std::uint16_t level) const;
  bool GetMFlag(std::uint16_t level) const;
  bool IsBinary(std::uint16_t level) const { return DriverIs(level, "B"); }
  bool IsBinaryConfirmAll(std::uint16_t level) const { return DriverIs(level, "c"); }
  bool IsQL700B(std::uint16_t level) const { return DriverIs(level, "d"); }
  bool IsZMR(std::uint16_t level) const { return DriverIs(level, "T"); }
  bool IsZMRConfirm(std::uint16_t level) const { return DriverIs(level, "C"); }
  bool IsPellamLevel(std::uint16_t level) const { return DriverIs(level, "t"); }
  bool IsProbelLevel(std::uint16_t level) const { return DriverIs(level, "P"); }
  bool IsEsControlLevel(std::uint16_t level) const { return DriverIs(level, "E"); }
  bool IsPellamAudioMode(std::uint16_t level) const;
  bool IsXPTDriver(std::uint16_t level) const { return DriverIs(level, "cBdTC"); }
  bool RemoteDriver(std::uint16_t level) const { return InRange(level) && !DriverIs(level, "Bcd"); }
  bool RemoteLanDriver(std::uint16_t level) const { return DriverIs(level, "efl"); }
  bool RemoteRefreshLevel(std::uint16_t level) const { return InRange(level) && !DriverIs(level, "GNStPx"); }
  bool Enforce(std::uint16_t level) const { return FlagByte(level) == 'E'; }
  bool Advise(std::uint16_t level) const { return FlagByte(level) == 'A'; }
  bool BinaryConfirmAll(std::uint16_t physicalLevel) const;
  std::uint16_t GetLogicalLevel(std::uint16_t physicalLevel) const {
    return physicalLevel < current_->phyToLog.size() ? current_->phyToLog[physicalLevel] : 0xFFFF;
  }
  std::uint16_t GetLevelCount() const { return static_cast<std::uint16_t>(current_->logLevelList.size()); }
  unsigned long GetNoSystemLevels() const { return current_->count; }
  unsigned long GetAltNoSystemLevels() const { return alternate_->count; }
  unsigned long GetAltMaxLevelCount() const { return alternate_->count ? alternate_->count - 1 : 0; }
  int GetLevelList(UnsShortArray& list) const;
  int GetPhysicalLevelList(UnsShortArray& list) const;

 protected:
  void ShowPreamble() override;

 private:
  bool InRange(std::uint16_t level) const { return level < current_->count; }
  std::uint16_t Field(std::uint16_t level, std::uint16_t SW_DESCR_ELE::*field, std::uint16_t none) const {
    return InRange(level) ? current_->list[level].*field : none;
  }
  // Whether the level's driver type is one of `letters` (read on every entry of every list, at
  // each stage and each status pass: one bit test).
  bool DriverIs(std::uint16_t level, DriverLetters letters) const {
    if (!InRange(level))
      return false;
    const auto type = static_cast<unsigned char>(current_->list[level].driverType);
    return type < 128 && (((type < 64 ? letters.low : letters.high) >> (type % 64)) & 1) != 0;
  }
  char FlagByte(std::uint16_t level) const {
    return current_->flags && level < current_->flagCount && InRange(level) ? static_cast<char>(current_->flags[level])
                                                                             : ' ';
  }
  void ListLine(const SwitcherDescriptionCopy& set, unsigned long i, bool detail) const;

  SW_DESCR_ELE default_{};
};

}  // namespace rc
