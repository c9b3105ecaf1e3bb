#include "suite/programs/VantorMonitorFollow/ConfigCache.h"

#include <gtest/gtest.h>

#include <map>

#include "suite/lib/clientkit/AutomationError.h"

namespace monitor_follow {
namespace {

// An active set's tables as data, answered member by member.
struct SetTables final : ActiveSetTables {
  struct System {
    std::int16_t channel;
    std::string inputSet, levelSet;
  };
  struct Category {
    std::int16_t first, size;
  };
  struct InputSet {
    std::int16_t entries;
    std::vector<Category> categories;
  };
  std::vector<System> systems;
  std::vector<std::string> boards{"MCR"}, channels{"PGM1", "PGM2", "PGM3"}, levels{"VIDEO"}, inputs{"CAM1", "CAM2"},
      outputs{"MON1"};
  std::vector<std::int16_t> panels;  // board of each panel row
  std::map<std::string, InputSet> inputSets;
  std::string selectedInputSet, selectedLevelSet;
  std::vector<std::string> calls;  // the selections, in order

  std::int16_t NumSystems() override { return static_cast<std::int16_t>(systems.size()); }
  std::int16_t SystemChannel(std::int16_t s) override { return systems.at(s).channel; }
  std::string SystemInputSet(std::int16_t s) override { return systems.at(s).inputSet; }
  std::string SystemLevelSet(std::int16_t s) override { return systems.at(s).levelSet; }
  std::int16_t NumBoards() override { return static_cast<std::int16_t>(boards.size()); }
  std::string BoardName(std::int16_t b) override { return boards.at(b); }
  std::int16_t SetCrc() override { return 0x4321; }
  std::int16_t NumChannels() override { return static_cast<std::int16_t>(channels.size()); }
  std::string ChannelName(std::int16_t c) override { return channels.at(c); }
  std::int16_t ChannelBoard(std::int16_t c) override { return c; }
  std::int16_t NumPanels() override { return static_cast<std::int16_t>(panels.size()); }
  std::int16_t PanelBoard(std::int16_t r) override { return panels.at(r); }
  std::int16_t PanelChannel(std::int16_t r, std::int16_t k) override { return static_cast<std::int16_t>(r + k); }
  std::int16_t NumLevels() override { return static_cast<std::int16_t>(levels.size()); }
  std::string LevelName(std::int16_t l) override { return levels.at(l); }
  std::string LevelSwitcherName(std::int16_t) override { return "MCR"; }
  std::int16_t NumInputs() override { return static_cast<std::int16_t>(inputs.size()); }
  std::string InputName(std::int16_t i) override { return inputs.at(i); }
  std::int16_t InputOnLevel(std::int16_t i, std::int16_t) override { return i; }
  std::int16_t NumOutputs() override { return static_cast<std::int16_t>(outputs.size()); }
  std::string OutputName(std::int16_t o) override { return outputs.at(o); }
  std::int16_t OutputOnLevel(std::int16_t o, std::int16_t) override { return o; }
  void SelectLevelSet(const std::string& name) override {
    selectedLevelSet = name;
    calls.push_back("level set " + name);
  }
  std::int16_t LevelSetLevel(std::int16_t row) override { return row == 0 ? 0 : -1; }
  void SelectInputSet(const std::string& name) override {
    if (!inputSets.count(name))
      throw suite::clientkit::AutomationError(static_cast<std::int32_t>(0x800A017C), "Offset is larger");
    selectedInputSet = name;
    calls.push_back("input set " + name);
  }
  std::int16_t InputSetEntries() override { return inputSets.at(selectedInputSet).entries; }
  std::int16_t InputSetCategories() override {
    return static_cast<std::int16_t>(inputSets.at(selectedInputSet).categories.size());
  }
  std::int16_t CategoryFirstEntry(std::int16_t c) override {
    return inputSets.at(selectedInputSet).categories.at(c).first;
  }
  std::int16_t CategoryEntries(std::int16_t c) override { return inputSets.at(selectedInputSet).categories.at(c).size; }
  std::string EntryName(std::int16_t e) override { return "E" + std::to_string(e); }
  bool EntryInternal(std::int16_t, std::int16_t) override { return false; }
  std::int16_t EntryInput(std::int16_t e, std::int16_t row) override { return static_cast<std::int16_t>(e + row); }
};

struct Progress final : BuildProgress {
  std::vector<std::string> texts;
  void SetText(const std::string& t) override { texts.push_back(t); }
  void SetRange(std::int16_t) override {}
  void SetProgress(std::int16_t) override {}
};

TEST(ConfigCacheTest, ChannelsNamingOneInputSetInAnyCaseOrWithBlanksShareOneReadOnce) {
  SetTables t;
  t.systems = {{0, "MCIN", "MCLV"}, {2, "mcin  ", "MCLV "}};
  t.inputSets["MCIN"] = {6, {{0, 2}, {4, 1}}};  // entries 2, 3 and 5 lie in no category
  Progress p;
  ConfigCache cache;
  LoadActiveSetConfiguration(t, p, cache);
  ASSERT_EQ(cache.InputSetCount(), 1);
  ASSERT_EQ(cache.LevelSetCount(), 1);
  EXPECT_EQ(cache.InputSets[0].Name, "MCIN");
  EXPECT_EQ(cache.Channels[2].InputSetIndex, 0);
  EXPECT_EQ(cache.Channels[2].InputSetName, "mcin  ");
  EXPECT_EQ(t.calls, (std::vector<std::string>{"level set MCLV", "input set MCIN"}));
  // Channel 1, which no system names, keeps index 0: the first sets read.
  EXPECT_EQ(cache.Channels[1].InputSetIndex, 0);
  EXPECT_EQ(cache.Channels[1].LevelSetIndex, 0);
  EXPECT_EQ(cache.Channels[1].InputSetName, "");
  const auto& entries = cache.InputSets[0].Entries;
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[4].Name, "E4");
  EXPECT_EQ(entries[4].Input[2], 6);
  EXPECT_EQ(entries[3].Name, "");
  EXPECT_EQ(entries[3].Input, (std::array<std::int16_t, 7>{}));
  EXPECT_EQ(cache.ActiveSetCRC, 0x4321);
  EXPECT_EQ(cache.SwitcherInputCount(), 2);
  EXPECT_EQ(p.texts.front(), "Loading Vantor Input Sets...");
}

TEST(ConfigCacheTest, ASetWithoutMasterControlSystemsHasNoDevices) {
  SetTables t;
  Progress p;
  ConfigCache cache;
  EXPECT_THROW(LoadActiveSetConfiguration(t, p, cache), NoMasterControlDevices);
}

TEST(ConfigCacheTest, AFailingBuildGivesTheReportOfItsNumberAndDescription) {
  struct Case {
    const char* what;
    SetTables::System system;
    std::string title, first;
  };
  const Case cases[] = {
      {"a channel beyond the set's channels",
       {3, "MCIN", "MCLV"},
       "ConfigForm:Load (9)",
       "ERROR: Subscript out of range\rSOURCE: VantorMonitorFollow\r\r"},
      {"an input set the control refuses",
       {0, "NONE", "MCLV"},
       "ConfigForm:Load (380)",
       "ERROR: Offset is larger\rSOURCE: VantorMonitorFollow\r\r"},
  };
  for (const auto& c : cases) {
    SetTables t;
    t.systems = {c.system};
    t.inputSets["MCIN"] = {1, {{0, 1}}};
    Progress p;
    ConfigCache cache;
    try {
      LoadActiveSetConfiguration(t, p, cache);
      ADD_FAILURE() << c.what;
    } catch (const BuildFailure& f) {
      EXPECT_EQ(BuildFailureTitle(f), c.title) << c.what;
      const std::string text = BuildFailureText(f);
      EXPECT_EQ(text.rfind(c.first, 0), 0u) << c.what << ": " << text;
      EXPECT_TRUE(text.ends_with("'MonitorFollow' application.\r\r(Application will close)")) << text;
    }
  }
}

TEST(ConfigCacheTest, ARebuildReplacesTheTablesAndKeepsCountsWithTheirNames) {
  SetTables t;
  t.systems = {{0, "MCIN", "MCLV"}};
  t.inputSets["MCIN"] = {1, {{0, 1}}};
  t.panels = {0, 0};
  Progress p;
  ConfigCache cache;
  LoadActiveSetConfiguration(t, p, cache);
  EXPECT_EQ(cache.PanelCount(), 2);
  EXPECT_EQ(cache.PanelDelegations[1].Channel[4], 5);
  // The new set has no panels and a router without levels: no panel, and no input or
  // output counted without its name.
  t.panels.clear();
  t.levels.clear();
  LoadActiveSetConfiguration(t, p, cache);
  EXPECT_EQ(cache.PanelCount(), 0);
  EXPECT_EQ(cache.SwitcherInputCount(), 0);
  EXPECT_EQ(cache.SwitcherOutputCount(), 0);
  EXPECT_EQ(cache.InputName(1), "1");
  EXPECT_EQ(cache.OutputOnLevel(0, 0), -1);
}

}  // namespace
}  // namespace monitor_follow
