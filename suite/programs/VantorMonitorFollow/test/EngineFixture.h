#pragma once
// A small active set for the follow engine: two channels on board 1 and one on board 2, an
// input set of eight entries (entry 6 internal on the video row, entry 7 without a video
// input), a level set whose video row is router level 0, ten outputs of which 9 is not on
// level 0, and a panel whose delegation states name channels. The router's switch lists
// are captured, the engine's log lines kept.

#include <string>
#include <vector>

#include "suite/programs/VantorMonitorFollow/VantorInfoModule.h"

namespace monitor_follow::testing {

struct CapturedList {
  std::vector<std::int16_t> levels, inputs, outputs;
  bool operator==(const CapturedList&) const = default;
};

class CaptureSender final : public SwitchSender {
 public:
  void SwitchList(std::int16_t count, std::span<const std::int16_t> levels, std::span<const std::int16_t> inputs,
                  std::span<const std::int16_t> outputs) override {
    lists.push_back({{levels.begin(), levels.begin() + count},
                     {inputs.begin(), inputs.begin() + count},
                     {outputs.begin(), outputs.begin() + count}});
  }
  std::vector<CapturedList> lists;
};

inline ConfigCache EngineCache() {
  ConfigCache c;
  c.BoardNames = {"MCR", "MC1", "MC2"};
  c.ActiveSetCRC = 0x2222;
  c.Channels = {
      {"PGM1", "MCIN", 0, "MCLV", 0, 1}, {"PGM2", "MCIN", 0, "MCLV", 0, 1}, {"PGM3", "MCIN", 0, "MCLV", 0, 2}};
  InputSetInfo set{"MCIN", 8, std::vector<InputSetEntry>(8)};
  for (int e = 0; e < 8; ++e) {
    set.Entries[e].Name = "SRC" + std::to_string(e);
    set.Entries[e].Input.fill(static_cast<std::int16_t>(100 + e));
    set.Entries[e].Input[0] = static_cast<std::int16_t>(10 + e);
  }
  set.Entries[6].Internal[0] = true;
  set.Entries[7].Input[0] = -1;
  c.InputSets = {set};
  c.LevelSets = {{"MCLV", {0, 1, -1, -1, -1, -1, -1}}};
  c.PanelDelegations = std::vector<PanelDelegation>(4);
  for (std::int16_t k = 0; k < 15; ++k) c.PanelDelegations[3].Channel[k] = static_cast<std::int16_t>(k % 3);
  c.SwitcherLevels = {{"VIDEO", "MCR"}, {"AUDIO", "MCR"}};
  for (int i = 0; i < 30; ++i) c.SwitcherInputNames.push_back("IN" + std::to_string(i));
  for (int o = 0; o < 10; ++o) c.SwitcherOutputNames.push_back("MON" + std::to_string(o));
  c.OutputLevelMap = {std::vector<std::int16_t>(10, 1), std::vector<std::int16_t>(10, 1)};
  c.OutputLevelMap[0][9] = -1;
  return c;
}

}  // namespace monitor_follow::testing
