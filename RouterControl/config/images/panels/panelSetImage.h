#pragma once
// The engine of the control-panel input and output set images. Each panel of the panel
// table gets one element; a panel of this board whose model uses the image's format
// gets its set list (left in the set file's buffer), the button entries' logical inputs
// or outputs converted to host order, a reverse index (logical number -> button, the
// last button wins) and the CRC-32 of the list as stored. Panels naming one list share
// its tables. The formats differ in the description below: where the entries start,
// their size and where the logical number lies. Ganged formats let a panel whose set
// field names no list take over the set of the panel of that name (its main panel).

#include <cstdint>
#include <string>
#include <vector>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

class SwitcherCpSpecImage;
class SerialProtocolImage;

struct PanelSetFormat {
  enum Family { SERIAL, EIGHT, CP7100 };
  const char* className;
  const char* imageName;
  Family family;
  bool output;        // an output set (else an input set)
  bool convert;       // the logical numbers are big-endian in the file
};

// The level set of one output button: its levels (10-byte elements) and flags.
struct PanelButtonLevels {
  const std::uint8_t* levels = nullptr;
  unsigned long count = 0;
  const std::uint8_t* flags = nullptr;
  unsigned long flagCount = 0;
  bool distinct = false;
  std::uint16_t distinctIndex = 0xFFFF;
  std::uint16_t expansion = 0xFFFF;
};

struct PanelSetElement {
  bool duplicate = false;
  std::uint16_t port = 0xFFFF;
  std::uint8_t protocol = 99;
  char name[9] = {};
  std::uint8_t* list = nullptr;
  std::uint8_t* entries = nullptr;
  unsigned long count = 0;
  std::vector<std::uint16_t> reverse;
  std::uint32_t crc = 0;
  // Output sets with a level set per button.
  std::vector<PanelButtonLevels> buttons;
  PanelButtonLevels own;
  unsigned long distinct = 0;
  std::uint32_t namesCrc = 0, levelCrc = 0;
};

struct PanelSetCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  std::vector<PanelSetElement> elements;
};

class PanelSetImage : public ConfigImage<PanelSetCopy> {
 public:
  static constexpr std::uint16_t kNone = 0xFFFF;

  PanelSetImage(const PanelSetFormat& format, SwitcherCpSpecImage* spec, SerialProtocolImage* protocols = nullptr);
  const char* GetImageName() const override { return format_.imageName; }
  bool AltIsDynamicallySwappable() const override { return alternate_->valid; }
  // -1 when a panel's set list is missing (event 86) or a ganged panel has no main panel.
  int Restore(Buffer buffer, bool verbose) override;
  void Swap() override;
  void ListShow(WHICH_IMAGE which, int level) override;

  // Accessors of the current copy; cp is the panel index.
  unsigned long GetNumberOfEntries(std::uint16_t cp) const;  // event 75 out of range
  std::uint16_t GetLogicalFromIndex(std::uint16_t cp, std::uint16_t index) const;
  std::uint16_t GetIndexFromLogical(std::uint16_t cp, std::uint16_t logical) const;
  std::uint32_t GetSetCrc(std::uint16_t cp) const;
  // The button name of the entry (entry formats only), terminated.
  void GetNameByIndex(std::uint16_t cp, std::uint16_t index, char* buf) const;
  void GetNameOfLogical(std::uint16_t cp, std::uint16_t logical, char* buf) const {
    GetNameByIndex(cp, GetIndexFromLogical(cp, logical), buf);
  }
  int GetCategoryElement(std::uint16_t cp, std::uint16_t category, std::uint16_t& start, std::uint16_t& count,
                         char* buf) const;
  int GetEntryWord(std::uint16_t cp, std::uint16_t index, std::uint16_t& word) const;
  std::uint16_t GetNoOfCategories(std::uint16_t cp) const;
  // Per-button level sets of output formats; `level` is a position in the set.
  unsigned long GetNoOfLogLevels(std::uint16_t cp, std::uint16_t entry) const;
  std::uint16_t GetLogLevel(std::uint16_t cp, std::uint16_t level, std::uint16_t entry) const;
  bool GetSwitchFlag(std::uint16_t cp, std::uint16_t level, std::uint16_t entry) const { return Flag(cp, level, entry, 1); }
  bool GetBreakawayFlag(std::uint16_t cp, std::uint16_t level, std::uint16_t entry) const {
    return Flag(cp, level, entry, 0);
  }
  std::uint16_t GetLevelSetIndex(std::uint16_t cp, std::uint16_t entry) const;
  unsigned long GetNoOfLevelSetElements(std::uint16_t cp) const;
  std::uint16_t GetExpansionButton(std::uint16_t cp, std::uint16_t entry) const;
  unsigned long GetNoOfLevelsMain(std::uint16_t cp) const;
  std::uint16_t GetLogicalLevelFromIndexMain(std::uint16_t cp, std::uint16_t level) const;
  // The level set of an output entry / the panel's own level set (10-byte elements: an
  // 8-character name, then the logical level); null when there is none.
  const PanelButtonLevels* GetButtonLevels(std::uint16_t cp, std::uint16_t entry) const { return Button(cp, entry); }
  const PanelButtonLevels* GetMainLevels(std::uint16_t cp) const {
    const PanelSetElement* e = Element(cp);
    return e ? &e->own : nullptr;
  }
  // CRC-32 over the set, names and level CRCs, each low byte first.
  std::uint32_t GetCombinedOutputSetCrc(std::uint16_t cp) const;

  // Takes over the set of the panel named by the panel's own set field (byOwnName) or by
  // the other set field; records the gang in the panel spec image's new copy. 0, or -1.
  int GangedPanelInit(std::uint16_t cp, bool byOwnName);

 protected:
  bool HasButtonLevels() const { return format_.output && format_.family != PanelSetFormat::SERIAL; }
  void BuildButtonLevels(Buffer buffer, std::uint16_t cp, PanelSetElement& e) const;
  bool Flag(std::uint16_t cp, std::uint16_t level, std::uint16_t entry, int byte) const;
  const PanelButtonLevels* Button(std::uint16_t cp, std::uint16_t entry) const;
  std::size_t EntrySize() const { return format_.family == PanelSetFormat::SERIAL ? 2 : 20; }
  std::size_t LogicalAt() const { return format_.family == PanelSetFormat::SERIAL ? 0 : 18; }
  std::size_t HeaderSize(std::uint16_t model) const;
  static std::uint16_t Categories(std::uint16_t model, PanelSetFormat::Family family);
  const PanelSetElement* Element(std::uint16_t cp) const {
    return cp < current_->elements.size() ? &current_->elements[cp] : nullptr;
  }
  bool ServedHere(std::uint16_t cp) const;
  void SetName(std::uint16_t cp, char* buf, bool own) const;

  const PanelSetFormat& format_;
  SwitcherCpSpecImage* spec_;
  SerialProtocolImage* protocols_;
};

}  // namespace rc
