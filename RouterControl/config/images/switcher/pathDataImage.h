#pragma once
// The tie-line groups of the set: list "pathdata", eight 16-bit fields per group. Each
// group also gets a destination safe input: the first logical input of the switcher
// input image present on the group's destination level that is not itself a tie line.

#include <cstdint>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

class SwitcherInputImage;

struct PATH_DATA_ELE {
  std::uint16_t count, phInp, logInp, phOut, logOut, inLev, outLev, safeInp;
};
static_assert(sizeof(PATH_DATA_ELE) == 16);

struct PathDataCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  PATH_DATA_ELE* list = nullptr;
  std::vector<std::uint16_t> dstSafeInputs;
};

class PathDataImage : public ConfigImage<PathDataCopy> {
 public:
  explicit PathDataImage(const SwitcherInputImage* inputs);

  const char* GetImageName() const override { return "PathData"; }
  bool AltIsDynamicallySwappable() const override { return AltIsValid(); }
  int Restore(Buffer buffer, bool verbose) override;
  void Show(WHICH_IMAGE which, int level) override;
  void ListShow(WHICH_IMAGE, int) override {}

  unsigned long GetNumberOfGroups() const { return current_->count; }
  std::uint16_t GetGroupCount(unsigned long group) const { return group < current_->count ? current_->list[group].count : 0; }
  std::uint16_t GetStartingPhysicalInput(std::uint16_t g) const { return Field(g, &PATH_DATA_ELE::phInp); }
  std::uint16_t GetStartingLogicalInput(std::uint16_t g) const { return Field(g, &PATH_DATA_ELE::logInp); }
  std::uint16_t GetStartingPhysicalOutput(std::uint16_t g) const { return Field(g, &PATH_DATA_ELE::phOut); }
  std::uint16_t GetStartingLogicalOutput(std::uint16_t g) const { return Field(g, &PATH_DATA_ELE::logOut); }
  std::uint16_t GetSourceLevel(std::uint16_t g) const { return Field(g, &PATH_DATA_ELE::inLev); }
  std::uint16_t GetDestinationLevel(std::uint16_t g) const { return Field(g, &PATH_DATA_ELE::outLev); }
  std::uint16_t GetSafeInput(std::uint16_t g) const { return Field(g, &PATH_DATA_ELE::safeInp); }
  std::uint16_t GetDstSafeInput(std::uint16_t g) const {
    return g < current_->dstSafeInputs.size() ? current_->dstSafeInputs[g] : 0xFFFF;
  }

 private:
  std::uint16_t Field(std::uint16_t g, std::uint16_t PATH_DATA_ELE::*field) const {
    return g < current_->count ? current_->list[g].*field : 0xFFFF;
  }
  void FindSafeInputs();

  const SwitcherInputImage* inputs_;
  PATH_DATA_ELE default_{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

}  // namespace rc
