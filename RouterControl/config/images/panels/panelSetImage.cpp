#include "RouterControl/config/images/panels/panelSetImage.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

std::uint16_t PanelSetImageBig16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint16_t Host16(const std::uint8_t* p) { return *reinterpret_cast<const std::uint16_t*>(p); }

// Serial protocols whose panels read their input sets as stored, without reverse index.
bool KeepsStoredInputs(std::uint8_t protocol) {
  return protocol == 0x2F || protocol == 0x01 || protocol == 0x56 || protocol == 0x51;
}

std::string PanelSetImageTrimmed(const char* name) {
  std::string s(name, strnlen(name, 8));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A button's level set: 10-byte elements, levels brought to host order once (a level
// that reads above 0xFF has not been converted yet).
PanelButtonLevels ReadLevels(CorvaneConfigList::Buffer buffer, const std::string& name) {
  PanelButtonLevels b;
  unsigned long count = 0;
  auto* list = CorvaneConfigList::GetList(buffer, name.c_str(), 10, count, false);
  if (!list) return b;
  for (unsigned long k = 0; k < count; ++k) {
    auto* level = reinterpret_cast<std::uint16_t*>(list + 10 * k + 8);
    if (*level > 0xFF) BigToHost16(*level);
  }
  b.levels = list;
  b.count = count;
  b.flags = CorvaneConfigList::GetList(buffer, (name + ".flg").c_str(), 4, b.flagCount, false);
  if (!b.flags) b.flagCount = 0;
  return b;
}

}  // namespace

