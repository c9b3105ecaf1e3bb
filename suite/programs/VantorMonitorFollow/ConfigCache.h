#pragma once
// The monitor-follow program's copy of what it needs of the active set: channels, boards,
// panel delegations, master-control input and level sets, router levels, inputs and
// outputs with their level maps, and the set's CRC. It is read once per load of the
// configuration (at start-up and after each completed set change) through the active
// set's table controls, and every other part of the program reads only this copy.
// Numbers are 16-bit and 0-based in the order read; -1 means none.
// Used on the user-interface thread.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace monitor_follow {

struct ChannelInfo {
  std::string Name;
  std::string InputSetName;
  std::int16_t InputSetIndex = 0;
  std::string LevelSetName;
  std::int16_t LevelSetIndex = 0;
  std::int16_t Board = 0;
};

struct PanelDelegation {
  std::int16_t Board = 0;
  std::array<std::int16_t, 15> Channel{};
};

struct InputSetEntry {
  std::string Name;
  std::array<std::int16_t, 7> Input{};
  std::array<bool, 7> Internal{};
};

struct InputSetInfo {
  std::string Name;
  std::int16_t EntryCount = -1;
  std::vector<InputSetEntry> Entries;
};

struct LevelSetInfo {
  std::string Name;
  std::array<std::int16_t, 7> Level{};
};

struct SwitcherLevel {
  std::string Name;
  std::string SwitcherName;
};

// The active set's tables as the program reads them (the ten table controls). Every
// member may throw (clientkit::AutomationError for a control's failure).
class ActiveSetTables {
 public:
  virtual ~ActiveSetTables() = default;
  virtual std::int16_t NumSystems() = 0;
  virtual std::int16_t SystemChannel(std::int16_t system) = 0;
  virtual std::string SystemInputSet(std::int16_t system) = 0;
  virtual std::string SystemLevelSet(std::int16_t system) = 0;
  virtual std::int16_t NumBoards() = 0;
  virtual std::string BoardName(std::int16_t board) = 0;
  virtual std::int16_t SetCrc() = 0;
  virtual std::int16_t NumChannels() = 0;
  virtual std::string ChannelName(std::int16_t channel) = 0;
  virtual std::int16_t ChannelBoard(std::int16_t channel) = 0;
  virtual std::int16_t NumPanels() = 0;
  virtual std::int16_t PanelBoard(std::int16_t row) = 0;
  virtual std::int16_t PanelChannel(std::int16_t row, std::int16_t state) = 0;
  virtual std::int16_t NumLevels() = 0;
  virtual std::string LevelName(std::int16_t level) = 0;
  virtual std::string LevelSwitcherName(std::int16_t level) = 0;
  virtual std::int16_t NumInputs() = 0;
  virtual std::string InputName(std::int16_t input) = 0;
  virtual std::int16_t InputOnLevel(std::int16_t input, std::int16_t level) = 0;
  virtual std::int16_t NumOutputs() = 0;
  virtual std::string OutputName(std::int16_t output) = 0;
  virtual std::int16_t OutputOnLevel(std::int16_t output, std::int16_t level) = 0;
  virtual void SelectLevelSet(const std::string& name) = 0;
  virtual std::int16_t LevelSetLevel(std::int16_t row) = 0;
  virtual void SelectInputSet(const std::string& name) = 0;
  virtual std::int16_t InputSetEntries() = 0;
  virtual std::int16_t InputSetCategories() = 0;
  virtual std::int16_t CategoryFirstEntry(std::int16_t category) = 0;
  virtual std::int16_t CategoryEntries(std::int16_t category) = 0;
  virtual std::string EntryName(std::int16_t entry) = 0;
  virtual bool EntryInternal(std::int16_t entry, std::int16_t row) = 0;
  virtual std::int16_t EntryInput(std::int16_t entry, std::int16_t row) = 0;
};

// The progress window's three members.
class BuildProgress {
 public:
  virtual ~BuildProgress() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetRange(std::int16_t n) = 0;
  virtual void SetProgress(std::int16_t i) = 0;
};

// A build that cannot end: number and source as the failure report shows them.
class BuildFailure : public std::runtime_error {
 public:
  BuildFailure(std::int32_t number, std::string source, const std::string& description)
      : std::runtime_error(description), number_(number), source_(std::move(source)) {}
  std::int32_t number() const { return number_; }
  const std::string& source() const { return source_; }

 private:
  std::int32_t number_;
  std::string source_;
};

struct ConfigCache {
  std::vector<ChannelInfo> Channels;
  std::vector<std::string> BoardNames;
  std::vector<PanelDelegation> PanelDelegations;
  std::vector<InputSetInfo> InputSets;
  std::vector<LevelSetInfo> LevelSets;
  std::vector<SwitcherLevel> SwitcherLevels;
  std::vector<std::string> SwitcherInputNames;
  std::vector<std::vector<std::int16_t>> InputLevelMap;  // [level][input]
  std::vector<std::string> SwitcherOutputNames;
  std::vector<std::vector<std::int16_t>> OutputLevelMap;  // [level][output]
  std::int16_t ActiveSetCRC = 0;

  std::int16_t ChannelCount() const { return static_cast<std::int16_t>(Channels.size()); }
  std::int16_t PanelCount() const { return static_cast<std::int16_t>(PanelDelegations.size()); }
  std::int16_t InputSetCount() const { return static_cast<std::int16_t>(InputSets.size()); }
  std::int16_t LevelSetCount() const { return static_cast<std::int16_t>(LevelSets.size()); }
  std::int16_t BoardCount() const { return static_cast<std::int16_t>(BoardNames.size()); }
  std::int16_t SwitcherLevelCount() const { return static_cast<std::int16_t>(SwitcherLevels.size()); }
  std::int16_t SwitcherInputCount() const { return static_cast<std::int16_t>(SwitcherInputNames.size()); }
  std::int16_t SwitcherOutputCount() const { return static_cast<std::int16_t>(SwitcherOutputNames.size()); }

  // Names for log lines: the table's name, or the number for one outside the table.
  std::string InputName(std::int16_t input) const;
  std::string OutputName(std::int16_t output) const;
  std::string LevelName(std::int16_t level) const;
  // -1 for a pair outside the maps.
  std::int16_t OutputOnLevel(std::int16_t level, std::int16_t output) const;
};

// The set has no master-control system: nothing to follow.
class NoMasterControlDevices : public std::runtime_error {
 public:
  NoMasterControlDevices() : std::runtime_error("no master-control devices") {}
};

// Reads the tables into `cache` (replacing what it held) under `progress`. Throws
// NoMasterControlDevices when the set has no master-control system, BuildFailure for any
// other failure (a control's error, a number outside its table).
void LoadActiveSetConfiguration(ActiveSetTables& tables, BuildProgress& progress, ConfigCache& cache);

// The build's steps, public for their tests.
std::int16_t FindOrAddInputSet(ConfigCache& cache, const std::string& name);
std::int16_t FindOrAddLevelSet(ConfigCache& cache, ActiveSetTables& tables, const std::string& name);
void LoadInputSets(ConfigCache& cache, ActiveSetTables& tables, BuildProgress& progress);

// A control's failure as the build reports it: its number (the control's own error number for
// a code of the automation range), the program as its source, its description.
BuildFailure FailureOf(std::int32_t code, const std::string& description);

// The failure report's title and text.
std::string BuildFailureTitle(const BuildFailure& failure);
std::string BuildFailureText(const BuildFailure& failure);

}  // namespace monitor_follow
