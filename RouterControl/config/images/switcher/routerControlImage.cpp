#include "RouterControl/config/images/switcher/routerControlImage.h"

#include <algorithm>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

// The routing image's debug messages, written when the filter holds FATAL and CONFIG.
void routingDebug(const char* format, std::initializer_list<EventArg> values = {},
                  std::source_location where = std::source_location::current()) {
  configDebug(Severity::FATAL, format, values, where);
}

}  // namespace

RouterControlImage::RouterControlImage(SwitcherDescriptionImage* description, SwitcherInputImage* inputs,
                                       SwitcherOutputImage* outputs)
    : ConfigImage({"RouterControlImage"}), description_(description), inputs_(inputs), outputs_(outputs) {
  current_->valid = true;
  semaphore_ = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_DELETE_SAFE | rtos::SEM_INVERSION_SAFE);
  if (semaphore_ == nullptr) {
    bsp::kx7000DiagDisplayPost(83);
    bsp::kx7000AbdicateControl();
    logEvent(Severity::FATAL, Component::CONFIG, Effects::OPERATIONS, 83, {});
  }
  KX_ASSERT(semaphore_ != NULL);
}

RouterControlImage::~RouterControlImage() {
  if (semaphore_ != nullptr) {
    rtos::semDelete(semaphore_);
  }
}

int RouterControlImage::Restore(Buffer /*buffer*/, bool verbose) {
  const ConfigData* sources[] = {description_, inputs_, outputs_};
  bool allValid = true;
  for (const ConfigData* source : sources) {
    if (!source->AltIsValid()) {
      if (verbose) {
        rtos::shellPrintf("  %s image is invalid\n", source->GetImageName());
      }
      allValid = false;
    }
  }
  if (!allValid) {
    return -1;
  }
  if (verbose) {
    rtos::shellPrintf("  %s depends on %s, %s, & %s\n", GetImageName(), description_->GetImageName(),
                      inputs_->GetImageName(), outputs_->GetImageName());
  }
  alternate_->swDescCrc = description_->GetAltCrc();
  alternate_->swInpCrc = inputs_->GetAltCrc();
  alternate_->swOutpCrc = outputs_->GetAltCrc();
  const bool same = alternate_->swDescCrc == current_->swDescCrc && alternate_->swInpCrc == current_->swInpCrc &&
                    alternate_->swOutpCrc == current_->swOutpCrc;
  alternate_->crc = same ? current_->crc : current_->crc + 1;
  alternate_->valid = true;
  return 0;
}

void RouterControlImage::Swap() {
  const bool valid = alternate_->valid;
  ConfigImage::Swap();
  if (valid) {
    BuildLogLevelMap();
  }
}

void RouterControlImage::BuildLogLevelMap() {
  phyIndex_.clear();
  levelRows_.clear();
  const unsigned long levels = description_->GetNoSystemLevels();
  std::uint16_t highest = 0;
  for (std::uint16_t level = 0; level < levels; ++level) {
    if (IsLocal(level)) {
      highest = std::max(highest, description_->GetPhysLevel(level));
    }
  }
  // Physical levels beyond the index's 16-bit size cannot be mapped.
  phyIndex_.resize(std::min<unsigned long>(highest + 1UL, kNone));
  std::uint16_t nextIndex = 0;
  for (std::uint16_t level = 0; level < levels; ++level) {
    const std::uint16_t physical = description_->GetPhysLevel(level);
    if (IsLocal(level) && physical < phyIndex_.size() && phyIndex_[physical].mapIndex == kNone) {
      phyIndex_[physical] = {nextIndex++, description_->GetNoOfOutp(level)};
    }
  }
  levelRows_.resize(nextIndex);
  for (std::uint16_t level = 0; level < levels; ++level) {
    const std::uint16_t physical = description_->GetPhysLevel(level);
    if (!IsLocal(level) || physical >= phyIndex_.size()) {
      continue;
    }
    const PhysicalIndexEntry& entry = phyIndex_[physical];
    std::vector<std::uint16_t>& row = levelRows_[entry.mapIndex];
    if (row.empty()) {
      row.assign(entry.outputCount, kNone);
    }
    for (std::uint16_t output = 0; output < entry.outputCount; ++output) {
      if (outputs_->GetLogicalOutput(output, level) != kNone) {
        row[output] = level;
      }
    }
  }
}

std::uint16_t RouterControlImage::GetLogicalLevelMapped(std::uint16_t physicalLevel,
                                                        std::uint16_t physicalOutput) const {
  const std::uint16_t mapIndex = physicalLevel < phyIndex_.size() ? phyIndex_[physicalLevel].mapIndex : kNone;
  if (mapIndex != kNone && physicalOutput < phyIndex_[physicalLevel].outputCount) {
    return levelRows_[mapIndex][physicalOutput];
  }
  routingDebug("GetLogicalLevelMapped (Pl: %d, Pout: %d) failed phyIndexSize:%d lmIndex:%d",
               {physicalLevel, physicalOutput, static_cast<int>(phyIndex_.size()), mapIndex});
  return kNone;
}

int RouterControlImage::GetPhysicalLevelList(UnsShortArray& list) const {
  return description_->GetPhysicalLevelList(list);
}