void PanelSetImage::BuildButtonLevels(Buffer buffer, std::uint16_t cp, PanelSetElement& e) const {
  char own[9];
  spec_->GetAltLevelSetName(cp, own);
  e.own = ReadLevels(buffer, PanelSetImageTrimmed(own));
  unsigned long names = 0;
  const std::string lst = PanelSetImageTrimmed(e.name) + ".lst";
  const std::uint8_t* list = CorvaneConfigList::GetList(buffer, lst.c_str(), 12, names, false);
  e.namesCrc = list ? GetBufCrc32(list, static_cast<std::uint32_t>(names * 12)) : 0;
  e.buttons.assign(e.count, {});
  e.distinct = 0;
  std::vector<std::uint8_t> crcs;
  for (unsigned long j = 0; j < e.count; ++j) {
    PanelButtonLevels& b = e.buttons[j];
    if (!list || j >= names) continue;  // no level set for a button beyond the names list
    const char* name = reinterpret_cast<const char*>(list + 12 * j);
    const std::uint16_t expansion = PanelSetImageBig16(list + 12 * j + 8);
    b = name[0] == ' ' ? e.own : ReadLevels(buffer, PanelSetImageTrimmed(name));
    b.expansion = expansion;
    b.distinct = false;
    for (unsigned long k = 0; k < j; ++k) {
      if (e.buttons[k].levels == b.levels && e.buttons[k].distinct) b.distinctIndex = e.buttons[k].distinctIndex;
    }
    if (b.distinctIndex == kNone && b.levels) {
      b.distinct = true;
      b.distinctIndex = static_cast<std::uint16_t>(e.distinct++);
      const std::uint32_t crc = GetBufCrc32(b.levels, static_cast<std::uint32_t>(b.count * 10));
      for (int shift = 0; shift < 32; shift += 8) crcs.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
  }
  e.levelCrc = crcs.empty() ? 0 : GetBufCrc32(crcs.data(), static_cast<std::uint32_t>(crcs.size()));
}

const PanelButtonLevels* PanelSetImage::Button(std::uint16_t cp, std::uint16_t entry) const {
  const PanelSetElement* e = Element(cp);
  return e && entry < e->buttons.size() ? &e->buttons[entry] : nullptr;
}

unsigned long PanelSetImage::GetNoOfLogLevels(std::uint16_t cp, std::uint16_t entry) const {
  const PanelButtonLevels* b = Button(cp, entry);
  return b ? b->count : 0;
}

std::uint16_t PanelSetImage::GetLogLevel(std::uint16_t cp, std::uint16_t level, std::uint16_t entry) const {
  const PanelButtonLevels* b = Button(cp, entry);
  return b && level < b->count ? Host16(b->levels + 10 * level + 8) : kNone;
}

bool PanelSetImage::Flag(std::uint16_t cp, std::uint16_t level, std::uint16_t entry, int byte) const {
  const PanelButtonLevels* b = Button(cp, entry);
  return b && b->flags && level < b->flagCount && level < b->count && b->flags[4 * level + byte] != 0;
}

std::uint16_t PanelSetImage::GetLevelSetIndex(std::uint16_t cp, std::uint16_t entry) const {
  const PanelButtonLevels* b = Button(cp, entry);
  return b ? b->distinctIndex : kNone;
}

unsigned long PanelSetImage::GetNoOfLevelSetElements(std::uint16_t cp) const {
  const PanelSetElement* e = Element(cp);
  return e ? e->distinct : 0;
}

std::uint16_t PanelSetImage::GetExpansionButton(std::uint16_t cp, std::uint16_t entry) const {
  const PanelButtonLevels* b = Button(cp, entry);
  return b ? b->expansion : kNone;
}

unsigned long PanelSetImage::GetNoOfLevelsMain(std::uint16_t cp) const {
  const PanelSetElement* e = Element(cp);
  return e ? e->own.count : 0;
}

std::uint16_t PanelSetImage::GetLogicalLevelFromIndexMain(std::uint16_t cp, std::uint16_t level) const {
  const PanelSetElement* e = Element(cp);
  return e && level < e->own.count ? Host16(e->own.levels + 10 * level + 8) : kNone;
}

std::uint32_t PanelSetImage::GetCombinedOutputSetCrc(std::uint16_t cp) const {
  const PanelSetElement* e = Element(cp);
  if (!e) return 0;
  std::uint8_t bytes[12];
  const std::uint32_t crcs[3] = {e->crc, e->namesCrc, e->levelCrc};
  for (int c = 0; c < 3; ++c) {
    for (int b = 0; b < 4; ++b) bytes[4 * c + b] = static_cast<std::uint8_t>(crcs[c] >> (8 * b));
  }
  return GetBufCrc32(bytes, sizeof bytes);
}

PanelSetImage::PanelSetImage(const PanelSetFormat& format, SwitcherCpSpecImage* spec, SerialProtocolImage* protocols)
    : ConfigImage({format.className, true, false, "      Valid: %s\n", "        CRC: %u\n"}),
      format_(format),
      spec_(spec),
      protocols_(protocols) {
  current_->valid = true;
}

std::uint16_t PanelSetImage::Categories(std::uint16_t model, PanelSetFormat::Family family) {
  if (family == PanelSetFormat::EIGHT) return model == 0xEEE7 ? 98 : 20;
  return model == 0xEEE7 || model == 0xEEE8 ? 98 : 20;
}

std::size_t PanelSetImage::HeaderSize(std::uint16_t model) const {
  switch (format_.family) {
    case PanelSetFormat::SERIAL: return 0;
    case PanelSetFormat::EIGHT: return model == 0xEEE7 ? 792 : 168;
    case PanelSetFormat::CP7100: return 12 * (Categories(model, format_.family) + 1);
  }
  return 0;
}

bool PanelSetImage::ServedHere(std::uint16_t cp) const {
  switch (format_.family) {
    case PanelSetFormat::SERIAL: {
      if (spec_->CpModelSerial(cp, ALTERNATE_IMAGE)) return true;
      // A modular frame (model 0xEEED) of this board maps its channels through the serial
      // input and output sets of its panel entry.
      if (spec_->GetModel(cp, ALTERNATE_IMAGE) != 0xEEED) return false;
      char name[16] = {};
      spec_->GetAltOutputSetName(cp, name);
      return name[0] != '\0';
    }
    case PanelSetFormat::EIGHT: return spec_->CpModel8Set(cp, ALTERNATE_IMAGE);
    case PanelSetFormat::CP7100: return spec_->CpModel7100Set(cp, ALTERNATE_IMAGE);
  }
  return false;
}

void PanelSetImage::SetName(std::uint16_t cp, char* buf, bool own) const {
  (own == format_.output) ? spec_->GetAltOutputSetName(cp, buf) : spec_->GetAltInputSetName(cp, buf);
}

int PanelSetImage::Restore(Buffer buffer, bool verbose) {
  const bool serial = format_.family == PanelSetFormat::SERIAL;
  if (serial && !spec_->AltIsValid()) {
    if (verbose) rtos::shellPrintf("  %s image is invalid\n", spec_->GetImageName());
    return -1;
  }
  if (serial && verbose) rtos::shellPrintf("  %s depends on %s\n", GetImageName(), spec_->GetImageName());
  PanelSetCopy& alt = *alternate_;
  alt.valid = false;
  alt.elements.assign(spec_->GetAltCpCount() & 0xFFFF, {});
  if (verbose && !(format_.output && format_.family != PanelSetFormat::SERIAL)) {
    rtos::shellPrintf(format_.output ? "  %2ld output sets\n" : "  %2ld input sets\n",
                      static_cast<long>(alt.elements.size()));
  }
  for (std::size_t i = 0; i < alt.elements.size(); ++i) {
    const auto cp = static_cast<std::uint16_t>(i);
    PanelSetElement& e = alt.elements[i];
    if (!ServedHere(cp)) {
      if (verbose && !serial) rtos::shellPrintf("  %2lu empty\n", static_cast<unsigned long>(i));
      continue;
    }
    SetName(cp, e.name, true);
    if (serial) {
      e.port = spec_->GetAltSbPortNo(cp);
      e.protocol = e.port == kNone || !protocols_ ? 99 : protocols_->GetProtocolType(e.port, ALTERNATE_IMAGE);
      if (e.name[0] == '\0' || (!format_.output && e.name[0] == ' ')) {
        if (verbose) rtos::shellPrintf("  %2d empty\n", static_cast<int>(i));
        e = {};
        continue;
      }
    }
    if (format_.family == PanelSetFormat::CP7100 && e.name[0] == ' ') {
      if (GangedPanelInit(cp, false) != 0) {
        rtos::shellPrintf(format_.output ? "\nCp7100OutputSetImage::Restore(0) Couldn't find main panel for cp %lu"
                                         : "\nCp7100InputSetImage::Restore(0) Couldn't find main panel for cp %lu",
                          static_cast<unsigned long>(i));
        return -1;
      }
      continue;
    }
    if (verbose && serial) rtos::shellPrintf("  %2d \"%s\"\n", static_cast<int>(i), e.name);
    unsigned long length = 0;
    std::uint8_t* list = CorvaneConfigList::GetList(buffer, e.name, serial ? 2 : 1, length, false);
    if (list == nullptr) {
      if (format_.family == PanelSetFormat::CP7100 && GangedPanelInit(cp, true) == 0) continue;
      const std::string name = e.name;
      e = {};
      MissingList(name.c_str());
      return -1;
    }
    if (serial) length *= 2;
    bool shared = false;
    for (std::size_t k = 0; k < i && !shared; ++k) {
      if (alt.elements[k].list == list) {
        const PanelSetElement& from = alt.elements[k];
        e.duplicate = shared = true;
        e.list = from.list, e.entries = from.entries, e.count = from.count;
        e.reverse = from.reverse, e.crc = from.crc;
        // Buttons are shared only with a panel that also has the same level set.
        char mine[9], theirs[9];
        spec_->GetAltLevelSetName(cp, mine);
        spec_->GetAltLevelSetName(static_cast<std::uint16_t>(k), theirs);
        if (std::strcmp(mine, theirs) == 0) {
          e.buttons = from.buttons, e.own = from.own, e.distinct = from.distinct;
          e.namesCrc = from.namesCrc, e.levelCrc = from.levelCrc;
        } else if (HasButtonLevels()) {
          BuildButtonLevels(buffer, cp, e);
        }
      }
    }
    if (shared) continue;
    e.list = list;
    e.crc = format_.family == PanelSetFormat::EIGHT ? 0 : GetBufCrc32(list, static_cast<std::uint32_t>(length));
    const std::size_t header = HeaderSize(spec_->GetModel(cp, ALTERNATE_IMAGE));
    e.entries = list + std::min<std::size_t>(header, length);
    e.count = length > header ? (length - header) / EntrySize() : 0;
    if (serial && !format_.output && KeepsStoredInputs(e.protocol)) continue;
    std::uint16_t highest = 0;
    bool any = false;
    for (unsigned long j = 0; j < e.count; ++j) {
      auto* field = reinterpret_cast<std::uint16_t*>(e.entries + j * EntrySize() + LogicalAt());
      if (format_.convert) BigToHost16(*field);
      if (*field != kNone) highest = std::max(highest, *field), any = true;
    }
    e.reverse.assign(any ? highest + 1u : 1u, kNone);
    for (unsigned long j = 0; j < e.count; ++j) {
      const std::uint16_t logical = Host16(e.entries + j * EntrySize() + LogicalAt());
      if (logical != kNone) e.reverse[logical] = static_cast<std::uint16_t>(j);
    }
    if (HasButtonLevels()) BuildButtonLevels(buffer, cp, e);
  }
  alt.crc = spec_->GetAltCrc();
  alt.valid = true;
  return 0;
}

int PanelSetImage::GangedPanelInit(std::uint16_t cp, bool byOwnName) {
  if (spec_->GetMainPanel(cp, ALTERNATE_IMAGE) != kNone) return -1;
  char name[9];
  SetName(cp, name, byOwnName);
  const std::uint16_t main = spec_->SearchForMainPanel(name, ALTERNATE_IMAGE);
  const bool byInputField = byOwnName != format_.output;
  spec_->SetMainPanel(cp, main, ALTERNATE_IMAGE);
  spec_->SetPanelGangType(cp, byInputField ? SwitcherCpSpecImage::GANG_BY_INPUT : SwitcherCpSpecImage::GANG_BY_OUTPUT,
                          ALTERNATE_IMAGE);
  auto& elements = alternate_->elements;
  if (main >= elements.size()) return -1;
  PanelSetElement copy = elements[main];
  copy.duplicate = true;
  elements[cp] = copy;
  return 0;
}

void PanelSetImage::Swap() {
  if (!alternate_->valid) {
    InvalidSwap();
    return;
  }
  ConfigImage::Swap();
  if (ImageHasChanged()) return;
  const auto& now = current_->elements;
  const auto& old = alternate_->elements;
  for (std::size_t i = 0; i < now.size() && i < old.size(); ++i) {
    if (now[i].list && old[i].list && (now[i].crc != old[i].crc || now[i].namesCrc != old[i].namesCrc ||
                                     now[i].levelCrc != old[i].levelCrc)) {
      SetChanged(true);
      return;
    }
  }
}

unsigned long PanelSetImage::GetNumberOfEntries(std::uint16_t cp) const {
  if (const PanelSetElement* e = Element(cp)) return e->count;
  BadRequest("logCpNo out of range");
  return 0;
}

std::uint16_t PanelSetImage::GetLogicalFromIndex(std::uint16_t cp, std::uint16_t index) const {
  const PanelSetElement* e = Element(cp);
  const bool serial = format_.family == PanelSetFormat::SERIAL;
  if (!e) {
    if (serial) BadRequest("logCpNo out of range");
    return kNone;
  }
  if (index >= e->count) {
    if (serial) BadRequest("idx out of range");
    return kNone;
  }
  return Host16(e->entries + index * EntrySize() + LogicalAt());
}

std::uint16_t PanelSetImage::GetIndexFromLogical(std::uint16_t cp, std::uint16_t logical) const {
  const PanelSetElement* e = Element(cp);
  const bool loud = format_.family == PanelSetFormat::SERIAL && format_.output;
  if (!e) {
    if (loud) BadRequest("logCpNo out of range");
    return kNone;
  }
  if (logical >= e->reverse.size()) {
    if (loud) BadRequest("outp out of range");
    return kNone;
  }
  return e->reverse[logical];
}

std::uint32_t PanelSetImage::GetSetCrc(std::uint16_t cp) const {
  const PanelSetElement* e = Element(cp);
  return e ? e->crc : 0;
}

void PanelSetImage::GetNameByIndex(std::uint16_t cp, std::uint16_t index, char* buf) const {
  buf[0] = '\0';
  const PanelSetElement* e = Element(cp);
  if (!e || format_.family == PanelSetFormat::SERIAL || index >= e->count) return;
  const std::uint8_t* name = e->entries + index * EntrySize() + 10;
  for (int c = 0; c < 8; ++c) {
    // The _8 format stores each pair of characters exchanged.
    buf[c] = static_cast<char>(format_.family == PanelSetFormat::EIGHT ? name[c ^ 1] : name[c]);
  }
  buf[8] = '\0';
}

int PanelSetImage::GetCategoryElement(std::uint16_t cp, std::uint16_t category, std::uint16_t& start,
                                      std::uint16_t& count, char* buf) const {
  start = count = 0;
  buf[0] = '\0';
  const PanelSetElement* e = Element(cp);
  if (!e || !e->list || format_.family == PanelSetFormat::SERIAL ||
      category >= Categories(spec_->GetModel(cp, CURRENT_IMAGE), format_.family)) {
    return -1;
  }
  const bool eight = format_.family == PanelSetFormat::EIGHT;
  const std::uint8_t* slot = e->list + category * (eight ? 8 : 12);
  const int chars = eight ? 4 : 8;
  for (int c = 0; c < chars; ++c) buf[c] = static_cast<char>(eight ? slot[c ^ 1] : slot[c]);
  buf[chars] = '\0';
  start = PanelSetImageBig16(slot + chars);
  count = PanelSetImageBig16(slot + chars + 2);
  return 0;
}

int PanelSetImage::GetEntryWord(std::uint16_t cp, std::uint16_t index, std::uint16_t& word) const {
  const PanelSetElement* e = Element(cp);
  if (!e || format_.family == PanelSetFormat::SERIAL || index >= e->count) {
    word = kNone;
    return -1;
  }
  word = PanelSetImageBig16(e->entries + index * EntrySize());
  return 0;
}

std::uint16_t PanelSetImage::GetNoOfCategories(std::uint16_t cp) const {
  if (cp >= current_->elements.size()) return 0;
  const WHICH_IMAGE which = alternate_->valid && cp < spec_->GetAltCpCount() ? ALTERNATE_IMAGE : CURRENT_IMAGE;
  return Categories(spec_->GetModel(cp, which), format_.family);
}

void PanelSetImage::ListShow(WHICH_IMAGE which, int level) {
  const auto& elements = Chosen(which).elements;
  if (format_.family == PanelSetFormat::SERIAL) {
    if (level) {
      rtos::shellPrintf("## port type ----name inCnt maxIn | ##  lkup rlkup\n");
      rtos::shellPrintf("-- ----  --  -------- ----- ----- | -- ----- -----\n");
    } else if (format_.output) {
      rtos::shellPrintf("## port type name     inCnt maxIn crc\n");
      rtos::shellPrintf("-- ---- ---- -------- ----- ----- ----------------\n");
    } else {
      rtos::shellPrintf("## port type ----name inCnt maxIn     crc\n");
      rtos::shellPrintf("-- ----  --  -------- ----- -----     ---------------- \n");
    }
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const PanelSetElement& e = elements[i];
    if (!e.list) continue;
    const auto cp = static_cast<unsigned long>(i);
    if (format_.family == PanelSetFormat::SERIAL) {
      e.port == kNone ? rtos::shellPrintf("%02d UNDF ", static_cast<int>(i))
                      : rtos::shellPrintf("%02d %04d ", static_cast<int>(i), e.port);
      if (e.duplicate) {
        rtos::shellPrintf(format_.output ? "%02d    %8s ** duplicate ** %u\n" : "%02d  %8s ** duplicate ** %u\n",
                          e.protocol, e.name, e.crc);
        continue;
      }
      rtos::shellPrintf(format_.output ? "%02d    %8s %5ld %5ld %u\n" : "%02d  %8s %5ld %5ld  %u\n", e.protocol,
                        e.name, static_cast<long>(e.count), static_cast<long>(e.reverse.size()), e.crc);
    } else {
      rtos::shellPrintf("\ncp %02lu set name = %s count = %04lu crc = %u", cp, e.name, e.count, e.crc);
      if (e.duplicate) rtos::shellPrintf(" * duplicate *");
      if (!level || e.duplicate) continue;
      rtos::shellPrintf("\nReverse Count = %lu ", static_cast<unsigned long>(e.reverse.size()));
      rtos::shellPrintf("\nInd- Log  Name -   RevI \n-----------------------\n");
    }
    if (!level || e.duplicate) continue;
    const std::size_t rows = std::max<std::size_t>(e.count, e.reverse.size());
    for (std::size_t j = 0; j < rows; ++j) {
      const std::uint16_t logical = j < e.count ? Host16(e.entries + j * EntrySize() + LogicalAt()) : kNone;
      if (format_.family != PanelSetFormat::SERIAL) {
        if (j >= e.count || logical == kNone) continue;
        char name[9];
        GetNameByIndex(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j), name);
        rtos::shellPrintf("\n%04lu %04d %s ", static_cast<unsigned long>(j), logical, name);
        if (logical < e.reverse.size()) rtos::shellPrintf("%04d", e.reverse[logical]);
      } else if (j < e.count && j < e.reverse.size()) {
        rtos::shellPrintf("                                  | %2d %5d %5d\n", static_cast<int>(j), logical, e.reverse[j]);
      } else if (j < e.count) {
        rtos::shellPrintf("                                  | %2d %5d\n", static_cast<int>(j), logical);
      } else {
        rtos::shellPrintf("                                  | %2d       %5d\n", static_cast<int>(j), e.reverse[j]);
      }
    }
  }
  if (format_.family != PanelSetFormat::SERIAL) rtos::shellPrintf("\n");
}

}  // namespace rc
