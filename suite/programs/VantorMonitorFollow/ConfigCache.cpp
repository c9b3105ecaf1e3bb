#include "suite/programs/VantorMonitorFollow/ConfigCache.h"

#include "platform/sys/NameLookup.h"
#include "suite/lib/clientkit/AutomationError.h"

namespace monitor_follow {

namespace {

constexpr const char* kSource = "VantorMonitorFollow";

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A number used as an index into a table of `count` elements.
std::int16_t Index(std::int16_t value, std::size_t count) {
  if (value < 0 || static_cast<std::size_t>(value) >= count)
    throw BuildFailure(9, kSource, "Subscript out of range");
  return value;
}

template <typename T>
std::string NameOr(const std::vector<T>& names, std::int16_t i, std::string (*name)(const T&)) {
  if (i < 0 || static_cast<std::size_t>(i) >= names.size())
    return std::to_string(i);
  return name(names[i]);
}

std::string Self(const std::string& s) {
  return s;
}
std::string LevelOf(const SwitcherLevel& l) {
  return l.Name;
}

void Build(ActiveSetTables& t, BuildProgress& progress, ConfigCache& cache) {
  // Step 3 of the build: a set without master-control systems has nothing to follow.
  if (t.NumSystems() == 0)
    throw NoMasterControlDevices();

  std::vector<std::string> boards(std::max<std::int16_t>(t.NumBoards(), 0));
  for (std::size_t b = 0; b < boards.size(); ++b) boards[b] = t.BoardName(static_cast<std::int16_t>(b));
  cache.BoardNames = std::move(boards);
  cache.ActiveSetCRC = t.SetCrc();

  std::vector<ChannelInfo> channels(std::max<std::int16_t>(t.NumChannels(), 0));
  for (std::size_t c = 0; c < channels.size(); ++c) {
    channels[c].Name = t.ChannelName(static_cast<std::int16_t>(c));
    channels[c].Board = t.ChannelBoard(static_cast<std::int16_t>(c));
  }
  cache.Channels = std::move(channels);

  const std::int16_t systems = t.NumSystems();
  cache.InputSets.clear();
  cache.LevelSets.clear();
  for (std::int16_t s = 0; s < systems; ++s) {
    auto& channel = cache.Channels[Index(t.SystemChannel(s), cache.Channels.size())];
    channel.InputSetName = t.SystemInputSet(s);
    channel.InputSetIndex = FindOrAddInputSet(cache, channel.InputSetName);
    channel.LevelSetName = t.SystemLevelSet(s);
    channel.LevelSetIndex = FindOrAddLevelSet(cache, t, channel.LevelSetName);
  }
  if (systems > 0)
    LoadInputSets(cache, t, progress);

  std::vector<PanelDelegation> panels(std::max<std::int16_t>(t.NumPanels(), 0));
  for (std::size_t r = 0; r < panels.size(); ++r) {
    const auto row = static_cast<std::int16_t>(r);
    panels[r].Board = t.PanelBoard(row);
    for (std::int16_t k = 0; k < 15; ++k) panels[r].Channel[k] = t.PanelChannel(row, k);
  }
  cache.PanelDelegations = std::move(panels);

  std::vector<SwitcherLevel> levels(std::max<std::int16_t>(t.NumLevels(), 0));
  for (std::size_t l = 0; l < levels.size(); ++l) {
    levels[l].Name = t.LevelName(static_cast<std::int16_t>(l));
    levels[l].SwitcherName = t.LevelSwitcherName(static_cast<std::int16_t>(l));
  }
  cache.SwitcherLevels = std::move(levels);
  const auto levelCount = cache.SwitcherLevels.size();

  // Inputs and outputs are read only on a router with levels; the counts are what was
  // read, so that every number below a count has its name.
  struct Side {
    const char* text;
    std::int16_t (ActiveSetTables::*count)();
    std::string (ActiveSetTables::*name)(std::int16_t);
    std::int16_t (ActiveSetTables::*onLevel)(std::int16_t, std::int16_t);
    std::vector<std::string>& names;
    std::vector<std::vector<std::int16_t>>& map;
  };
  Side sides[] = {
      {"Loading switcher inputs...", &ActiveSetTables::NumInputs, &ActiveSetTables::InputName,
       &ActiveSetTables::InputOnLevel, cache.SwitcherInputNames, cache.InputLevelMap},
      {"Loading switcher outputs...", &ActiveSetTables::NumOutputs, &ActiveSetTables::OutputName,
       &ActiveSetTables::OutputOnLevel, cache.SwitcherOutputNames, cache.OutputLevelMap},
  };
  for (auto& side : sides) {
    progress.SetText(side.text);
    const std::int16_t n = (t.*side.count)();
    progress.SetRange(n);
    std::vector<std::string> names;
    std::vector<std::vector<std::int16_t>> map(levelCount);
    if (n > 0 && levelCount > 0) {
      names.resize(n);
      for (auto& m : map) m.resize(n);
      for (std::int16_t i = 0; i < n; ++i) {
        progress.SetProgress(i);
        names[i] = (t.*side.name)(i);
        for (std::size_t l = 0; l < levelCount; ++l) map[l][i] = (t.*side.onLevel)(i, static_cast<std::int16_t>(l));
      }
    }
    side.names = std::move(names);
    side.map = std::move(map);
  }
}

}  // namespace

std::string ConfigCache::InputName(std::int16_t input) const {
  return NameOr(SwitcherInputNames, input, &Self);
}
std::string ConfigCache::OutputName(std::int16_t output) const {
  return NameOr(SwitcherOutputNames, output, &Self);
}
std::string ConfigCache::LevelName(std::int16_t level) const {
  return NameOr(SwitcherLevels, level, &LevelOf);
}
std::int16_t ConfigCache::OutputOnLevel(std::int16_t level, std::int16_t output) const {
  if (level < 0 || static_cast<std::size_t>(level) >= OutputLevelMap.size())
    return -1;
  const auto& row = OutputLevelMap[level];
  return output >= 0 && static_cast<std::size_t>(output) < row.size() ? row[output] : -1;
}

std::int16_t FindOrAddInputSet(ConfigCache& cache, const std::string& name) {
  if (name.empty())
    return -1;
  const std::string trimmed = Trim(name);
  for (std::size_t i = 0; i < cache.InputSets.size(); ++i)
    if (platform::sys::equalsIgnoringCase(cache.InputSets[i].Name, trimmed))
      return static_cast<std::int16_t>(i);
  cache.InputSets.push_back(InputSetInfo{trimmed, -1, {}});
  return static_cast<std::int16_t>(cache.InputSets.size() - 1);
}

std::int16_t FindOrAddLevelSet(ConfigCache& cache, ActiveSetTables& tables, const std::string& name) {
  if (name.empty())
    return -1;
  const std::string trimmed = Trim(name);
  for (std::size_t i = 0; i < cache.LevelSets.size(); ++i)
    if (platform::sys::equalsIgnoringCase(cache.LevelSets[i].Name, trimmed))
      return static_cast<std::int16_t>(i);
  LevelSetInfo set{trimmed, {}};
  tables.SelectLevelSet(name);
  for (std::int16_t row = 0; row < 7; ++row) set.Level[row] = tables.LevelSetLevel(row);
  cache.LevelSets.push_back(set);
  return static_cast<std::int16_t>(cache.LevelSets.size() - 1);
}

void LoadInputSets(ConfigCache& cache, ActiveSetTables& tables, BuildProgress& progress) {
  if (cache.InputSets.empty())
    return;
  progress.SetText("Loading Vantor Input Sets...");
  progress.SetRange(cache.InputSetCount());
  for (std::int16_t s = 0; s < cache.InputSetCount(); ++s) {
    progress.SetProgress(s);
    auto& set = cache.InputSets[s];
    tables.SelectInputSet(set.Name);
    set.EntryCount = tables.InputSetEntries();
    if (set.EntryCount <= 0) {
      set.Entries.clear();
      continue;
    }
    // Entries no category covers keep an empty name and input 0 on every row.
    set.Entries.assign(set.EntryCount, InputSetEntry{});
    const std::int16_t categories = tables.InputSetCategories();
    for (std::int16_t c = 0; c < categories; ++c) {
      const std::int16_t first = tables.CategoryFirstEntry(c);
      const std::int16_t size = tables.CategoryEntries(c);
      for (std::int32_t e = first; e < first + size; ++e) {
        auto& entry = set.Entries[Index(static_cast<std::int16_t>(e), set.Entries.size())];
        entry.Name = tables.EntryName(static_cast<std::int16_t>(e));
        for (std::int16_t row = 0; row < 7; ++row) {
          entry.Internal[row] = tables.EntryInternal(static_cast<std::int16_t>(e), row);
          entry.Input[row] = tables.EntryInput(static_cast<std::int16_t>(e), row);
        }
      }
    }
  }
}

void LoadActiveSetConfiguration(ActiveSetTables& tables, BuildProgress& progress, ConfigCache& cache) {
  try {
    Build(tables, progress, cache);
  } catch (const NoMasterControlDevices&) {
    throw;
  } catch (const BuildFailure&) {
    throw;
  } catch (const suite::clientkit::AutomationError& e) {
    throw FailureOf(e.code(), e.description());
  } catch (const std::exception& e) {
    throw BuildFailure(5, kSource, e.what());
  }
}

BuildFailure FailureOf(std::int32_t code, const std::string& description) {
  const auto bits = static_cast<std::uint32_t>(code);
  const auto number = (bits & 0xFFFF0000u) == 0x800A0000u ? static_cast<std::int32_t>(bits & 0xFFFF) : code;
  return BuildFailure(number, kSource, description);
}

std::string BuildFailureTitle(const BuildFailure& failure) {
  return "ConfigForm:Load (" + std::to_string(failure.number()) + ")";
}

std::string BuildFailureText(const BuildFailure& failure) {
  const std::string cr = "\r";
  return "ERROR: " + std::string(failure.what()) + cr + "SOURCE: " + failure.source() + cr + cr +
         "Check your configuration to make sure you have " + cr +
         "everything necessary for the 'MonitorFollow' application." + cr + cr + "(Application will close)";
}

}  // namespace monitor_follow
