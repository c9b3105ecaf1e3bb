#include "RouterControl/config/images/switcher/pathDataImage.h"

#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"

namespace rc {

PathDataImage::PathDataImage(const SwitcherInputImage* inputs)
    : ConfigImage({.className = "PathDataImage"}), inputs_(inputs) {
  current_->valid = true;
  current_->count = 1;
  current_->list = &default_;
  current_->dstSafeInputs.assign(1, 0xFFFF);
}

int PathDataImage::Restore(Buffer buffer, bool verbose) {
  unsigned long count = 0;
  auto* list = reinterpret_cast<PATH_DATA_ELE*>(FindList(buffer, "pathdata", sizeof(PATH_DATA_ELE), count, verbose, false));
  if (list == nullptr) {
    return -1;
  }
  // The groups take a CRC like the other base lists, so that a changed tie-line table
  // sets the changed flag and its observers hear of it.
  alternate_->crc = GetBufCrc32(list, static_cast<std::uint32_t>(count * sizeof(PATH_DATA_ELE)));
  for (unsigned long i = 0; i < count; ++i) {
    for (auto field : {&PATH_DATA_ELE::count, &PATH_DATA_ELE::phInp, &PATH_DATA_ELE::logInp, &PATH_DATA_ELE::phOut,
                       &PATH_DATA_ELE::logOut, &PATH_DATA_ELE::inLev, &PATH_DATA_ELE::outLev,
                       &PATH_DATA_ELE::safeInp}) {
      BigToHost16(list[i].*field);
    }
  }
  alternate_->list = list;
  alternate_->count = count;
  alternate_->valid = true;
  FindSafeInputs();
  return 0;
}

void PathDataImage::FindSafeInputs() {
  PathDataCopy& alt = *alternate_;
  alt.dstSafeInputs.clear();
  const unsigned long inputs = inputs_ ? inputs_->GetLogicalInputCountAlt() : 0;
  for (unsigned long g = 0; g < alt.count; ++g) {
    const std::uint16_t level = alt.list[g].outLev;
    std::uint16_t safe = 0xFFFF;
    for (unsigned long i = 0; level <= 95 && i < inputs; ++i) {
      const auto input = static_cast<std::uint16_t>(i);
      if (inputs_->GetPhysicalInputAlt(input, level) != 0xFFFF && !inputs_->TieLineInputAlt(level, input) &&
          !inputs_->TieLineAlt(level, input)) {
        safe = input;
        break;
      }
    }
    alt.dstSafeInputs.push_back(safe);
  }
}

void PathDataImage::Show(WHICH_IMAGE /*which*/, int /*level*/) {
  rtos::shellPrintf("\n== PathDataImage ==========\n");
  rtos::shellPrintf("\ncurPtr listCount = %lu", current_->count);
  rtos::shellPrintf("\naltPtr listCount = %lu", alternate_->count);
  static const char* const kNames[] = {"count", "ph_inp", "log_inp", "ph_out", "log_out", "in_lev", "out_lev",
                                       "save_inp"};
  for (unsigned long g = 0; g < current_->count; ++g) {
    const auto* fields = reinterpret_cast<const std::uint16_t*>(&current_->list[g]);
    for (int f = 0; f < 8; ++f) {
      rtos::shellPrintf("\nGroup[%d] %s = %d", static_cast<int>(g), kNames[f], fields[f]);
    }
  }
  rtos::shellPrintf("\n========== PathDataImage ==\n");
  for (std::size_t g = 0; g < current_->dstSafeInputs.size(); ++g) {
    rtos::shellPrintf("\nGroup[%d] dest safe inp %d", static_cast<int>(g), current_->dstSafeInputs[g]);
  }
  rtos::shellPrintf("\n========== PathDataImage ==\n");
}

}  // namespace rc