std::uint16_t RouterControlImage::GetLogicalLevel(std::uint16_t physicalLevel) const {
  return description_->GetLogicalLevel(physicalLevel);
}

std::uint16_t RouterControlImage::GetLogicalInput(std::uint16_t physicalInput, std::uint16_t level) const {
  return inputs_->GetLogicalInput(physicalInput, level);
}

std::uint16_t RouterControlImage::GetLogicalOutput(std::uint16_t physicalOutput, std::uint16_t level) const {
  return outputs_->GetLogicalOutput(physicalOutput, level);
}

unsigned long RouterControlImage::GetLogicalInputCount() const {
  return inputs_->GetLogicalInputCount();
}

unsigned long RouterControlImage::GetLogicalOutputCount() const {
  return outputs_->GetLogicalOutputCount();
}

std::uint32_t RouterControlImage::GetCrc() const {
  return description_->GetCurrentCrc();
}

bool RouterControlImage::IsValidPhysicalSwitch(RouterSwitch& entry) {
  rtos::semTake(semaphore_, rtos::WAIT_FOREVER);
  const std::uint16_t physicalLevel = entry.GetPhysicalLevel();
  const std::uint16_t physicalInput = entry.GetPhysicalInput();
  const std::uint16_t physicalOutput = entry.GetPhysicalOutput();
  const std::uint16_t level = GetLogicalLevelMapped(physicalLevel, physicalOutput);
  const bool valid = level != kNone && GetLogicalInput(physicalInput, level) != kNone &&
                     GetLogicalOutput(physicalOutput, level) != kNone;
  if (!valid) {
    routingDebug("Can't validate physical switch (plvl: %d, pin: %d, pout: %d)",
                 {physicalLevel, physicalInput, physicalOutput});
  }
  rtos::semGive(semaphore_);
  return valid;
}

bool RouterControlImage::IsValidLogicalSwitch(RouterSwitch& entry) {
  rtos::semTake(semaphore_, rtos::WAIT_FOREVER);
  const std::uint16_t level = entry.GetLevel();
  const bool valid = GetPhysicalLevel(level) != kNone && GetPhysicalInput(entry.GetInput(), level) != kNone &&
                     GetPhysicalOutput(entry.GetOutput(), level) != kNone;
  if (!valid) {
    routingDebug("Can't validate logical switch (lvl: %d, in: %d, out: %d)",
                 {entry.GetPhysicalLevel(), entry.GetPhysicalInput(), entry.GetPhysicalOutput()});
  }
  rtos::semGive(semaphore_);
  return valid;
}

void RouterControlImage::Show(WHICH_IMAGE which, int level) {
  rtos::shellPrintf("\n== RouterControlImage ====================\n");
  if (which == BOTH_IMAGES || which == CURRENT_IMAGE) {
    rtos::shellPrintf("Current Data:\n");
    rtos::shellPrintf("      Valid: %s\n", current_->valid ? "True" : "False");
    ListShow(CURRENT_IMAGE, level);
  }
  if (which == BOTH_IMAGES || which == ALTERNATE_IMAGE) {
    rtos::shellPrintf("Alternate Data:\n");
    rtos::shellPrintf("      Valid: %s\n", alternate_->valid ? "True" : "False");
    if (alternate_->valid) {
      ListShow(ALTERNATE_IMAGE, level);
    }
  }
  rtos::shellPrintf("\n==================== RouterControlImage ==\n");
}

void RouterControlImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const RouterControlCopy& copy = Chosen(which);
  rtos::shellPrintf("  swDescCrc: %u\n", copy.swDescCrc);
  rtos::shellPrintf("  swInpCrc: %u\n", copy.swInpCrc);
  rtos::shellPrintf("  swOutpCrc: %u\n", copy.swOutpCrc);
}

void RouterControlImage::LogLevelMapShow() const {
  rtos::shellPrintf("\nLogical Level Mapping ---------------");
  rtos::shellPrintf("\nPhysical Index size = %d", static_cast<int>(phyIndex_.size()));
  rtos::shellPrintf("\npl ---- pi ---- po ----");
  for (std::size_t physical = 0; physical < phyIndex_.size(); ++physical) {
    if (phyIndex_[physical].mapIndex != kNone) {
      rtos::shellPrintf("\n   %04d    %04d    %04d", static_cast<int>(physical), phyIndex_[physical].mapIndex,
                        phyIndex_[physical].outputCount);
    }
  }
  rtos::shellPrintf("\npi ---- po ---- ll ----");
  for (std::size_t row = 0; row < levelRows_.size(); ++row) {
    for (std::size_t output = 0; output < levelRows_[row].size(); ++output) {
      if (levelRows_[row][output] != kNone) {
        rtos::shellPrintf("\n   %04d    %04d    %04d", static_cast<int>(row), static_cast<int>(output),
                          levelRows_[row][output]);
      }
    }
  }
  rtos::shellPrintf("\n");
}

}  // namespace rc

namespace rc {

std::uint16_t RouterControlImage::GetFollowLevel(std::uint16_t level) const {
  if (level >= description_->GetNoSystemLevels())
    return kNone;
  const std::uint16_t follow = description_->GetFollowLevel(level);
  return follow == level || follow >= description_->GetNoSystemLevels() ? kNone : follow;
}

}  // namespace rc
