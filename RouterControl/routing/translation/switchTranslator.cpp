#include "RouterControl/routing/translation/switchTranslator.h"

#include <algorithm>
#include <span>

#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

constexpr std::uint16_t kNone = RouterControlImage::kNone;
// Physical inputs and outputs a crosspoint-bus level can address.
constexpr std::uint16_t kCrosspointBusLimit = 0xFFF;

// The translation's debug messages, written when the filter holds FATAL and CONFIG (they
// share the routing image's filter, so one switch shows both).
void routingDebug(const char* format, std::initializer_list<EventArg> values = {},
                  std::source_location where = std::source_location::current()) {
  configDebug(Severity::FATAL, format, values, where);
}

}  // namespace

void SwitchTranslator::TranslateLogicalSwitchList(RCDataList& list) const {
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int k = 0; k < count; ++k) {
    RCData& entry = list.rcData[k];
    const std::uint16_t level = entry.GetLevel();
    const std::uint16_t input = entry.GetInput();
    const std::uint16_t output = entry.GetOutput();
    if (!image.IsLocal(level)) {
      routingDebug("logical switch %d (lvl: %d, in: %d, out: %d) not for me", {k, level, input, output});
      entry.SetResponse(E_NOT_FOR_ME);
      continue;
    }
    const std::uint16_t physicalLevel = image.GetPhysicalLevel(level);
    const std::uint16_t physicalInput = image.GetPhysicalInput(input, level);
    if (physicalLevel == kNone || physicalInput == kNone) {
      routingDebug("Can't translate logical switch %d (lvl: %d, in: %d, out: %d)", {k, level, input, output});
      entry.SetResponse(E_INVALID);
      continue;
    }
    const bool crosspointBus = image.IsCrosspointBus(level);
    if (crosspointBus && physicalInput > kCrosspointBusLimit) {
      entry.SetResponse(E_ILLEGAL);
    }
    entry.SetInput(image.FindDirectInput(level, input));
    if (entry.GetPassword() < image.GetPasswordLevel(output)) {
      entry.SetResponse(E_PASSWORD);
      continue;
    }
    const std::uint16_t physicalOutput = image.GetPhysicalOutput(output, level);
    if (physicalOutput == kNone) {
      routingDebug("Can't translate logical switch %d (lvl: %d, in: %d, out: %d)", {k, level, input, output});
      entry.SetResponse(E_INVALID);
      continue;
    }
    if (crosspointBus && physicalOutput > kCrosspointBusLimit) {
      entry.SetResponse(E_ILLEGAL);
    }
    entry.SetPhysicalLevel(physicalLevel);
    entry.SetPhysicalInput(physicalInput);
    entry.SetPhysicalOutput(physicalOutput);
  }
}

void SwitchTranslator::TranslateLogicalSwitch(RCData& entry) const {
  const std::uint16_t level = entry.GetLevel();
  const std::uint16_t input = entry.GetInput();
  const std::uint16_t output = entry.GetOutput();
  if (!image.IsLocal(level)) {
    routingDebug("logical switch lvl: %d, in: %d, out: %d) not for me", {level, input, output});
    entry.SetResponse(E_NOT_FOR_ME);
    return;
  }
  const std::uint16_t physicalLevel = image.GetPhysicalLevel(level);
  if (physicalLevel == kNone) {
    return;
  }
  const std::uint16_t physicalInput = image.GetPhysicalInput(input, level);
  const std::uint16_t physicalOutput = image.GetPhysicalOutput(output, level);
  if (physicalInput != kNone && physicalOutput != kNone) {
    entry.SetPhysicalLevel(physicalLevel);
    entry.SetPhysicalInput(physicalInput);
    entry.SetPhysicalOutput(physicalOutput);
    entry.SetResponse(E_OK);
  } else {
    routingDebug("Can't translate logical switch %d (lvl: %d, in: %d, out: %d)", {level, input, output, 0});
    entry.SetResponse(E_INVALID);
  }
}

