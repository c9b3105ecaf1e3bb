#include "Orin/crvtabs32/tables/KPDDevices.h"

#include <algorithm>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Names.h"

namespace suite::crvtabs {

KPDDevices::KPDDevices(CompositeFile& file) : KPDDevices(file, std::make_shared<CPInfo>()) {}

KPDDevices::KPDDevices(CompositeFile& file, std::shared_ptr<const CPInfo> models)
    : KVRTable(file, "cp_spec0"),
      models_(std::move(models)),
      registries_(std::make_shared<std::array<std::optional<Registry>, 3>>()) {
  for (int panel = 0; panel < GetNumElements(); ++panel) {
    modelIndex_.push_back(models_->Find(U16(panel, Layout::kModel)));
  }
}

int KPDDevices::Checked(int panel) const {
  Check(panel >= 0 && panel < GetNumElements(), "panelindex < num_ele");
  return panel;
}

std::string KPDDevices::GetPanelName(int panel) const {
  Check(panel >= 0 && panel < GetNumElements(), "index < num_ele");
  return std::string(Strip(Name(panel, Layout::kName)));
}

std::string KPDDevices::SetName(int panel, std::size_t offset) const {
  const bool byIndex = offset == Layout::kInputSet || offset == Layout::kOutputSet || offset == Layout::kLevelSet;
  Check(panel >= 0 && panel < GetNumElements(), byIndex ? "index < num_ele" : "panelindex < num_ele");
  return std::string(Strip(Name(panel, offset)));
}

const std::uint8_t* KPDDevices::GetPanel(std::string_view name) const {
  const int panel = FindName(name, Layout::kName);
  return panel < 0 ? nullptr : At(panel);
}

const cpitem* KPDDevices::GetModel(int panel) const {
  Check(panel >= 0 && panel < GetNumElements(), "panel < num_ele");
  const int model = modelIndex_[static_cast<std::size_t>(panel)];
  return model < 0 ? nullptr : &(*models_)[model];
}

std::optional<std::string> KPDDevices::GetPanelModelName(std::uint16_t panel) const {
  return FromModel<std::optional<std::string>>(Checked(panel), &cpitem::GetName, std::nullopt);
}

std::optional<std::string> KPDDevices::GetPanelInCatName(std::uint16_t panel) const {
  return FromModel<std::optional<std::string>>(Checked(panel), &cpitem::GetInCatName, std::nullopt);
}

std::optional<std::string> KPDDevices::GetPanelOutCatName(std::uint16_t panel) const {
  return FromModel<std::optional<std::string>>(Checked(panel), &cpitem::GetOutCatName, std::nullopt);
}

int KPDDevices::GetMnemonicLength(int panel) const {
  return FromModel<int>(panel, &cpitem::GetMnemonicLength, 0);
}

int KPDDevices::GetCategoryLength(int panel) const {
  return FromModel<int>(panel, &cpitem::GetCategoryLength, 0);
}

int KPDDevices::GetNumCategories(int panel) const {
  return FromModel<int>(panel, &cpitem::GetNumCategories, 0);
}

int KPDDevices::GetLevelLength(int panel) const {
  return FromModel<int>(panel, &cpitem::GetLevelLength, 0);
}

std::size_t KPDDevices::SetOffset(CPSetType type) {
  switch (type) {
    case CP_INPUT_SET:
      return Layout::kInputSet;
    case CP_OUTPUT_SET:
      return Layout::kOutputSet;
    case CP_LEVEL_SET:
      return Layout::kLevelSet;
  }
  return 0;
}

int KPDDevices::PanelUsesSet(int panel, std::string_view setName, CPSetType type) const {
  Check(panel >= 0 && panel < GetNumElements(), "panel < num_ele");
  const std::size_t offset = SetOffset(type);
  return offset != 0 && NamesEqual(SetKey(setName), Name(panel, offset)) ? 1 : 0;
}

int KPDDevices::CountPanelsUsingSet(std::string_view setName, CPSetType type) const {
  int count = 0;
  for (int panel = 0; panel < GetNumElements(); ++panel) {
    count += PanelUsesSet(panel, setName, type);
  }
  return count;
}

void KPDDevices::GetPanelsUsingSet(std::string_view setName, std::uint16_t* panels, int maxCount,
                                   CPSetType type) const {
  Check(panels != nullptr, "parray != NULL");
  std::fill(panels, panels + std::max(maxCount, 0), 0xFFFF);
  int written = 0;
  for (int panel = 0; panel < GetNumElements() && written < maxCount; ++panel) {
    if (PanelUsesSet(panel, setName, type) != 0) {
      panels[written++] = static_cast<std::uint16_t>(panel);
    }
  }
}

int KPDDevices::GetSetCount(CPSetType type) const {
  const std::size_t offset = SetOffset(type);
  if (offset == 0) {
    return 0;
  }
  auto& registry = (*registries_)[static_cast<std::size_t>(type)];
  if (!registry) {
    registry.emplace();
    for (int panel = 0; panel < GetNumElements(); ++panel) {
      const std::string name(Strip(Name(panel, offset)));
      const bool known = std::any_of(registry->begin(), registry->end(),
                                     [&name](const SetRecord& r) { return NamesEqual(r.name, name); });
      if (!known && !name.empty() && File().HasList(name)) {
        registry->push_back({name, static_cast<std::uint16_t>(GetMnemonicLength(panel)),
                             static_cast<std::uint16_t>(GetNumCategories(panel)),
                             static_cast<std::uint16_t>(GetLevelLength(panel)),
                             static_cast<std::uint16_t>(GetCategoryLength(panel))});
      }
    }
  }
  return static_cast<int>(registry->size());
}

const KPDDevices::SetRecord* KPDDevices::Set(CPSetType type, int index) const {
  if (SetOffset(type) == 0) {
    return nullptr;
  }
  Check(index >= 0 && index < GetSetCount(type), "index < GetSetCount(st)");
  return &(*(*registries_)[static_cast<std::size_t>(type)])[static_cast<std::size_t>(index)];
}

std::optional<std::string> KPDDevices::GetSetName(CPSetType type, int index) const {
  const SetRecord* set = Set(type, index);
  return set == nullptr ? std::nullopt : std::optional(set->name);
}

std::uint16_t KPDDevices::SetNumber(CPSetType type, int index, std::uint16_t SetRecord::*field) const {
  const SetRecord* set = Set(type, index);
  return set == nullptr ? 0 : set->*field;
}

}  // namespace suite::crvtabs
