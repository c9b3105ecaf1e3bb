#pragma once
// The routing image: the derived image whose lookups the routing engine's translation stage
// uses to turn logical takes, lock and protect lists into physical switches and physical
// status back into logical terms. It owns no list of the set file; it reads the current
// copies of the switcher description, input and output images, and its copies hold only the
// CRCs of the three sources they were derived from, so that a change of any of them makes the
// set need a reboot. At every swap it rebuilds the logical-level map, which tells, where
// several logical levels share one physical level, which of them owns each physical output.

#include <cstdint>
#include <memory>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

class RouterSwitch;

struct RouterControlCopy {
  bool valid = false;
  std::uint32_t crc = 0;  // a change counter: the current one plus 1 when a source changed
  std::uint32_t swDescCrc = 0, swInpCrc = 0, swOutpCrc = 0;
};

class RouterControlImage : public ConfigImage<RouterControlCopy> {
 public:
  static constexpr std::uint16_t kNone = 0xFFFF;

  RouterControlImage(SwitcherDescriptionImage* description, SwitcherInputImage* inputs, SwitcherOutputImage* outputs);
  ~RouterControlImage() override;
  RouterControlImage(const RouterControlImage&) = delete;
  RouterControlImage& operator=(const RouterControlImage&) = delete;

  const char* GetImageName() const override { return "RouterControl"; }
  void Show(WHICH_IMAGE which, int level) override;
  // Reads no list: derives the alternate copy from the sources' alternate CRCs.
  int Restore(Buffer buffer, bool verbose) override;
  void Swap() override;
  void ListShow(WHICH_IMAGE which, int level) override;

  bool IsValidPhysicalSwitch(RouterSwitch& entry);
  bool IsValidLogicalSwitch(RouterSwitch& entry);

  std::uint16_t GetLogicalLevelMapped(std::uint16_t physicalLevel, std::uint16_t physicalOutput) const;
  int GetPhysicalLevelList(UnsShortArray& list) const;
  // The lookups below are the translation's, asked of every entry of every list: inline.
  std::uint16_t GetPhysicalLevel(std::uint16_t logicalLevel) const {
    return logicalLevel < description_->GetNoSystemLevels() ? description_->GetPhysLevel(logicalLevel) : kNone;
  }
  std::uint16_t GetLogicalLevel(std::uint16_t physicalLevel) const;
  std::uint16_t TranslatePhysicalLevel(std::uint16_t physicalLevel) const { return GetLogicalLevel(physicalLevel); }
  std::uint16_t GetPhysicalInput(std::uint16_t logicalInput, std::uint16_t level) const {
    return level < kLevels ? inputs_->GetPhysicalInput(logicalInput, level) : kNone;
  }
  std::uint16_t GetPhysicalOutput(std::uint16_t logicalOutput, std::uint16_t level) const {
    return level < kLevels ? outputs_->GetPhysicalOutput(logicalOutput, level) : kNone;
  }
  // Whether `level` (this board's or another's) has a crosspoint of the logical input and
  // output at all: a take of them on a level without one is refused there as invalid.
  bool HasCrosspoint(std::uint16_t logicalInput, std::uint16_t logicalOutput, std::uint16_t level) const {
    return GetPhysicalOutput(logicalOutput, level) != kNone && GetPhysicalInput(logicalInput, level) != kNone;
  }
  std::uint16_t GetLogicalInput(std::uint16_t physicalInput, std::uint16_t level) const;
  std::uint16_t GetLogicalOutput(std::uint16_t physicalOutput, std::uint16_t level) const;
  unsigned long GetLogicalInputCount() const;
  unsigned long GetLogicalOutputCount() const;
  std::uint32_t GetCrc() const;
  // The level belongs to this board (or its redundant partner).
  bool IsLocal(std::uint16_t logicalLevel) const {
    return logicalLevel < description_->GetNoSystemLevels() &&
           description_->GetMBoardNo(logicalLevel) == GetMyEquivalentBoardNumber();
  }
  // The level is driven over the crosspoint bus.
  bool IsCrosspointBus(std::uint16_t logicalLevel) const { return description_->IsXPTDriver(logicalLevel); }
  // The logical input a take on the level switches: for an input of type 'I', the 'P' input
  // that shares its value; otherwise the input itself.
  std::uint16_t FindDirectInput(std::uint16_t level, std::uint16_t logicalInput) const {
    return inputs_->FindDirectInput(level, logicalInput);
  }
  // The password level a take needs to switch the logical output.
  std::uint8_t GetPasswordLevel(std::uint16_t logicalOutput) const { return outputs_->GetPasswordLevel(logicalOutput); }
  // The level a level follows, from the switcher description; a level naming itself (the set
  // builder's default) or 0xFFFF follows none.
  bool HasFollow(std::uint16_t level) const { return GetFollowLevel(level) != kNone; }
  std::uint16_t GetFollowLevel(std::uint16_t level) const;
  void LogLevelMapShow() const;
  // Builds the map from physical level and output to logical level anew.
  void BuildLogLevelMap();

 private:
  static constexpr std::uint16_t kLevels = 96;  // the levels the input and output images hold

  struct PhysicalIndexEntry {
    std::uint16_t mapIndex = kNone;
    std::uint16_t outputCount = 0;
  };

  SwitcherDescriptionImage* description_;
  SwitcherInputImage* inputs_;
  SwitcherOutputImage* outputs_;
  rtos::SEM_ID semaphore_;
  std::vector<PhysicalIndexEntry> phyIndex_;  // its size is phyIndexSize
  std::vector<std::vector<std::uint16_t>> levelRows_;
};

}  // namespace rc
