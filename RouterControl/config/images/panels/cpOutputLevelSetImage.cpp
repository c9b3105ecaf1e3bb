#include "RouterControl/config/images/panels/cpOutputLevelSetImage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

constexpr std::size_t kNamesElement = 12;

std::string Trimmed(const char* name) {
  std::string s(name, strnlen(name, 8));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

bool Named(const char* name) { return name[0] != '\0' && name[0] != ' '; }

}  // namespace

CpOutputLevelSetImage::CpOutputLevelSetImage(SwitcherCpSpecImage* spec, SwitcherDescriptionImage* description)
    : ConfigImage({"CpOutputLevelSetImage", true, false, "      Valid: %s\n", "        CRC: %u\n"}),
      spec_(spec),
      description_(description) {
  current_->valid = true;
}

int CpOutputLevelSetImage::Restore(Buffer buffer, bool verbose) {
  if (!SourcesValid(*this, *spec_, *description_, verbose)) {
    return -1;
  }
  const auto panels = static_cast<std::uint16_t>(spec_->GetAltCpCount());
  // The panels' own level sets on this board (another board's panel reads empty).
  std::vector<std::string> own;
  for (std::uint16_t cp = 0; cp < panels; ++cp) {
    char name[9];
    spec_->GetAltLevelSetName(cp, name);
    if (Named(name)) own.push_back(name);
  }
  const unsigned long tableSize = description_->GetAltMaxLevelCount() + 1UL;
  std::vector<CpOutputLevelSetNode> nodes;
  std::vector<const std::uint8_t*> namesLists;
  for (std::uint16_t cp = 0; cp < panels; ++cp) {
    char output[9];
    spec_->GetAltOutputSetName(cp, output);
    if (!Named(output)) continue;
    unsigned long buttons = 0;
    std::uint8_t* names = CorvaneConfigList::GetList(buffer, (Trimmed(output) + ".lst").c_str(), kNamesElement,
                                                     buttons, false);
    if (names == nullptr) continue;
    // Panels sharing an output set share its names list: its expansion buttons are
    // brought to host order once.
    const bool fresh = std::find(namesLists.begin(), namesLists.end(), names) == namesLists.end();
    namesLists.push_back(names);
    for (unsigned long j = 0; j < buttons; ++j) {
      std::uint8_t* element = names + j * kNamesElement;
      if (fresh) BigToHost16(*reinterpret_cast<std::uint16_t*>(element + 8));
      char name[9];
      CopyName8(name, reinterpret_cast<const char*>(element));
      if (name[0] == ' ' || std::find(own.begin(), own.end(), name) != own.end()) continue;
      auto known = std::find_if(nodes.begin(), nodes.end(),
                                [&name](const CpOutputLevelSetNode& n) { return std::strcmp(n.name, name) == 0; });
      if (known != nodes.end()) {
        known->duplicate = true;
        continue;
      }
      CpOutputLevelSetNode& node = nodes.emplace_back();
      std::memcpy(node.name, name, sizeof node.name);
      unsigned long bytes = 0;
      if (std::uint8_t* list = CorvaneConfigList::GetList(buffer, name, 1, bytes, false)) {
        node.levels = LevelSetList::Read(list, bytes, tableSize, true);
      }
    }
  }
  alternate_->nodes = std::move(nodes);
  alternate_->crc = spec_->GetAltCrc();
  alternate_->valid = true;
  return 0;
}

const std::uint8_t* CpOutputLevelSetImage::SetPointer(const char* name, bool longForm) const {
  char wanted[9];
  CopyName8(wanted, name);
  for (const CpOutputLevelSetNode& node : current_->nodes) {
    if (node.levels.list == nullptr || node.levels.longForm != longForm) continue;
    if (std::strcmp(node.name, wanted) == 0) return node.levels.list;
  }
  return nullptr;
}

unsigned long CpOutputLevelSetImage::GetNumberOfLogicalLevels(const std::uint8_t* list) const {
  for (const CpOutputLevelSetNode& node : current_->nodes) {
    if (list != nullptr && node.levels.list == list) return node.levels.count;
  }
  return 0;
}

void CpOutputLevelSetImage::ListShow(WHICH_IMAGE which, int level) {
  if (level) {
    rtos::shellPrintf("## --- name | ## mnemonic S/L SysNo | ## lkup rlkup\n");
    rtos::shellPrintf("-- -------- | -- --------  -   ---  | --  ---   ---\n");
  } else {
    rtos::shellPrintf("## --- name | ## mnemonic S/L SysNo\n");
    rtos::shellPrintf("-- -------- | -- --------  -   ---\n");
  }
  for (const CpOutputLevelSetNode& node : Chosen(which).nodes) {
    if (node.levels.list == nullptr) {
      rtos::shellPrintf("-- empty --\n");
      continue;
    }
    rtos::shellPrintf(node.duplicate ? "%8s ** Duplicated **\n" : "%8s\n", node.name);
    node.levels.ShowEntries("            ");
    if (level) node.levels.ShowTables();
  }
}

}  // namespace rc
