#pragma once
// What the images have in common beyond the ConfigData contract: two copies of one
// record type (each with at least a valid flag and a CRC) reached through two pointers,
// so that a swap exchanges pointers and copies nothing; the swap itself; the copy
// accessors; the show frame; and finding the image's list in a set file.

#include <cstdint>
#include <utility>

#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

// How an image's Show frames its copies.
struct ShowStyle {
  const char* className;
  bool longBanner = false;         // "== X ====================" rather than "== X =========="
  bool blankBeforeCurrent = true;  // "\nCurrent Data:\n" rather than "Current Data:\n"
  const char* validLine = "       Valid: %s\n";
  const char* crcLine = "         CRC: %u\n";
  const char* altValidLine = nullptr;  // the alternate's valid line when it differs
  const char* currentLead = nullptr;   // the current copy's lead when neither form above
};

template <typename Copy>
class ConfigImage : public ConfigData {
 public:
  explicit ConfigImage(ShowStyle style) : style_(style) {}
  ConfigImage(const ConfigImage&) = delete;
  ConfigImage& operator=(const ConfigImage&) = delete;

  std::uint32_t GetCurrentCrc() const override { return current_->crc; }
  std::uint32_t GetAltCrc() const override { return alternate_->crc; }
  bool AltIsValid() const override { return alternate_->valid; }
  // As a rule the running system cannot absorb a changed table without a restart.
  bool AltIsDynamicallySwappable() const override { return alternate_->valid && alternate_->crc == current_->crc; }

  void Swap() override {
    if (!alternate_->valid) {
      InvalidSwap();
      return;
    }
    std::swap(current_, alternate_);
    alternate_->valid = false;
    SetChanged(current_->crc != alternate_->crc);
  }

  void DropAlternate() override { alternate_->valid = false; }

  void Show(WHICH_IMAGE which, int level) override {
    const char* bar = style_.longBanner ? "====================" : "==========";
    rtos::shellPrintf("\n== %s %s\n", style_.className, bar);
    ShowPreamble();
    if (which == BOTH_IMAGES || which == CURRENT_IMAGE) {
      rtos::shellPrintf("%s", style_.currentLead          ? style_.currentLead
                              : style_.blankBeforeCurrent ? "\nCurrent Data:\n"
                                                          : "Current Data:\n");
      rtos::shellPrintf(style_.validLine, current_->valid ? "True" : "False");
      rtos::shellPrintf(style_.crcLine, current_->crc);
      ListShow(CURRENT_IMAGE, level);
    }
    if (which == BOTH_IMAGES || which == ALTERNATE_IMAGE) {
      rtos::shellPrintf("Alternate Data:\n");
      rtos::shellPrintf(style_.altValidLine ? style_.altValidLine : style_.validLine,
                        alternate_->valid ? "True" : "False");
      if (alternate_->valid) {
        rtos::shellPrintf(style_.crcLine, alternate_->crc);
        ListShow(ALTERNATE_IMAGE, level);
      }
    }
    rtos::shellPrintf("\n%s %s ==\n", bar, style_.className);
    ShowEpilogue(level);
  }

 protected:
  virtual void ShowPreamble() {}
  virtual void ShowEpilogue(int /*level*/) {}

  // The copy a show or an accessor names: the current one for CURRENT_IMAGE, the
  // alternate one otherwise.
  const Copy& Chosen(WHICH_IMAGE which) const { return which == CURRENT_IMAGE ? *current_ : *alternate_; }

  // The image's list in `buffer` with its element count; when missing, reports 86 and
  // gives null. With `verbose` it first prints "  Load "name"".
  std::uint8_t* FindList(Buffer buffer, const char* name, std::size_t elementSize, unsigned long& count, bool verbose,
                         bool blankAfterName = true, std::source_location where = std::source_location::current()) {
    if (verbose) {
      rtos::shellPrintf(blankAfterName ? "  Load \"%s\" \n" : "  Load \"%s\"\n", name);
    }
    std::uint8_t* list = CorvaneConfigList::GetList(buffer, name, elementSize, count, false);
    if (list == nullptr) {
      MissingList(name, where);
    }
    return list;
  }

  Copy copies_[2]{};
  Copy* current_ = &copies_[0];
  Copy* alternate_ = &copies_[1];

 private:
  ShowStyle style_;
};

// Whether the alternate copies of the two images `image` is derived from are valid.
// With `verbose` it prints "  X image is invalid" for each invalid one, or else
// "  image depends on first & second".
bool SourcesValid(const ConfigData& image, const ConfigData& first, const ConfigData& second, bool verbose);

// Copies an 8-character name that need not be terminated into `buf` (9 bytes).
void CopyName8(char* buf, const char* name);

}  // namespace rc
