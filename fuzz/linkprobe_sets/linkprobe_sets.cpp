// The panel's sets as LinkProbe's log window reads them to offer a choice: an output set, a
// level set or an input set of any shape the servers give (categories with entries of any
// numbers and names, empty ones, levels the switcher description does not have), then the
// operator's pick in the selection dialog, all from the input. The dialog lists every entry
// once, in the set's order (an input set's categories from the last to the first); a pick
// chooses that entry's number under the name the dialog shows, in the selection and in the
// window's strip; a cancel changes nothing; and a choice completed by the routed input names
// it from the input set.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/byteReader.h"
#include "fuzz/scriptedUi.h"
#include "suite/programs/LinkProbe/Servers.h"
#include "suite/programs/LinkProbe/Windows.h"

namespace linkprobe_sets_target {

using namespace linkprobe;

// Servers whose sets come from the input; the rest a fixed facility of two levels.
class InputServers final : public LinkProbeServers {
 public:
  explicit InputServers(fuzz::ByteReader& in) {
    for (int c = 0, categories = in.Next() % 5; c < categories; ++c) {
      SetCategory category{in.Text(12), {}};
      for (int e = 0, entries = in.Next() % 6; e < entries; ++e)
        category.entries.push_back(
            {static_cast<std::int16_t>(in.Number()), in.Text(12), static_cast<std::uint16_t>(in.Number()), in.Text(8)});
      (c % 2 == 0 ? inputs : outputs).push_back(std::move(category));
    }
    for (int l = 0, count = in.Next() % 5; l < count; ++l)
      levels.push_back({static_cast<std::int16_t>(in.Number() % 4), in.Text(8), 0, ""});
    routed = static_cast<std::uint16_t>(in.Number());
  }
  std::vector<SetCategory> inputs, outputs;
  std::vector<SetEntry> levels;
  std::uint16_t routed = 0;

