#pragma once
// The servers played by tables, for the tests of the walk and the windows: a facility of
// levels, panels and sets, a path-finding table and a board that answers each
// physical-status request from its crosspoints.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/services/UiServices.h"
#include "suite/programs/LinkProbe/Servers.h"

namespace linkprobe::testing {

class TableServers final : public LinkProbeServers {
 public:
  struct Answer {
    std::uint16_t input = 0, flags = 1, response = 0;
  };
  std::vector<std::pair<std::string, std::string>> levels{{"MAIN", "VIDEO"}, {"MAIN", "AUDIO"}, {"TIE", "VIDEO"}};
  std::map<std::pair<int, int>, Answer> board;                  // (level, physical output) -> answer
  std::map<std::pair<int, int>, std::pair<int, int>> tieLines;  // (level, physical input) -> (physical output, level)
  std::map<std::pair<int, int>, std::uint16_t> routed;          // (output, level) -> logical input
  std::vector<std::string> requests;
  std::int32_t cookie = 100;
  int failComponent = 0;  // a call of this component fails
  std::vector<std::string> panelNames{"P1", "P2", "NOMNEM"};
  std::vector<std::int32_t> panelIds{0x2A, 0x1234ABCD, 0x7};
  int outputEntries = 3;

  void fail(int component) const {
    if (failComponent == component)
      throw ServerError(component, static_cast<std::int32_t>(0x80004005), "table call failed");
  }

  std::int16_t NumPanels() override { return fail(7005), static_cast<std::int16_t>(panelNames.size()); }
  std::int32_t PanelId(std::int16_t p) override { return fail(7005), panelIds.at(p); }
  std::string PanelName(std::int16_t p) override { return fail(7005), panelNames.at(p); }
  std::int16_t MnemonicLength(std::int16_t p) override { return fail(7005), panelNames.at(p) == "NOMNEM" ? 0 : 8; }
  std::string PanelInputSet(std::int16_t) override { return fail(7005), "INSET1"; }
  std::string PanelOutputSet(std::int16_t) override { return fail(7005), "OUTSET1"; }
  std::string PanelLevelSet(std::int16_t) override { return fail(7005), "LEVSET1"; }
  std::vector<SetCategory> InputSet(const std::string&) override {
    fail(7006);
    return {
        {"CAMS", {{12, "CAM12", 1, "C12"}, {13, "CAM13", 2, "C13"}}}, {"EMPTY", {}}, {"VTR", {{20, "VTR1", 1, "V1"}}}};
  }
  std::vector<SetCategory> OutputSet(const std::string&) override {
    fail(7008);
    SetCategory c{"MON", {}};
    for (int i = 0; i < outputEntries; ++i)
      c.entries.push_back({static_cast<std::int16_t>(i), "OUT" + std::to_string(i + 1),
                           static_cast<std::uint16_t>(i + 1), "O" + std::to_string(i + 1)});
    return {c};
  }
  std::vector<SetEntry> LevelSet(const std::string&) override {
    fail(7007);
    return {{0, "VIDEO", 0, ""}, {1, "AUDIO", 0, ""}};
  }
  std::int16_t LevelCount() override { return fail(7000), static_cast<std::int16_t>(levels.size()); }
  std::string SwitcherName(std::int16_t l) override { return fail(7000), levels.at(l).first; }
  std::string LevelName(std::int16_t l) override { return fail(7000), levels.at(l).second; }
  std::int16_t InputPhysicalNumber(std::int16_t input, std::int16_t level) override {
    fail(7003);
    if (static_cast<std::size_t>(input) < inputs.size()) {
      const auto& p = inputs[static_cast<std::size_t>(input)].physical;
      const auto it = p.find(level);
      return it == p.end() ? static_cast<std::int16_t>(-1) : it->second;
    }
    return input;
  }
  std::int16_t OutputPhysicalNumber(std::int16_t output, std::int16_t) override {
    return fail(7004), static_cast<std::int16_t>(output + 10);
  }
  // Logical inputs: name and, per level, physical number (absent: 0xFFFF), indirect, group.
  struct Input {
    std::string name;
    std::map<int, std::int16_t> physical;
    bool indirect = false, group = false;
  };
  std::vector<Input> inputs;
  std::vector<std::string> outputNames;
  std::int16_t NumInputs() override { return fail(7003), static_cast<std::int16_t>(inputs.size()); }
  std::string InputName(std::int16_t i) override { return fail(7003), inputs.at(i).name; }
  bool IsIndirect(std::int16_t i, std::int16_t) override { return fail(7003), inputs.at(i).indirect; }
  bool IsGroup(std::int16_t i, std::int16_t) override { return fail(7003), inputs.at(i).group; }
  std::int16_t NumOutputs() override { return fail(7004), static_cast<std::int16_t>(outputNames.size()); }
  std::string OutputName(std::int16_t o) override { return fail(7004), outputNames.at(o); }
  std::pair<std::int16_t, std::int16_t> PathSource(std::int16_t input, std::int16_t level) override {
    fail(7010);
    const auto it = tieLines.find({level, input});
    if (it == tieLines.end())
      return {-1, -1};
    return {static_cast<std::int16_t>(it->second.first), static_cast<std::int16_t>(it->second.second)};
  }
  std::pair<std::uint16_t, std::uint16_t> GetStatus(std::uint16_t output, std::uint16_t level) override {
    fail(7002);
    const auto it = routed.find({output, level});
    return it == routed.end() ? std::pair<std::uint16_t, std::uint16_t>{0xFFFF, 0x80}
                              : std::pair{it->second, std::uint16_t{1}};
  }
  std::int32_t RequestPhysicalStatus(std::uint16_t output, std::uint16_t level) override {
    fail(7002);
    requests.push_back(std::to_string(level) + ":" + std::to_string(output));
    lastOutput = output, lastLevel = level;
    ++cookie;
    if (slot)  // the board answers through the loop, as the router sink's calls come
      platform::ui::services().loop().post([this] { answer(*slot); });
    return cookie;
  }
  // The board's answer to the last request, into the slot; false when it has none.
  bool answer(ReplySlot& slot) const {
    const auto it = board.find({lastLevel, lastOutput});
    if (it == board.end())
      return false;
    slot.Store({cookie, lastOutput, it->second.input, lastLevel, it->second.flags, it->second.response});
    return true;
  }

  std::uint16_t lastOutput = 0, lastLevel = 0;
  ReplySlot* slot = nullptr;
};

}  // namespace linkprobe::testing
