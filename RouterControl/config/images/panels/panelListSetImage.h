#pragma once
// The engine of the override set and sequence set images. Each panel of the panel
// table gets one element; a panel of this board that names a set whose list is in the
// set file gets that list, left in the set file's buffer as it is there: its 16-bit
// fields stay big-endian, because the panel table's image reads the same sequences from
// the same bytes (a salvo a panel calls by name or number). A list is in the long form (8-character mnemonics) when
// its fifth byte, read as a signed byte, is above 0x1F, else in the short form (4
// characters). Panels naming one list share it. A missing list is no error: the panel's
// element stays empty. The formats differ in the description below.

#include <cstdint>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

class SwitcherCpSpecImage;
class SwitcherDescriptionImage;

struct PanelListFormat {
  const char* className;
  const char* imageName;
  bool sequences;  // sequence sets (25 takes each), else override sets
};

struct PanelListElement {
  bool duplicate = false;
  char name[9] = {};
  std::uint8_t* shortList = nullptr;
  std::uint8_t* longList = nullptr;
  unsigned long count = 0;
};

struct PanelListCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  std::vector<PanelListElement> elements;
};

class PanelListSetImage : public ConfigImage<PanelListCopy> {
 public:
  static constexpr int kTakes = 25;

  PanelListSetImage(const PanelListFormat& format, SwitcherCpSpecImage* spec, SwitcherDescriptionImage* description);
  const char* GetImageName() const override { return format_.imageName; }
  bool AltIsDynamicallySwappable() const override { return alternate_->valid; }
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // Elements of the panel's set; 0 (event 75) for a panel out of range.
  unsigned long GetNumberOfElements(std::uint16_t cp) const;
  // The panel's list in that form (16-bit fields big-endian), or null (event 75 for a
  // panel out of range).
  const std::uint8_t* GetShortSetPointer(std::uint16_t cp) const;
  const std::uint8_t* GetLongSetPointer(std::uint16_t cp) const;

  // Bytes of one element in the short or long form.
  std::size_t ElementSize(bool longForm) const;

 private:
  const PanelListElement* Element(std::uint16_t cp) const;

  const PanelListFormat& format_;
  SwitcherCpSpecImage* spec_;
  SwitcherDescriptionImage* description_;
};

}  // namespace rc
