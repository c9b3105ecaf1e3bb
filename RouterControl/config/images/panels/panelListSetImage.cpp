#include "RouterControl/config/images/panels/panelListSetImage.h"

#include <string>

#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

std::uint16_t Big16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

PanelListSetImage::PanelListSetImage(const PanelListFormat& format, SwitcherCpSpecImage* spec,
                                     SwitcherDescriptionImage* description)
    : ConfigImage({format.className, true, false, "      Valid: %s\n", "        CRC: %u\n"}),
      format_(format),
      spec_(spec),
      description_(description) {
  current_->valid = true;
}

std::size_t PanelListSetImage::ElementSize(bool longForm) const {
  if (format_.sequences) return longForm ? 410 : 406;
  return longForm ? 24 : 20;
}

int PanelListSetImage::Restore(Buffer buffer, bool verbose) {
  if (!SourcesValid(*this, *spec_, *description_, verbose)) {
    return -1;
  }
  std::vector<PanelListElement> elements(static_cast<std::uint16_t>(spec_->GetAltCpCount()));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    PanelListElement& e = elements[i];
    const auto cp = static_cast<std::uint16_t>(i);
    format_.sequences ? spec_->GetAltSequenceSetName(cp, e.name) : spec_->GetAltOverrideSetName(cp, e.name);
    if (e.name[0] == '\0' || e.name[0] == ' ') continue;
    unsigned long bytes = 0;
    std::uint8_t* list = CorvaneConfigList::GetList(buffer, e.name, 1, bytes, false);
    if (list == nullptr) continue;
    bool shared = false;
    for (std::size_t k = 0; k < i && !shared; ++k) {
      const PanelListElement& earlier = elements[k];
      if (earlier.shortList == list || earlier.longList == list) {
        e.shortList = earlier.shortList, e.longList = earlier.longList, e.count = earlier.count;
        e.duplicate = shared = true;
      }
    }
    if (shared) continue;
    const bool longForm = bytes > 4 && static_cast<std::int8_t>(list[4]) > 0x1F;
    (longForm ? e.longList : e.shortList) = list;
    e.count = bytes / ElementSize(longForm);
  }
  alternate_->elements = std::move(elements);
  alternate_->crc = spec_->GetAltCrc();
  alternate_->valid = true;
  return 0;
}

const PanelListElement* PanelListSetImage::Element(std::uint16_t cp) const {
  if (cp >= current_->elements.size()) {
    BadRequest("logCpNo out of range");
    return nullptr;
  }
  return &current_->elements[cp];
}

unsigned long PanelListSetImage::GetNumberOfElements(std::uint16_t cp) const {
  const PanelListElement* e = Element(cp);
  return e ? e->count : 0;
}

const std::uint8_t* PanelListSetImage::GetShortSetPointer(std::uint16_t cp) const {
  const PanelListElement* e = Element(cp);
  return e ? e->shortList : nullptr;
}

const std::uint8_t* PanelListSetImage::GetLongSetPointer(std::uint16_t cp) const {
  const PanelListElement* e = Element(cp);
  return e ? e->longList : nullptr;
}

void PanelListSetImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  if (format_.sequences) {
    rtos::shellPrintf("## --- name | ## mnemonic S/L Input Output\n");
    rtos::shellPrintf("-- -------- | -- --------  -   ---   ---\n");
  } else {
    rtos::shellPrintf("## --- name | ## mnemonic S/L Input\n");
    rtos::shellPrintf("-- -------- | -- --------  -   ---\n");
  }
  const auto& elements = Chosen(which).elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const PanelListElement& e = elements[i];
    const int cp = static_cast<int>(i);
    if (!e.shortList && !e.longList) {
      rtos::shellPrintf("%2d -- empty --\n", cp);
      continue;
    }
    rtos::shellPrintf(e.duplicate ? "%2d %8s ** duplicate **\n" : "%2d %8s\n", cp, e.name);
    const bool longForm = e.longList != nullptr;
    const std::uint8_t* list = longForm ? e.longList : e.shortList;
    const std::size_t mnemonic = longForm ? 8 : 4;
    const char form = longForm ? 'L' : 'S';
    for (unsigned long k = 0; k < e.count; ++k) {
      const std::uint8_t* element = list + k * ElementSize(longForm);
      const std::string text(reinterpret_cast<const char*>(element), mnemonic);
      const std::uint8_t* first = element + mnemonic;
      if (!format_.sequences) {
        rtos::shellPrintf("            | %2d %8s  %c   %3d \n", static_cast<int>(k), text.c_str(), form, Big16(first));
        continue;
      }
      rtos::shellPrintf("            | %2d %8s  %c\n", static_cast<int>(k), text.c_str(), form);
      const std::uint16_t takes = Big16(first);
      for (int t = 0; t < kTakes && t < takes; ++t) {
        rtos::shellPrintf("            |                  %3d   %3d\n", Big16(first + 2 + 2 * t),
                          Big16(first + 2 + 2 * kTakes + 2 * t));
      }
    }
  }
}

}  // namespace rc