  std::int16_t NumPanels() override { return 1; }
  std::int32_t PanelId(std::int16_t) override { return 0x2A; }
  std::string PanelName(std::int16_t) override { return "P1"; }
  std::int16_t MnemonicLength(std::int16_t) override { return 8; }
  std::string PanelInputSet(std::int16_t) override { return "INSET"; }
  std::string PanelOutputSet(std::int16_t) override { return "OUTSET"; }
  std::string PanelLevelSet(std::int16_t) override { return "LEVSET"; }
  std::vector<SetCategory> InputSet(const std::string&) override { return inputs; }
  std::vector<SetCategory> OutputSet(const std::string&) override { return outputs; }
  std::vector<SetEntry> LevelSet(const std::string&) override { return levels; }
  std::int16_t LevelCount() override { return 2; }
  std::string SwitcherName(std::int16_t level) override { return level >= 0 && level < 2 ? "MAIN" : ""; }
  std::string LevelName(std::int16_t level) override { return level == 0 ? "VIDEO" : level == 1 ? "AUDIO" : ""; }
  std::int16_t InputPhysicalNumber(std::int16_t input, std::int16_t) override { return input; }
  std::int16_t OutputPhysicalNumber(std::int16_t output, std::int16_t) override { return output; }
  std::int16_t NumInputs() override { return 4; }
  std::string InputName(std::int16_t input) override { return "IN" + std::to_string(input); }
  bool IsIndirect(std::int16_t, std::int16_t) override { return false; }
  bool IsGroup(std::int16_t, std::int16_t) override { return false; }
  std::int16_t NumOutputs() override { return 4; }
  std::string OutputName(std::int16_t output) override { return "OUT" + std::to_string(output); }
  std::pair<std::int16_t, std::int16_t> PathSource(std::int16_t, std::int16_t) override { return {-1, -1}; }
  std::pair<std::uint16_t, std::uint16_t> GetStatus(std::uint16_t, std::uint16_t) override { return {routed, 1}; }
  std::int32_t RequestPhysicalStatus(std::uint16_t, std::uint16_t) override { return 1; }
};

// The entries the dialog of strip cell `col` lists, in its order.
std::vector<SetEntry> Listed(const InputServers& servers, int col) {
  std::vector<SetEntry> entries;
  if (col == 1)
    return servers.levels;
  if (col == 0) {
    for (const auto& c : servers.outputs) entries.insert(entries.end(), c.entries.begin(), c.entries.end());
  } else {
    for (auto c = servers.inputs.rbegin(); c != servers.inputs.rend(); ++c)
      entries.insert(entries.end(), c->entries.begin(), c->entries.end());
  }
  return entries;
}

struct Choice {
  int number;
  std::string name;
};

Choice Chosen(const CSelection& s, int col) {
  return col == 0   ? Choice{s.output, s.outputName}
         : col == 1 ? Choice{s.level, s.levelName}
                    : Choice{s.input, s.inputName};
}

}  // namespace linkprobe_sets_target

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linkprobe_sets_target;
  static fuzz::ScriptedUiProcess settings;  // the process's own settings (the UI of each input is its own)
  struct {
    platform::ui::ScriptedUi ui;
    platform::ui::ServicesScope scope{ui};
  } process;
  fuzz::ByteReader in{data, size};
  InputServers servers(in);
  ReplySlot slot;
  CLinkProbeApp app(servers, slot);
  app.showErrorBoxes = false;
  fuzz::Require(app.Start(), "the fixed facility starts");
  CLpuView* view = app.OpenLogWindow("", "", 0);
  fuzz::Require(view != nullptr, "a log window opens");
  for (int step = 0; step < 4 && in.More(); ++step) {
    const int col = in.Next() % 3;
    const int pick = in.Next();  // 0: cancel; else a row from 1 (past the last: none)
    const auto listed = Listed(servers, col);
    const Choice before = Chosen(view->selection, col);
    std::size_t rows = 0;
    std::string shown;
    process.ui.expectForm("SelectDialog", [&](platform::ui::ModalForm& f) {
      auto& d = dynamic_cast<SelectDialog&>(f);
      rows = static_cast<std::size_t>(d.grid.Rows() - 1);
      if (pick == 0) {
        d.cancel.click();
      } else {
        d.grid.dblClickCell(pick % (static_cast<int>(rows) + 2), 0);
        shown = d.ChosenName();
      }
    });
    view->ChooseCell(col);
    fuzz::Require(process.ui.verify().empty(), "the choice is offered in the dialog");
    fuzz::Require(rows == listed.size(), "the dialog lists every entry of the set once");
    const Choice after = Chosen(view->selection, col);
    const int row = pick == 0 ? -2 : pick % (static_cast<int>(rows) + 2);
    if (row == -2) {
      fuzz::Require(after.number == before.number && after.name == before.name, "a cancel changes nothing");
    } else if (row >= 1 && static_cast<std::size_t>(row) <= rows) {
      fuzz::Require(after.number == listed[static_cast<std::size_t>(row) - 1].number, "the pick is its entry's number");
      fuzz::Require(after.name == shown && view->strip.TextMatrix(1, col) == shown,
                    "the pick keeps the name the dialog shows");
    } else {
      fuzz::Require(after.number == -1 && after.name.empty(), "no row picked is no choice");
    }
    if (col != 2 && row != -2 && view->selection.output != -1 && view->selection.level != -1 &&
        servers.routed != 0xFFFF) {
      // The routed input named from the input set: the last entry of that number, else its number.
      std::string name = std::to_string(servers.routed);
      for (const auto& c : servers.inputs)
        for (const auto& e : c.entries)
          if (e.number == static_cast<std::int16_t>(servers.routed))
            name = e.name;
      fuzz::Require(view->strip.TextMatrix(1, 2) == name, "the routed input is named from the input set");
    }
  }
  return 0;
}
