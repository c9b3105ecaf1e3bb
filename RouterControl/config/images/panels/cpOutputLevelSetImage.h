#pragma once
// The extra level sets that the buttons of this board's panel output sets name: an
// output set's level-set names list ("<set>.lst", 12 bytes a button: level set name,
// expansion button) gives each button's level set; one that is no panel's own level
// set on this board gets a node here, once, in order of first use, with the lookups
// both ways between key position and logical level.

#include <cstdint>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"
#include "RouterControl/config/images/panels/levelSetList.h"

namespace rc {

class SwitcherCpSpecImage;
class SwitcherDescriptionImage;

struct CpOutputLevelSetNode {
  bool duplicate = false;  // a further button names the same level set
  char name[9] = {};
  LevelSetList levels;     // no list when the level set is missing from the set
};

struct CpOutputLevelSetCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  std::vector<CpOutputLevelSetNode> nodes;
};

class CpOutputLevelSetImage : public ConfigImage<CpOutputLevelSetCopy> {
 public:
  CpOutputLevelSetImage(SwitcherCpSpecImage* spec, SwitcherDescriptionImage* description);
  const char* GetImageName() const override { return "CpOutputLevelSet"; }
  bool AltIsDynamicallySwappable() const override { return alternate_->valid; }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // The list of the level set named by the 8 characters `name` in the current copy when
  // it is in the short (4-character) or the long (8-character) form; null otherwise.
  const std::uint8_t* GetShortSetPointer(const char* name) const { return SetPointer(name, false); }
  const std::uint8_t* GetLongSetPointer(const char* name) const { return SetPointer(name, true); }
  // Entries of the level set whose list is `list`; 0 when no node holds it.
  unsigned long GetNumberOfLogicalLevels(const std::uint8_t* list) const;

 private:
  const std::uint8_t* SetPointer(const char* name, bool longForm) const;

  SwitcherCpSpecImage* spec_;
  SwitcherDescriptionImage* description_;
};

}  // namespace rc
