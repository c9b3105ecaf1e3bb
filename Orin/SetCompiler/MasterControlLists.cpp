// The master-control switcher's lists: its channels ("mcs_desc"), its systems ("mcs_syst"),
// the control panels' delegations ("sys_delg") and defaults ("mcs_cpdc"), and the input and
// level sets the systems name, each as a list of its own name. Output, machine-control and
// quick-pick sets have no list in the control processor's configuration: a system names
// "UND" for them, so that every name it gives is a list of the file.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "Orin/SetCompiler/MappingCells.h"
#include "Orin/SetCompiler/SetMapping.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "platform/sys/NameLookup.h"

namespace orin::setcompiler {

namespace {

using namespace orin::model;
using rc::setbuilder::kMcsNone;

constexpr const char* kUndefined = "UND";
constexpr std::size_t kLevels = 7;
constexpr std::size_t kCategories = 20;

std::string MasterControlUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TablePtr MasterControlTableIn(const IRow& row, int32_t property) {
  const Value v = row.GetValue(property);
  return v.IsTable() ? v.Table() : nullptr;
}

std::string MasterControlNameOf(const TablePtr& table) {
  const auto set = AsIMultiTable(table);
  return set ? set->Name() : std::string();
}

// The channel's position among the channels; none when it is not one of them.
std::optional<std::uint16_t> ChannelNumber(MappingContext& ctx, const RowPtr& channel) {
  if (!channel)
    return std::nullopt;
  const auto rows = cells::RowsOf(ctx.doc, TABLE_MASTERCONTROLDESC);
  const auto at = std::find(rows.begin(), rows.end(), channel);
  if (at == rows.end())
    return std::nullopt;
  return static_cast<std::uint16_t>(at - rows.begin());
}

std::uint16_t Field(MappingContext& ctx, std::size_t index, const std::string& name, const char* field, const IRow& row,
                    int32_t property, bool& ok) {
  const int64_t value = cells::Integer(row, property).value_or(0);
  if (!cells::InRange(ctx, index, name, field, value, 0, 0xFFFF)) {
    ok = false;
    return 0;
  }
  return static_cast<std::uint16_t>(value);
}

void MapChannel(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string name = cells::Text(*row, MASTERCONTROLDESC_PROP_NAME);
  if (!cells::Fits(ctx, index, name, "name", name, 8))
    return;
  rc::setbuilder::McsChannel channel;
  channel.name = name;
  static constexpr struct {
    int32_t property;
    const char* field;
  } kBoards[] = {{MASTERCONTROLDESC_PROP_VIDEOPROCESSOR, "video processor"},
                 {MASTERCONTROLDESC_PROP_AUDIO12, "audio 1-2"},
                 {MASTERCONTROLDESC_PROP_AUDIO34, "audio 3-4"},
                 {MASTERCONTROLDESC_PROP_AUDIO56, "audio 5-6"}};
  for (std::size_t b = 0; b < 4; ++b) {
    const auto number = cells::NumberOf(ctx, index, name, kBoards[b].field, ctx.numbers.boards,
                                        cells::RowRef(*row, kBoards[b].property));
    if (!number)
      return;
    channel.boards[b] = *number;
  }
  bool ok = true;
  channel.endTransition = Field(ctx, index, name, "end transition", *row, MASTERCONTROLDESC_PROP_ENDTRANSITION, ok);
  static constexpr std::pair<int32_t, const char*> kDurations[] = {{MASTERCONTROLDESC_PROP_TRANSITIONCUT, "cut"},
                                                                   {MASTERCONTROLDESC_PROP_TRANSITIONFAST, "fast"},
                                                                   {MASTERCONTROLDESC_PROP_TRANSITIONMED, "medium"},
                                                                   {MASTERCONTROLDESC_PROP_TRANSITIONSLOW, "slow"},
                                                                   {MASTERCONTROLDESC_PROP_TRANSITIONSILENT, "silent"}};
  for (std::size_t d = 0; d < 5; ++d)
    channel.durations[d] = Field(ctx, index, name, kDurations[d].second, *row, kDurations[d].first, ok);
  const int32_t keys[] = {MASTERCONTROLDESC_PROP_KEY1, MASTERCONTROLDESC_PROP_KEY2, MASTERCONTROLDESC_PROP_KEY3};
  for (std::size_t k = 0; k < 3; ++k) {
    const int64_t style = cells::Integer(*row, keys[k]).value_or(0);
    if (!cells::InRange(ctx, index, name, "key " + std::to_string(k + 1), style, 0, 15))
      return;
    channel.keyStyles = static_cast<std::uint16_t>(channel.keyStyles | style << (4 * k));
  }
  channel.audioConfiguration =
      Field(ctx, index, name, "audio configuration", *row, MASTERCONTROLDESC_PROP_AUDIOCONFIG, ok);
  channel.presetSelect = ToBoolean(row->GetValue(MASTERCONTROLDESC_PROP_PRESETSELECT)) ? 1 : 0;
  channel.sameBackground =
      static_cast<std::uint16_t>((cells::RowRef(*row, MASTERCONTROLDESC_PROP_SAMEBKGDTRANS) ? 1 : 0) |
                                 (ToBoolean(row->GetValue(MASTERCONTROLDESC_PROP_SAMEBKGDPLAY)) ? 2 : 0));
  if (ok)
    ctx.set.mcsChannels.push_back(std::move(channel));
}

// The sets the systems name, each written once, after the systems.
struct NamedSets {
  std::vector<TablePtr> inputs, levels;
  void Add(std::vector<TablePtr>& sets, const TablePtr& set) {
    if (set && std::find(sets.begin(), sets.end(), set) == sets.end())
      sets.push_back(set);
  }
};

void MapSystem(MappingContext& ctx, std::size_t index, const RowPtr& row, NamedSets& sets) {
  const std::string name = cells::Text(*row, VANTORSYSTEM_PROP_NAME);
  const auto channel = ChannelNumber(ctx, cells::RowRef(*row, VANTORSYSTEM_PROP_MASTERCONTROLROW));
  if (!channel) {
    ctx.Refuse(index, name, "channel", name, "not a channel of the master-control description");
    return;
  }
  rc::setbuilder::McsSystem system;
  system.channel = *channel;
  system.videoTable = system.audioTable = system.machineTable = system.outputSet = kUndefined;
  const TablePtr input = MasterControlTableIn(*row, VANTORSYSTEM_PROP_VANINPUT);
  const TablePtr level = MasterControlTableIn(*row, VANTORSYSTEM_PROP_VANLEVEL);
  system.inputSet = input ? MasterControlNameOf(input) : kUndefined;
  system.levelSet = level ? MasterControlNameOf(level) : kUndefined;
  if (!cells::Fits(ctx, index, name, "input set", system.inputSet, 8) ||
      !cells::Fits(ctx, index, name, "level set", system.levelSet, 8))
    return;
  sets.Add(sets.inputs, input);
  sets.Add(sets.levels, level);
  ctx.set.mcsSystems.push_back(std::move(system));
}

void MapDelegation(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const std::string name = cells::Text(*row, SYSTEMDELEGATION_PROP_NAME);
  const auto board = cells::NumberOf(ctx, index, name, "control panel", ctx.numbers.boards,
                                     cells::RowRef(*row, SYSTEMDELEGATION_PROP_VANTORPANEL));
  if (!board)
    return;
  rc::setbuilder::McsDelegation delegation;
  delegation.board = *board;
  // A button with an unused-channel code drives no channel.
  for (int16_t k = 0; k < kDelegationChannels; ++k)
    delegation.channels[k] = ChannelNumber(ctx, DelegatedChannel(*row, static_cast<int16_t>(k + 1))).value_or(kMcsNone);
  ctx.set.mcsDelegations.push_back(delegation);
}

// A control panel's defaults: its board, its default channel and its eight buttons' functions.
void MapPanelDefault(MappingContext& ctx, std::size_t index, const RowPtr& row) {
  const RowPtr panel = cells::RowRef(*row, CONTROLPANELDEFAULT_PROP_VANTORPANEL);
  const std::string name = panel ? panel->Name() : std::string();
  const auto board = cells::NumberOf(ctx, index, name, "control panel", ctx.numbers.boards, panel);
  const RowPtr channelRow = cells::RowRef(*row, CONTROLPANELDEFAULT_PROP_CHANNEL);
  const auto channel = ChannelNumber(ctx, channelRow);
  if (!channel)
    ctx.Refuse(index, name, "channel", channelRow ? channelRow->Name() : "",
               "not a channel of the master-control description");
  if (!board || !channel)
    return;
  rc::setbuilder::McsPanelDefault defaults;
  defaults.board = *board;
  defaults.channel = *channel;
  for (int16_t button = 1; button <= kMachineControlButtons; ++button)
    defaults.buttons[static_cast<std::size_t>(button - 1)] = static_cast<std::uint16_t>(MachineControl(*row, button));
  ctx.set.mcsPanelDefaults.push_back(defaults);
}

// A name the panels' sets or an earlier master-control set already took.
bool Taken(const rc::setbuilder::SetDescription& set, const std::string& name) {
  const auto same = [&](const std::string& other) { return platform::sys::equalsIgnoringCase(other, name); };
  return std::any_of(set.setLists.begin(), set.setLists.end(), [&](const auto& s) { return same(s.name); }) ||
         std::any_of(set.levelSets.begin(), set.levelSets.end(), [&](const auto& s) { return same(s.name); }) ||
         std::any_of(set.mcsInputSets.begin(), set.mcsInputSets.end(), [&](const auto& s) { return same(s.name); }) ||
         std::any_of(set.mcsLevelSets.begin(), set.mcsLevelSets.end(), [&](const auto& s) { return same(s.name); });
}

ListStep LevelSetStep(const TablePtr& table) {
  auto set = std::make_shared<rc::setbuilder::McsLevelSet>();
  set->name = MasterControlNameOf(table);
  set->external.fill(kMcsNone);
  set->internal.fill(kMcsNone);
  ListStep step;
  step.name = set->name;
  step.rows = [table, set](MappingContext& ctx) {
    if (Taken(ctx.set, set->name)) {
      ctx.Refuse(0, set->name, "set", set->name, "another set of that name is written already");
      return std::vector<RowPtr>{};
    }
    return table->Rows();
  };
  step.map = [set](MappingContext& ctx, std::size_t index, const RowPtr& row) {
    const std::string name = cells::Text(*row, VANTORLEVELSET_PROP_NAME);
    std::size_t level = 0;
    while (level < kLevels && VantorLevelName(static_cast<int32_t>(level + 1)) != name) ++level;
    if (level == kLevels) {
      ctx.Refuse(index, name, "level", name, "not video or audio 1 to 6");
      return;
    }
    const auto external = cells::NumberOf(ctx, index, name, "external level", ctx.numbers.levels,
                                          cells::RowRef(*row, VANTORLEVELSET_PROP_EXTLEVEL));
    const auto internal = cells::NumberOf(ctx, index, name, "internal level", ctx.numbers.levels,
                                          cells::RowRef(*row, VANTORLEVELSET_PROP_INTLEVEL));
    if (external && internal) {
      set->external[level] = *external;
      set->internal[level] = *internal;
    }
  };
  step.finish = [set](MappingContext& ctx) {
    if (!Taken(ctx.set, set->name))
      ctx.set.mcsLevelSets.push_back(*set);
  };
  return step;
}

ListStep InputSetStep(const TablePtr& table) {
  struct State {
    rc::setbuilder::McsInputSet set;
    std::vector<std::pair<std::pair<std::size_t, int64_t>, rc::setbuilder::McsEntry>> entries;  // (category, entry)
    std::vector<RowPtr> categories;
    std::map<std::string, std::uint16_t> inputs;  // upper-cased logical input names
  };
  auto state = std::make_shared<State>();
  state->set.name = MasterControlNameOf(table);
  ListStep step;
  step.name = state->set.name;
  step.rows = [table, state](MappingContext& ctx) {
    if (Taken(ctx.set, state->set.name)) {
      ctx.Refuse(0, state->set.name, "set", state->set.name, "another set of that name is written already");
      return std::vector<RowPtr>{};
    }
    const Value v = table->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET);
    if (v.IsTable() && v.Table())
      state->categories = v.Table()->Rows();
    for (const auto& [row, number] : ctx.numbers.inputs)
      state->inputs.emplace(MasterControlUpper(row->Name()), static_cast<std::uint16_t>(number));
    return table->Rows();
  };
  step.map = [state](MappingContext& ctx, std::size_t index, const RowPtr& row) {
    const std::string mnemonic = cells::Text(*row, VANTORINPUTSET_PROP_MNEMONIC);
    const RowPtr category = cells::RowRef(*row, VANTORINPUTSET_PROP_CATEGORY);
    const auto at = std::find(state->categories.begin(), state->categories.end(), category);
    if (!category || at == state->categories.end()) {
      ctx.Refuse(index, mnemonic, "category", category ? category->Name() : "",
                 "not a category of the set's category set");
      return;
    }
    const auto c = static_cast<std::size_t>(at - state->categories.begin());
    if (c >= kCategories) {
      ctx.Refuse(index, mnemonic, "category", category->Name(),
                 "beyond the 20 categories of a master-control input set");
      return;
    }
    const int64_t entry = cells::Integer(*row, VANTORINPUTSET_PROP_ENTRY).value_or(0);
    if (!cells::Fits(ctx, index, mnemonic, "mnemonic", mnemonic, 8) ||
        !cells::InRange(ctx, index, mnemonic, "entry", entry, 0, 0xFFFF))
      return;
    rc::setbuilder::McsEntry e;
    e.selection = static_cast<std::uint16_t>(entry);
    e.alias = mnemonic;
    for (std::size_t level = 0; level < kLevels; ++level) {
      bool internal = false;
      const std::string text = cells::Text(*row, VANTORINPUTSET_PROP_VIDEO + static_cast<int32_t>(level));
      const std::string name = SplitInternalMark(text, internal);
      e.internal[level] = internal ? 1 : 0;
      e.input[level] = kMcsNone;
      if (name.empty())
        continue;
      const auto input = state->inputs.find(MasterControlUpper(name));
      if (input == state->inputs.end()) {
        ctx.Refuse(index, mnemonic, VantorLevelName(static_cast<int32_t>(level + 1)), name, "not a logical input");
        return;
      }
      e.input[level] = input->second;
    }
    state->entries.push_back({{c, entry}, std::move(e)});
  };
  step.finish = [state](MappingContext& ctx) {
    if (Taken(ctx.set, state->set.name))
      return;
    // Entries in category order, each category's entries together and by entry number.
    std::stable_sort(state->entries.begin(), state->entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto& set = state->set;
    set.categories.assign(std::min(state->categories.size(), kCategories), {});
    for (std::size_t c = 0; c < set.categories.size(); ++c)
      set.categories[c].mnemonic = cells::Text(*state->categories[c], CATEGORYSET_PROP_NAME);
    for (std::size_t i = 0; i < state->entries.size(); ++i) {
      auto& category = set.categories[state->entries[i].first.first];
      if (category.count++ == 0)
        category.start = static_cast<std::uint16_t>(i);
      set.entries.push_back(state->entries[i].second);
    }
    ctx.set.mcsInputSets.push_back(std::move(set));
  };
  return step;
}

std::vector<RowPtr> Rows(MappingContext& ctx, int32_t type) {
  return cells::RowsOf(ctx.doc, type);
}

}  // namespace

std::vector<ListStep> MasterControlListSteps() {
  auto sets = std::make_shared<NamedSets>();
  return {
      {"mcs_desc", [](MappingContext& ctx) { return Rows(ctx, TABLE_MASTERCONTROLDESC); }, MapChannel, {}},
      {"mcs_syst", [](MappingContext& ctx) { return Rows(ctx, TABLE_VANTORSYSTEM); },
       [sets](MappingContext& ctx, std::size_t index, const RowPtr& row) { MapSystem(ctx, index, row, *sets); },
       // The sets the systems name follow the panels' sets, so that a name is written once.
       [sets](MappingContext& ctx) {
         for (const TablePtr& t : sets->inputs) ctx.moreSteps.push_back(InputSetStep(t));
         for (const TablePtr& t : sets->levels) ctx.moreSteps.push_back(LevelSetStep(t));
       }},
      {"sys_delg", [](MappingContext& ctx) { return Rows(ctx, TABLE_SYSTEMDELEGATION); }, MapDelegation, {}},
      {"mcs_cpdc", [](MappingContext& ctx) { return Rows(ctx, TABLE_CONTROLPANELDEFAULT); }, MapPanelDefault, {}},
  };
}

}  // namespace orin::setcompiler
