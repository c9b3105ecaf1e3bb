// The panel sets: the input, output, level, override and sequence sets the written panels
// name. Input, output and level sets are written in the form the panel's model reads:
// serial panels one logical number a button and 4-character mnemonics; _8 and Cp7100 panels
// 8-character names with the category table of the set's category set. Override and
// sequence lists are read by the board itself, whatever the panel's model: overrides in
// 24-byte elements with 8-character names, sequences in the element size of the board that
// serves the panel (1610 bytes and 100 takes a sequence on a router board or a matrix
// controller, 410 bytes and 25 takes on any other). Every row of a sequence set that
// carries one mnemonic is a take of one sequence. Sets of panels whose model reads no sets
// from the configuration are not written; their models are listed in "cp_type.exp" as
// needing no input set.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "Orin/SetCompiler/MappingCells.h"
#include "Orin/SetCompiler/SetMapping.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6350.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"

namespace orin::setcompiler {
namespace {

using namespace orin::model;
using rc::setbuilder::SetList;

// The set forms of the panel models that read their sets from the configuration.
std::optional<SetList::Format> FormOf(std::uint16_t model) {
  switch (model) {
    case 0xEEEE:
    case 0xEEEF:
    case 0xEEE9:
    case 0xEEEC:
    case 0xEEEB:
      return SetList::SERIAL;
    case 0x7016:
      return SetList::EIGHT;
    case 0xEEEA:
    case 0xEEE7:
    case 0xEEE8:
      return SetList::CP7100;
    default:
      return std::nullopt;
  }
}

bool Wide(std::uint16_t model) {
  return model == 0xEEE7 || model == 0xEEE8;
}

const char* FormName(SetList::Format form, bool wide) {
  return form == SetList::SERIAL ? "serial" : form == SetList::EIGHT ? "_8" : wide ? "wide Cp7100" : "Cp7100";
}

using SequenceForm = rc::setbuilder::SequenceList::Form;

// The sequence element a board reads, by its type letter: router boards (W) and matrix
// controllers (Z) read 1610-byte elements of 100 takes, every other board 410-byte ones of 25.
SequenceForm SequenceFormOf(char boardType) {
  return boardType == 'W' || boardType == 'Z' ? rc::setbuilder::SequenceList::WIDE : rc::setbuilder::SequenceList::LONG;
}

std::size_t TakesOf(SequenceForm form) {
  return form == rc::setbuilder::SequenceList::WIDE ? 100 : 25;
}

std::size_t BytesOf(SequenceForm form) {
  return form == rc::setbuilder::SequenceList::WIDE ? 1610 : 410;
}

// The most sequences a list holds: a panel counts and numbers them in 16 bits.
constexpr std::size_t kMaxSequences = 65535;

enum class Kind { INPUT, OUTPUT, LEVELS, OVERRIDES, SEQUENCES };

// One set to be written: the table, how it is written and the panel that first named it
// (for a sequence set, the first panel on a board, whose board fixes the element form).
struct Use {
  TablePtr table;
  Kind kind;
  SetList::Format form;
  bool wide;
  std::string name;
  SequenceForm sequenceForm = rc::setbuilder::SequenceList::LONG;
  std::string panel, board;  // empty board: no panel on a board names the sequence set yet
};

std::string NameOf(const TablePtr& table) {
  const auto set = AsIMultiTable(table);
  return set ? set->Name() : std::string();
}

TablePtr TableIn(const IRow& row, int32_t property) {
  const Value v = row.GetValue(property);
  return v.IsTable() ? v.Table() : nullptr;
}

// "YYNNN": one letter per logical level, Y for a level the entry takes.
rc::setbuilder::LevelMask MaskOf(MappingContext& ctx, std::size_t index, const std::string& name,
                                 const std::string& levels, bool& ok) {
  rc::setbuilder::LevelMask mask{};
  for (std::size_t level = 0; level < levels.size(); ++level) {
    if (levels[level] != 'Y' && levels[level] != 'y')
      continue;
    if (level >= mask.size() * 8) {
      ctx.Refuse(index, name, "levels", levels, "more than 96 levels");
      ok = false;
      break;
    }
    mask[level / 8] = static_cast<std::uint8_t>(mask[level / 8] | 1u << (level % 8));
  }
  return mask;
}

std::optional<std::uint16_t> Logical(MappingContext& ctx, std::size_t index, const std::string& name, const char* field,
                                     const std::unordered_map<const IRow*, std::uint32_t>& numbers, const RowPtr& ref) {
  return cells::NumberOf(ctx, index, name, field, numbers, ref);
}

// The property of an input set (`in`) or of an output set (`out`).
int32_t Side(bool input, int32_t in, int32_t out) {
  return input ? in : out;
}

// An input or output set: its buttons, and for an output set the level set of each button.
void MapButton(MappingContext& ctx, const Use& use, std::size_t index, const RowPtr& row, SetList& list,
               rc::setbuilder::ButtonLevels* levels, std::vector<const IRow*>& categories) {
  const bool input = use.kind == Kind::INPUT;
  const bool is6350 = use.table->TableType() == TABLE_INPUTSET6350 || use.table->TableType() == TABLE_OUTPUTSET6350;
  std::string mnemonic;
  RowPtr logical;
  const IRow* category = nullptr;
  std::uint16_t word = 0;
  if (is6350) {
    const int32_t target = Side(input, INPUTSET6350_PROP_INPUT, OUTPUTSET6350_PROP_OUTPUT);
    mnemonic = cells::Text(*row, Side(input, INPUTSET6350_PROP_ALIASNAME, OUTPUTSET6350_PROP_ALIASNAME));
    logical = cells::RowRef(*row, target);
    if (!logical) {
      ctx.Refuse(index, row->Name(), input ? "input" : "output", cells::Text(*row, target),
                 "a 6350 command; the control processor runs none");
      return;
    }
    if (mnemonic.empty())
      mnemonic = logical->Name();
  } else {
    mnemonic = cells::Text(*row, Side(input, INPUTSET_PROP_NAME, OUTPUTSET_PROP_NAME));
    logical = cells::RowRef(*row, Side(input, INPUTSET_PROP_LOGICALINPUT, OUTPUTSET_PROP_LOGICALOUTPUT));
    const RowPtr c = cells::RowRef(*row, Side(input, INPUTSET_PROP_CATEGORY, OUTPUTSET_PROP_CATEGORY));
    category = c.get();
    const int64_t entry = cells::Integer(*row, Side(input, INPUTSET_PROP_ENTRY, OUTPUTSET_PROP_ENTRY)).value_or(0);
    if (!cells::InRange(ctx, index, mnemonic, "entry", std::max<int64_t>(entry, 0), 0, 0xFFFF))
      return;
    word = static_cast<std::uint16_t>(std::max<int64_t>(entry, 0));
  }
  const auto number = Logical(ctx, index, mnemonic, input ? "input" : "output",
                              input ? ctx.numbers.inputs : ctx.numbers.outputs, logical);
  if (!number)
    return;
  if (use.form == SetList::SERIAL) {
    list.values.push_back(*number);
  } else {
    if (!cells::Fits(ctx, index, mnemonic, "mnemonic", mnemonic, 8))
      return;
    list.buttons.push_back({mnemonic, *number, word});
    categories.push_back(category);
  }
  if (levels) {
    const TablePtr levelSet = is6350 ? nullptr : TableIn(*row, OUTPUTSET_PROP_LEVELSET);
    const int64_t button = is6350 ? -1 : cells::Integer(*row, OUTPUTSET_PROP_BUTTON).value_or(-1);
    levels->buttons.emplace_back(NameOf(levelSet), static_cast<std::uint16_t>(std::clamp<int64_t>(button, 0, 0xFFFF)));
  }
}

// The category table of an _8 or Cp7100 set: the category set's rows, each with the first
// button and the number of buttons in it.
void AddCategories(MappingContext& ctx, const Use& use, SetList& list, const std::vector<const IRow*>& categories) {
  const int32_t property = Side(use.kind == Kind::INPUT, INPUTSET_TPROP_CATEGORYSET, OutputSET_TPROP_CATEGORYSET);
  const Value v = use.table->GetValue(property);
  const TablePtr set = v.IsTable() ? v.Table() : nullptr;
  if (!set)
    return;
  const std::size_t limit = use.wide ? 98 : 20;
  const std::size_t width = use.form == SetList::EIGHT ? 4 : 8;
  const auto rows = set->Rows();
  for (std::size_t c = 0; c < rows.size(); ++c) {
    const std::string mnemonic = cells::Text(*rows[c], CATEGORYSET_PROP_NAME);
    const auto first = std::find(categories.begin(), categories.end(), rows[c].get());
    const auto count = std::count(categories.begin(), categories.end(), rows[c].get());
    if (mnemonic.empty() && count == 0)
      continue;
    if (c >= limit) {
      ctx.Refuse(c, mnemonic, "category", mnemonic, "beyond the " + std::to_string(limit) + " categories of the form");
      return;
    }
    if (!cells::Fits(ctx, c, mnemonic, "category", mnemonic, width))
      continue;
    list.categories.resize(std::max(list.categories.size(), c + 1));
    list.categories[c] = {mnemonic, static_cast<std::uint16_t>(first - categories.begin()),
                          static_cast<std::uint16_t>(count)};
  }
}

ListStep SetStep(const Use& use) {
  struct State {
    SetList list;
    rc::setbuilder::ButtonLevels buttonLevels;
    rc::setbuilder::LevelSet levelSet;
    rc::setbuilder::OverrideList overrides;
    rc::setbuilder::SequenceList sequences;
    std::map<std::string, std::size_t> sequenceAt;  // mnemonic -> its sequence in the list
    std::set<std::string> overfull;                 // the sequences refused for their takes
    bool sequencesRefused = false;
    std::vector<const IRow*> categories;
  };
  auto state = std::make_shared<State>();
  ListStep step;
  step.name = use.name;
  step.rows = [use](MappingContext&) { return use.table->Rows(); };
  step.map = [use, state](MappingContext& ctx, std::size_t index, const RowPtr& row) {
    const bool longForm = use.form != SetList::SERIAL;
    const std::size_t width = longForm ? 8 : 4;
    switch (use.kind) {
      case Kind::INPUT:
      case Kind::OUTPUT:
        MapButton(ctx, use, index, row, state->list, use.kind == Kind::OUTPUT ? &state->buttonLevels : nullptr,
                  state->categories);
        return;
      case Kind::LEVELS: {
        const std::string mnemonic = cells::Text(*row, LEVELSET_PROP_NAME);
        const auto level = cells::NumberOf(ctx, index, mnemonic, "level", ctx.numbers.levels,
                                           cells::RowRef(*row, LEVELSET_PROP_SWITCHERDESCRIPTION));
        if (!cells::Fits(ctx, index, mnemonic, "mnemonic", mnemonic, width) || !level)
          return;
        rc::setbuilder::LevelKey key{mnemonic, *level, ToBoolean(row->GetValue(LEVELSET_PROP_SWITCH)),
                                     ToBoolean(row->GetValue(LEVELSET_PROP_BREAK))};
        state->levelSet.flags = state->levelSet.flags || key.sw || key.breakaway;
        state->levelSet.keys.push_back(key);
        return;
      }
      case Kind::OVERRIDES: {
        const std::string mnemonic = cells::Text(*row, OVERRIDESET_PROP_NAME);
        bool ok = cells::Fits(ctx, index, mnemonic, "mnemonic", mnemonic, 8);
        const auto source = cells::NumberOf(ctx, index, mnemonic, "input", ctx.numbers.inputs,
                                            cells::RowRef(*row, OVERRIDESET_PROP_LOGICALINPUT));
        const auto mask = MaskOf(ctx, index, mnemonic, cells::Text(*row, OVERRIDESET_PROP_LEVELS), ok);
        if (ok && source)
          state->overrides.overrides.push_back({mnemonic, *source, mask});
        return;
      }
      case Kind::SEQUENCES: {
        const std::string mnemonic = cells::Text(*row, SEQUENCESET_PROP_NAME);
        bool ok = cells::Fits(ctx, index, mnemonic, "mnemonic", mnemonic, 8);
        const auto source = cells::NumberOf(ctx, index, mnemonic, "input", ctx.numbers.inputs,
                                            cells::RowRef(*row, SEQUENCESET_PROP_LOGICALINPUT));
        const auto destination = cells::NumberOf(ctx, index, mnemonic, "output", ctx.numbers.outputs,
                                                 cells::RowRef(*row, SEQUENCESET_PROP_LOGICALOUTPUT));
        const auto mask = MaskOf(ctx, index, mnemonic, cells::Text(*row, SEQUENCESET_PROP_LEVELS), ok);
        if (!ok || !source || !destination || state->sequencesRefused)
          return;
        auto& sequences = state->sequences.sequences;
        auto at = state->sequenceAt.find(mnemonic);
        if (at == state->sequenceAt.end()) {
          if (sequences.size() == kMaxSequences) {
            ctx.Refuse(index, mnemonic, "mnemonic", mnemonic,
                       "more than " + std::to_string(kMaxSequences) + " sequences in one set");
            state->sequencesRefused = true;
            return;
          }
          at = state->sequenceAt.emplace(mnemonic, sequences.size()).first;
          sequences.push_back({mnemonic, {}});
        }
        auto& takes = sequences[at->second].takes;
        const std::size_t limit = TakesOf(use.sequenceForm);
        if (takes.size() == limit) {
          // Named once for each sequence, at its first take beyond the limit.
          if (state->overfull.insert(mnemonic).second)
            ctx.Refuse(index, mnemonic, "mnemonic", mnemonic,
                       "take " + std::to_string(limit + 1) + " of the sequence; board " + use.board + " of panel " +
                           use.panel + " reads " + std::to_string(limit) + " takes a sequence (" +
                           std::to_string(BytesOf(use.sequenceForm)) + "-byte elements)");
          return;
        }
        takes.push_back({*source, *destination, mask});
        return;
      }
    }
  };
  step.finish = [use, state](MappingContext& ctx) {
    const bool longForm = use.form != SetList::SERIAL;
    switch (use.kind) {
      case Kind::INPUT:
      case Kind::OUTPUT:
        state->list.name = use.name;
        state->list.format = use.form;
        state->list.wide = use.wide;
        if (use.form != SetList::SERIAL && AsIMultiTable(use.table) && use.table->TableType() != TABLE_INPUTSET6350 &&
            use.table->TableType() != TABLE_OUTPUTSET6350)
          AddCategories(ctx, use, state->list, state->categories);
        ctx.set.setLists.push_back(std::move(state->list));
        if (use.kind == Kind::OUTPUT) {
          state->buttonLevels.set = use.name;
          ctx.set.buttonLevels.push_back(std::move(state->buttonLevels));
        }
        return;
      case Kind::LEVELS:
        state->levelSet.name = use.name;
        state->levelSet.longForm = longForm;
        ctx.set.levelSets.push_back(std::move(state->levelSet));
        return;
      case Kind::OVERRIDES:
        state->overrides.name = use.name;
        state->overrides.longForm = true;  // the board reads 24-byte overrides only
        ctx.set.overrideLists.push_back(std::move(state->overrides));
        return;
      case Kind::SEQUENCES:
        state->sequences.name = use.name;
        state->sequences.form = use.sequenceForm;
        ctx.set.sequenceLists.push_back(std::move(state->sequences));
        return;
    }
  };
  return step;
}

}  // namespace

std::vector<ListStep> PanelSetSteps(MappingContext& ctx) {
  const auto panelRows = cells::RowsOf(ctx.doc, TABLE_KPDDEVICES);
  // One list serves the boards of one element size only: the device table's own check,
  // refused on the rows the editor marks, those of the devices not on an RV or MX board.
  if (const TablePtr devices = ctx.doc.Table(TABLE_KPDDEVICES)) {
    const auto boardName = [](const RowPtr& device) {
      return cells::Text(*cells::RowRef(*device, KPDDEVICES_PROP_BOARD), NETDESC_PROP_NAME);
    };
    for (const SequenceSetClash& clash : SequenceSetClashes(*devices)) {
      const auto at = std::find(panelRows.begin(), panelRows.end(), clash.device);
      ctx.Refuse(static_cast<std::size_t>(at - panelRows.begin()), cells::Text(*clash.device, KPDDEVICES_PROP_NAME),
                 "sequence set", clash.set,
                 "board " + boardName(clash.device) + " reads " +
                     std::to_string(BytesOf(rc::setbuilder::SequenceList::LONG)) + "-byte sequences, board " +
                     boardName(clash.remote) + " of panel " + cells::Text(*clash.remote, KPDDEVICES_PROP_NAME) + " " +
                     std::to_string(BytesOf(rc::setbuilder::SequenceList::WIDE)) +
                     "-byte ones; no one list serves both");
    }
  }
  std::vector<Use> uses;
  std::map<std::string, std::size_t> byName;  // list name -> uses index
  std::set<std::string> unwritten;
  const auto name = [](const TablePtr& t) { return NameOf(t); };
  for (const rc::setbuilder::Panel& panel : ctx.set.panels) {
    const RowPtr& row = panelRows.at(panel.number);
    const auto form = FormOf(panel.model);
    const bool wide = Wide(panel.model);
    const auto served = std::find_if(ctx.set.boards.begin(), ctx.set.boards.end(),
                                     [&](const rc::setbuilder::Board& b) { return b.number == panel.board; });
    const rc::setbuilder::Board* board = served == ctx.set.boards.end() ? nullptr : &*served;
    // Such a model is listed as needing no input set, or selecting the set would ask for
    // the list of the set it names, which is not written.
    auto& setless = ctx.set.panelModelsWithoutSets;
    if (!form && std::find(setless.begin(), setless.end(), panel.model) == setless.end())
      setless.push_back(panel.model);
    std::vector<std::pair<Kind, TablePtr>> named;
    for (int32_t p : {KPDDEVICES_PROP_INPUTSET, KPDDEVICES_PROP_INPUTSET6120L, KPDDEVICES_PROP_INPUTSET6350})
      if (TablePtr t = TableIn(*row, p))
        named.emplace_back(Kind::INPUT, t);
    for (int32_t p : {KPDDEVICES_PROP_OUTPUTSET, KPDDEVICES_PROP_OUTPUTSET6120D, KPDDEVICES_PROP_OUTPUTSET6120L,
                      KPDDEVICES_PROP_OUTPUTSET6350})
      if (TablePtr t = TableIn(*row, p)) {
        named.emplace_back(Kind::OUTPUT, t);
        if (t->TableType() == TABLE_OUTPUTSET)
          for (const RowPtr& button : t->Rows())
            if (TablePtr levels = TableIn(*button, OUTPUTSET_PROP_LEVELSET))
              named.emplace_back(Kind::LEVELS, levels);
      }
    if (TablePtr t = TableIn(*row, KPDDEVICES_PROP_LEVELSET))
      named.emplace_back(Kind::LEVELS, t);
    if (TablePtr t = TableIn(*row, KPDDEVICES_PROP_OVERRIDESET))
      named.emplace_back(Kind::OVERRIDES, t);
    if (TablePtr t = TableIn(*row, KPDDEVICES_PROP_SEQUENCESET))
      named.emplace_back(Kind::SEQUENCES, t);
    for (const auto& [kind, table] : named) {
      const std::string setName = name(table);
      const bool machineSet = table->TableType() == TABLE_INPUTSET6120L || table->TableType() == TABLE_OUTPUTSET6120D ||
                              table->TableType() == TABLE_OUTPUTSET6120L;
      if (!form || machineSet) {
        if (unwritten.insert(setName).second)
          ctx.Note(setName + ": set of panel " + panel.name + ", whose model reads no such set from the " +
                   "configuration; not written");
        continue;
      }
      const auto found = byName.find(setName);
      if (found == byName.end()) {
        byName.emplace(setName, uses.size());
        Use use{table, kind, *form, wide, setName, rc::setbuilder::SequenceList::LONG, {}, {}};
        if (kind == Kind::SEQUENCES && board) {
          use.sequenceForm = SequenceFormOf(board->type);
          use.panel = panel.name;
          use.board = board->name;
        }
        uses.push_back(std::move(use));
        continue;
      }
      Use& first = uses[found->second];
      if (first.table != table) {
        ctx.Refuse(panel.number, panel.name, "set", setName, "another set of that name is written already");
      } else if (kind == Kind::SEQUENCES) {
        // The board reads the list in its own element size, fixed by the first panel on a
        // board (a set that boards of both sizes read is refused above). A panel on no board
        // reads nothing and fixes nothing.
        if (board && first.board.empty()) {
          first.sequenceForm = SequenceFormOf(board->type);
          first.panel = panel.name;
          first.board = board->name;
        }
      } else if (kind == Kind::OVERRIDES) {
        continue;  // every board reads one override form
      } else if (first.form != *form || first.wide != wide) {
        ctx.Refuse(panel.number, panel.name, "set", setName,
                   std::string("named by panels of two formats (") + FormName(first.form, first.wide) + " and " +
                       FormName(*form, wide) + ")");
      }
    }
  }
  std::vector<ListStep> steps;
  for (const Use& use : uses) steps.push_back(SetStep(use));
  return steps;
}

}  // namespace orin::setcompiler
