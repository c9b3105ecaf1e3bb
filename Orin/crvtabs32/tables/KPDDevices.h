#pragma once
// The installed control panels (list "cp_spec0"): name, board, port, address, model and
// the sets each uses, with the models of "cp_info" and, per kind of set, the sets named
// by panels together with the lengths the first panel naming each gives them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/sets/CPInfo.h"

namespace suite::crvtabs {

// The kind of panel set a query is about.
enum CPSetType : int { CP_INPUT_SET = 0, CP_OUTPUT_SET = 1, CP_LEVEL_SET = 2 };

struct PanelSpecLayout {
  static constexpr std::size_t kSize = 72;
  static constexpr std::array<Word, 4> kWords{{{0, u16}, {10, u16, 2, 2}, {14, u32}, {18, u16, 2, 2}}};
  enum : std::size_t {
    kName = 2,
    kBoard = 10,
    kPort = 12,
    kAddress = 14,
    kModel = 18,
    kExpansionModel = 20,
    kPasswordLevel = 22,
    kInputSet = 24,
    kOutputSet = 32,
    kLevelSet = 40,
    kSequenceSet = 48,
    kOverrideSet = 56,
  };
};

class KPDDevices : public KVRTable<PanelSpecLayout> {
 public:
  using Layout = PanelSpecLayout;

  // Loads "cp_spec0" of `file` and the installation's panel models.
  explicit KPDDevices(CompositeFile& file);
  KPDDevices(CompositeFile& file, std::shared_ptr<const CPInfo> models);

  std::uint16_t GetNumPanels() const { return static_cast<std::uint16_t>(GetNumElements()); }

  // Text results are the stored bytes, terminated, without surrounding blanks.
  std::string GetPanelName(int panel) const;
  std::string GetPanelInputSetName(int panel) const { return SetName(panel, Layout::kInputSet); }
  std::string GetPanelOutputSetName(int panel) const { return SetName(panel, Layout::kOutputSet); }
  std::string GetPanelLevelSetName(int panel) const { return SetName(panel, Layout::kLevelSet); }
  std::string GetPanelSequenceSetName(int panel) const { return SetName(panel, Layout::kSequenceSet); }
  std::string GetPanelOverrideSetName(int panel) const { return SetName(panel, Layout::kOverrideSet); }

  std::uint16_t GetBoardNum(std::uint16_t panel) const { return U16(Checked(panel), Layout::kBoard); }
  std::uint16_t GetPort(std::uint16_t panel) const { return U16(Checked(panel), Layout::kPort); }
  std::uint16_t GetPanelModel(std::uint16_t panel) const { return U16(Checked(panel), Layout::kModel); }
  std::uint16_t GetExpansionModel(int panel) const { return U16(Checked(panel), Layout::kExpansionModel); }
  std::uint32_t GetAddress(std::uint16_t panel) const { return U32(Checked(panel), Layout::kAddress); }
  std::uint32_t GetPanelID(std::uint16_t panel) const { return GetAddress(panel); }
  std::uint8_t GetPasswordLevel(std::uint16_t panel) const { return Byte(Checked(panel), Layout::kPasswordLevel); }

  // The first panel of that name, or nullptr.
  const std::uint8_t* GetPanel(std::string_view name) const;

  // The panel's model, or nothing when its model number is not in "cp_info".
  const cpitem* GetModel(int panel) const;
  std::optional<std::string> GetPanelModelName(std::uint16_t panel) const;
  std::optional<std::string> GetPanelInCatName(std::uint16_t panel) const;
  std::optional<std::string> GetPanelOutCatName(std::uint16_t panel) const;
  // The model's lengths, 0 when the model is not known.
  int GetMnemonicLength(int panel) const;
  int GetCategoryLength(int panel) const;
  int GetNumCategories(int panel) const;
  int GetLevelLength(int panel) const;

  // Whether the panel's set of that kind is `setName` (any case, cut at its first ".").
  int PanelUsesSet(int panel, std::string_view setName, CPSetType type) const;
  int CountPanelsUsingSet(std::string_view setName, CPSetType type) const;
  // Fills `panels` with 0xFFFF, then the positions of the panels using the set, in order.
  void GetPanelsUsingSet(std::string_view setName, std::uint16_t* panels, int maxCount, CPSetType type) const;

  // The sets of one kind named by the panels and present as lists of the file, in the
  // order first met; built on the first call for that kind and kept.
  int GetSetCount(CPSetType type) const;
  std::optional<std::string> GetSetName(CPSetType type, int index) const;
  std::uint16_t GetSetNumCategories(CPSetType type, int index) const {
    return SetNumber(type, index, &SetRecord::numCategories);
  }
  std::uint16_t GetSetMnemonicLength(CPSetType type, int index) const {
    return SetNumber(type, index, &SetRecord::mnemonicLength);
  }
  std::uint16_t GetSetLevelLength(CPSetType type, int index) const {
    return SetNumber(type, index, &SetRecord::levelLength);
  }
  std::uint16_t GetSetCategoryLength(CPSetType type, int index) const {
    return SetNumber(type, index, &SetRecord::categoryLength);
  }

  int GetInputSetCount() const { return GetSetCount(CP_INPUT_SET); }
  int GetOutputSetCount() const { return GetSetCount(CP_OUTPUT_SET); }
  int GetLevelSetCount() const { return GetSetCount(CP_LEVEL_SET); }

 private:
  struct SetRecord;

  // A field of the panel's model, or `fallback` when the model is not known.
  template <class T, class Getter>
  T FromModel(int panel, Getter field, T fallback) const {
    const cpitem* model = GetModel(panel);
    return model == nullptr ? fallback : T((model->*field)());
  }
  std::uint16_t SetNumber(CPSetType type, int index, std::uint16_t SetRecord::*field) const;

  struct SetRecord {
    std::string name;
    std::uint16_t mnemonicLength;
    std::uint16_t numCategories;
    std::uint16_t levelLength;
    std::uint16_t categoryLength;
  };
  using Registry = std::vector<SetRecord>;

  int Checked(int panel) const;
  std::string SetName(int panel, std::size_t offset) const;
  const SetRecord* Set(CPSetType type, int index) const;
  static std::size_t SetOffset(CPSetType type);

  std::shared_ptr<const CPInfo> models_;
  std::vector<int> modelIndex_;  // per panel: position in models_, or -1
  // Shared by copies: filled once per kind and never refreshed.
  std::shared_ptr<std::array<std::optional<Registry>, 3>> registries_;
};

}  // namespace suite::crvtabs
