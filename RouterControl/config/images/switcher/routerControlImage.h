#pragma once
// The routing image: the derived image through which the routing engine turns logical
// takes, lock and protect lists into physical switches and physical status back into
// logical terms. It owns no list of the set file; it reads the current copies of the
// switcher description, input and output images, and its copies hold only the CRCs of
// the three sources they were derived from, so that a change of any of them makes the
// set need a reboot. At every swap it rebuilds the logical-level map, which tells, where
// several logical levels share one physical level, which of them owns each physical output.

#include <cstdint>
#include <memory>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

class RCData;
class RCDataList;
class RouterSwitch;
class SwitcherDescriptionImage;
class SwitcherInputImage;
class SwitcherOutputImage;
struct UnsShortArray;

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

  // Every switch of a take: physical terms, or the response that tells why not.
  void TranslateLogicalSwitchList(RCDataList& list);
  // One switch of a follow: no password or crosspoint-bus check, the input kept.
  void TranslateLogicalSwitch(RCData& entry);
  // Levels and outputs of a lock or protect list.
  void TranslateLogicalSecurityList(RCDataList& list);
  // Level, output and input of a physical status entry: 0, or -1 with E_INVALID.
  int TranslatePhysicalStatus(RCData& entry);
  // 0 when the physical input gives the entry's input back; otherwise sets it and -1.
  int TranslatePhysicalInput(RCData& entry);
  bool IsValidPhysicalSwitch(RouterSwitch& entry);
  bool IsValidLogicalSwitch(RouterSwitch& entry);

  std::uint16_t GetLogicalLevelMapped(std::uint16_t physicalLevel, std::uint16_t physicalOutput) const;
  int GetPhysicalLevelList(UnsShortArray& list) const;
  std::uint16_t GetPhysicalLevel(std::uint16_t logicalLevel) const;
  std::uint16_t GetLogicalLevel(std::uint16_t physicalLevel) const;
  std::uint16_t TranslatePhysicalLevel(std::uint16_t physicalLevel) const { return GetLogicalLevel(physicalLevel); }
  std::uint16_t GetPhysicalInput(std::uint16_t logicalInput, std::uint16_t level) const;
  std::uint16_t GetPhysicalOutput(std::uint16_t logicalOutput, std::uint16_t level) const;
  std::uint16_t GetLogicalInput(std::uint16_t physicalInput, std::uint16_t level) const;
  std::uint16_t GetLogicalOutput(std::uint16_t physicalOutput, std::uint16_t level) const;
  unsigned long GetLogicalInputCount() const;
  unsigned long GetLogicalOutputCount() const;
  std::uint32_t GetCrc() const;
  // The level a level follows, from the switcher description; a level naming itself (the set
  // builder's default) or 0xFFFF follows none.
  bool HasFollow(std::uint16_t level) const { return GetFollowLevel(level) != kNone; }
  std::uint16_t GetFollowLevel(std::uint16_t level) const;
  void LogLevelMapShow() const;
  // Builds the map from physical level and output to logical level anew.
  void BuildLogLevelMap();

 private:
  struct PhysicalIndexEntry {
    std::uint16_t mapIndex = kNone;
    std::uint16_t outputCount = 0;
  };

  bool IsLocal(std::uint16_t logicalLevel) const;
  bool IsCrosspointBus(std::uint16_t logicalLevel) const;

  SwitcherDescriptionImage* description_;
  SwitcherInputImage* inputs_;
  SwitcherOutputImage* outputs_;
  rtos::SEM_ID semaphore_;
  std::vector<PhysicalIndexEntry> phyIndex_;  // its size is phyIndexSize
  std::vector<std::vector<std::uint16_t>> levelRows_;
};

}  // namespace rc