void SwitchTranslator::TranslateLogicalSecurityList(RCDataList& list) const {
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int k = 0; k < count; ++k) {
    RCData& entry = list.rcData[k];
    const std::uint16_t level = entry.GetLevel();
    if (!image.IsLocal(level)) {
      entry.SetResponse(E_NOT_FOR_ME);
      continue;
    }
    const std::uint16_t physicalLevel = image.GetPhysicalLevel(level);
    const std::uint16_t physicalOutput = image.GetPhysicalOutput(entry.GetOutput(), level);
    if (physicalLevel == kNone || physicalOutput == kNone) {
      routingDebug("Can't translate logical switch %d (lvl: %d, in: %d, out: %d)",
                   {k, level, entry.GetInput(), entry.GetOutput()});
      entry.SetResponse(E_INVALID);
      continue;
    }
    entry.SetPhysicalLevel(physicalLevel);
    entry.SetPhysicalOutput(physicalOutput);
  }
}

int SwitchTranslator::TranslatePhysicalStatus(RCData& entry) const {
  const std::uint16_t physicalLevel = entry.GetPhysicalLevel();
  const std::uint16_t physicalInput = entry.GetPhysicalInput();
  const std::uint16_t physicalOutput = entry.GetPhysicalOutput();
  const std::uint16_t level = image.GetLogicalLevelMapped(physicalLevel, physicalOutput);
  if (level != kNone) {
    const std::uint16_t output = image.GetLogicalOutput(physicalOutput, level);
    const std::uint16_t input = output == kNone ? kNone : image.GetLogicalInput(physicalInput, level);
    if (output == kNone) {
      routingDebug("GetLogicalOutput (pout: %d, ll: %d failed)", {physicalOutput, level});
    } else if (input == kNone) {
      routingDebug("GetLogicalInput (pin: %d, ll: %d failed)", {physicalInput, level});
    } else {
      entry.SetLevel(level);
      entry.SetOutput(output);
      entry.SetInput(input);
      return 0;
    }
  }
  entry.SetResponse(E_INVALID);
  routingDebug("Can't translate physical status (plvl: %d, pin: %d, pout: %d)",
               {physicalLevel, physicalInput, physicalOutput});
  return -1;
}

int SwitchTranslator::TranslatePhysicalInput(RCData& entry) const {
  const std::uint16_t input = image.GetLogicalInput(entry.GetPhysicalInput(), entry.GetLevel());
  if (input == entry.GetInput()) {
    return 0;
  }
  entry.SetInput(input);
  return -1;
}

bool SwitchTranslator::CheckExclusions(const SwitcherOutputImage& outputs, std::uint16_t logicalInput,
                                       std::uint16_t logicalOutput) {
  if (exclusionsDebug1) {
    rtos::shellPrintf("\nSwitchTranslator::CheckExclusions(0) li %d lo %d", logicalInput, logicalOutput);
  }
  const std::span<const EXCLUSION_ELE> exclusions = outputs.GetExclusions();
  if (exclusions.empty()) {
    return false;
  }
  const std::uint16_t count = static_cast<std::uint16_t>(std::min<std::size_t>(exclusions.size(), 0xFFFE));
  const std::uint16_t found = SwitcherOutputImage::BinarySearch(exclusions.data(), count, logicalOutput);
  if (exclusionsDebug1) {
    rtos::shellPrintf("\nSwitchTranslator::CheckExclusions(1) index %d", found);
  }
  if (found == 0xFFFF) {
    return false;
  }
  for (std::uint16_t i = found; i < count && exclusions[i].output == logicalOutput; ++i) {
    if (exclusionsDebug1) {
      rtos::shellPrintf("\nSwitchTranslator::CheckExclusions(2) index %d li %d asked %d", i, exclusions[i].input,
                        logicalInput);
    }
    if (exclusions[i].input == logicalInput) {
      if (exclusionsDebug1) {
        rtos::shellPrintf("\nSwitchTranslator::CheckExclusions(3) index %d li %d lo %d", i, logicalInput,
                          logicalOutput);
      }
      return true;
    }
  }
  return false;
}

}  // namespace rc
