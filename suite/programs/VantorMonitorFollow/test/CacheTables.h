#pragma once
// An active set's tables answered from a configuration cache that holds them (one system
// per channel, naming the channel's sets), for the program's tests and its benchmark.

#include "suite/programs/VantorMonitorFollow/ConfigCache.h"

namespace monitor_follow::testing {

class CacheTables final : public ActiveSetTables {
 public:
  explicit CacheTables(ConfigCache set) : set_(std::move(set)) {}
  std::int16_t NumSystems() override { return set_.ChannelCount(); }
  std::int16_t SystemChannel(std::int16_t s) override { return s; }
  std::string SystemInputSet(std::int16_t s) override { return set_.Channels.at(s).InputSetName; }
  std::string SystemLevelSet(std::int16_t s) override { return set_.Channels.at(s).LevelSetName; }
  std::int16_t NumBoards() override { return set_.BoardCount(); }
  std::string BoardName(std::int16_t b) override { return set_.BoardNames.at(b); }
  std::int16_t SetCrc() override { return set_.ActiveSetCRC; }
  std::int16_t NumChannels() override { return set_.ChannelCount(); }
  std::string ChannelName(std::int16_t c) override { return set_.Channels.at(c).Name; }
  std::int16_t ChannelBoard(std::int16_t c) override { return set_.Channels.at(c).Board; }
  std::int16_t NumPanels() override { return set_.PanelCount(); }
  std::int16_t PanelBoard(std::int16_t r) override { return set_.PanelDelegations.at(r).Board; }
  std::int16_t PanelChannel(std::int16_t r, std::int16_t k) override { return set_.PanelDelegations.at(r).Channel[k]; }
  std::int16_t NumLevels() override { return set_.SwitcherLevelCount(); }
  std::string LevelName(std::int16_t l) override { return set_.SwitcherLevels.at(l).Name; }
  std::string LevelSwitcherName(std::int16_t l) override { return set_.SwitcherLevels.at(l).SwitcherName; }
  std::int16_t NumInputs() override { return set_.SwitcherInputCount(); }
  std::string InputName(std::int16_t i) override { return set_.SwitcherInputNames.at(i); }
  std::int16_t InputOnLevel(std::int16_t, std::int16_t) override { return 1; }
  std::int16_t NumOutputs() override { return set_.SwitcherOutputCount(); }
  std::string OutputName(std::int16_t o) override { return set_.SwitcherOutputNames.at(o); }
  std::int16_t OutputOnLevel(std::int16_t o, std::int16_t l) override { return set_.OutputOnLevel(l, o); }
  void SelectLevelSet(const std::string& name) override { level_ = find(set_.LevelSets, name); }
  std::int16_t LevelSetLevel(std::int16_t row) override { return set_.LevelSets.at(level_).Level[row]; }
  void SelectInputSet(const std::string& name) override { input_ = find(set_.InputSets, name); }
  std::int16_t InputSetEntries() override { return set_.InputSets.at(input_).EntryCount; }
  std::int16_t InputSetCategories() override { return 1; }
  std::int16_t CategoryFirstEntry(std::int16_t) override { return 0; }
  std::int16_t CategoryEntries(std::int16_t) override { return set_.InputSets.at(input_).EntryCount; }
  std::string EntryName(std::int16_t e) override { return set_.InputSets.at(input_).Entries.at(e).Name; }
  bool EntryInternal(std::int16_t e, std::int16_t r) override {
    return set_.InputSets.at(input_).Entries.at(e).Internal[r];
  }
  std::int16_t EntryInput(std::int16_t e, std::int16_t r) override {
    return set_.InputSets.at(input_).Entries.at(e).Input[r];
  }

 private:
  template <typename T>
  static std::size_t find(const std::vector<T>& sets, const std::string& name) {
    for (std::size_t i = 0; i < sets.size(); ++i)
      if (sets[i].Name == name)
        return i;
    return sets.size();
  }
  ConfigCache set_;
  std::size_t level_ = 0, input_ = 0;
};

}  // namespace monitor_follow::testing
