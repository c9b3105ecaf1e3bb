#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/pathfinding/References.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/NumberText.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::model {
namespace {

constexpr std::string_view kSeqTable = "PathFindingSeqTable";
constexpr std::string_view kNonSeqTable = "PathFindingNonSeqTable";

Value GroupOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_PATHFINDINGSEQ, "a path-finding group");
}

Column LevelColumn(int32_t id, std::string_view name) {
  return {id, name, ColumnKind::Row, {}, LevelOnly, {.onDeleted = OnReferenceDeleted::Clear}, {}, false,
          {.target = TABLE_SWITCHERDESCRIPTION, .blankAllowed = false}};
}

Column PhysicalColumn(int32_t id, std::string_view name) {
  return {id, name, ColumnKind::Long, int32_t{0}, nullptr, {}, ThreeDigitNumber()};
}

const DescribedRow& Described(const RowPtr& row) {
  auto* described = dynamic_cast<const DescribedRow*>(row.get());
  if (!described)
    throw std::runtime_error("Not a row of the object model");
  return *described;
}

// The Document of a table being validated; a table without one has nothing to check.
std::shared_ptr<Document> DocumentOf(const ITable& table) {
  auto doc = table.GetDocument();
  if (!doc)
    throw std::runtime_error("Object variable not set: the table belongs to no Document");
  return doc;
}

// The levels of the Document in table order (none when its catalog has no levels).
std::vector<RowPtr> AllLevels(Document& doc) {
  if (!doc.Catalog().Has(TABLE_SWITCHERDESCRIPTION))
    return {};
  auto levels = doc.Table(TABLE_SWITCHERDESCRIPTION);
  return levels ? levels->Rows() : std::vector<RowPtr>();
}

// One side of the tie lines: the inputs on the destination level, or the outputs
// on the source level.
struct PathSide {
  bool inputs;
  const RowPtr& Level(const GroupLines& g) const { return inputs ? g.destination : g.source; }
  const std::vector<int16_t>& Numbers(const GroupLines& g) const { return inputs ? g.inputs : g.outputs; }
  int32_t GroupLevelProperty() const {
    return inputs ? PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL : PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL;
  }
  int32_t GroupNumberProperty() const {
    return inputs ? PATHFINDINGSEQ_PROP_PHYSICALINPUT : PATHFINDINGSEQ_PROP_PHYSICALOUTPUT;
  }
  const char* Noun() const { return inputs ? "input" : "output"; }
  const char* TableWords() const { return inputs ? "Switcher Input" : "Switcher Output"; }
  ErrorTypes ConflictType() const {
    return inputs ? ERROR_TYPE_SWITCHERINPUTCONFLICT : ERROR_TYPE_SWITCHEROUTPUTCONFLICT;
  }
  PathSide Other() const { return PathSide{!inputs}; }
  LevelUse Use(const TieLines& lines, const IRow& level) const {
    return inputs ? lines.InputUse(level) : lines.OutputUse(level);
  }
};

// The named switcher inputs (outputs) of the level's switcher on that level. A
// switcher without such a table fails, so the caller skips the level.
LevelUse SwitcherUse(Document& doc, const RowPtr& level, PathSide side) {
  const std::string switcher = ToText(level->GetValue(SWITDESC_PROP_SWITCHER));
  auto table = doc.Table(side.inputs ? TABLE_SWITCHERINPUT : TABLE_SWITCHEROUTPUT, Value(switcher));
  if (!table)
    throw std::runtime_error("The switcher \"" + switcher + "\" has no " + side.TableWords() + " table");
  return side.inputs ? InputUseForLevel(*table, *level) : OutputUseForLevel(*table, *level);
}

std::string ConflictText(PathSide side, int32_t number, const std::string& name) {
  return std::string("The physical ") + side.Noun() + " " + ThreeDigits(number) + " is also being used by \"" + name +
         "\" in the " + side.TableWords() + " table.";
}

// --- the groups ---------------------------------------------------------------------

// A 16-bit signed number, or nullopt.
std::optional<int16_t> Narrow(int64_t n) {
  if (n < -32768 || n > 32767)
    return std::nullopt;
  return static_cast<int16_t>(n);
}

// Group lines that land on a named switcher input (output) of their level.
void GroupSwitcherConflicts(const TablePtr& table, std::vector<ErrorInfo>& findings, PathSide side) {
  auto doc = DocumentOf(*table);
  const TieLines lines(*doc);
  const char* routine = side.inputs ? "Sub ExecuteSwitcherInputConflictRule" : "Sub ExecuteSwitcherOutputConflictRule";
  for (const auto& level : AllLevels(*doc)) {
    const LevelUse mine = side.Use(lines, *level);
    if (mine.numbers.empty())
      continue;
    trace::Guard(kSeqTable, routine, [&] {
      const LevelUse named = SwitcherUse(*doc, level, side);
      for (int16_t number : mine.numbers) {
        auto found = named.rows.find(number);
        if (found == named.rows.end())
          continue;
        const std::string text = ConflictText(side, number, found->second.front()->Name()) +
                                 " This error could be due to a conflict in Non-Sequential Pathfinding.";
        for (const auto& group : mine.rows.at(number)) {
          findings.push_back(CreateErrorInfo(text, table, group, side.GroupLevelProperty(), side.ConflictType()));
          findings.push_back(CreateErrorInfo(text, table, group, side.GroupNumberProperty(), side.ConflictType()));
        }
      }
    });
  }
}

// The distinct numbers of a group's lines, in the order first met.
std::vector<int16_t> Distinct(const std::vector<int16_t>& numbers) {
  std::vector<int16_t> out;
  std::unordered_set<int16_t> seen;
  for (int16_t n : numbers) {
    if (seen.insert(n).second)
      out.push_back(n);
  }
  return out;
}

// Groups on one level whose lines partly overlap, and groups that share all their
// lines on this side (a locked pair) but share lines of the other side with
// another group. The pairs are those of every two groups in table order; only
// pairs that share a number can report, so each group meets only those.
void LockedGroups(const TablePtr& table, std::vector<ErrorInfo>& findings, PathSide side) {
  static const std::string overlapHead = "This group's lines have a partial overlap with the lines from the \"";
  auto doc = DocumentOf(*table);
  const TieLines lines(*doc);
  const auto& groups = lines.Groups();
  std::vector<int32_t> counts;
  std::vector<std::vector<int16_t>> sets;
  for (const auto& g : groups) {
    counts.push_back(Described(g.group).Integer(PATHFINDINGSEQ_PROP_COUNT));
    sets.push_back(Distinct(side.Numbers(g)));
  }
  // Locked groups by their other-side level, levels in the order first met.
  std::vector<std::pair<RowPtr, std::vector<size_t>>> locked;
  auto lock = [&](size_t i) {
    const RowPtr& level = side.Other().Level(groups[i]);
    auto it = std::find_if(locked.begin(), locked.end(), [&](const auto& e) { return e.first == level; });
    if (it == locked.end()) {
      locked.emplace_back(level, std::vector<size_t>());
      it = std::prev(locked.end());
    }
    it->second.push_back(i);
  };
  for (const auto& level : AllLevels(*doc)) {
    std::vector<size_t> collected;
    for (size_t i = 0; i < groups.size(); ++i) {
      if (side.Level(groups[i]) == level)
        collected.push_back(i);
    }
    if (collected.size() < 2)
      continue;
    // Which collected groups (by position in `collected`) hold each number.
    std::unordered_map<int16_t, std::vector<size_t>> holders;
    for (size_t a = 0; a < collected.size(); ++a) {
      for (int16_t n : sets[collected[a]]) holders[n].push_back(a);
    }
    std::vector<size_t> shared(collected.size(), 0);
    for (size_t a = 0; a + 1 < collected.size(); ++a) {
      const size_t ia = collected[a];
      std::vector<size_t> partners;
      for (int16_t n : sets[ia]) {
        for (size_t b : holders[n]) {
          if (b > a && shared[b]++ == 0)
            partners.push_back(b);
        }
      }
      std::sort(partners.begin(), partners.end());
      for (size_t b : partners) {
        const size_t ib = collected[b];
        const bool partial = counts[ia] != counts[ib] || shared[b] < sets[ia].size();
        shared[b] = 0;
        if (partial) {
          const std::string aText = overlapHead + groups[ib].group->Name() + "\" group.";
          const std::string bText = overlapHead + groups[ia].group->Name() + "\" group.";
          for (const auto& [row, text] : {std::pair{groups[ia].group, aText}, std::pair{groups[ib].group, bText}}) {
            findings.push_back(
                CreateErrorInfo(text, table, row, side.GroupLevelProperty(), ERROR_TYPE_PATHFINDINGOVERLAP));
            findings.push_back(
                CreateErrorInfo(text, table, row, side.GroupNumberProperty(), ERROR_TYPE_PATHFINDINGOVERLAP));
          }
        } else {
          lock(ia);
          lock(ib);
        }
      }
    }
  }
  const PathSide other = side.Other();
  const std::string sharing = side.inputs
                                  ? "Locked groups that use the same inputs cannot share outputs with any other group."
                                  : "Locked groups that use the same outputs cannot share inputs with any other group.";
  for (const auto& [level, list] : locked) {
    if (!level)
      continue;  // a group without that level draws its "must be chosen" finding instead
    const LevelUse use = other.Use(lines, *level);
    std::unordered_map<size_t, bool> shares;
    for (size_t i : list) {
      auto known = shares.find(i);
      if (known == shares.end()) {
        bool found = false;
        for (int16_t n : Distinct(other.Numbers(groups[i]))) {
          auto it = use.rows.find(n);
          if (it != use.rows.end() && it->second.size() > 1) {
            found = true;
            break;
          }
        }
        known = shares.emplace(i, found).first;
      }
      if (!known->second)
        continue;
      findings.push_back(CreateErrorInfo(sharing, table, groups[i].group, other.GroupLevelProperty(),
                                         ERROR_TYPE_LOCKEDGROUPSHARING));
      findings.push_back(CreateErrorInfo(sharing, table, groups[i].group, other.GroupNumberProperty(),
                                         ERROR_TYPE_LOCKEDGROUPSHARING));
    }
  }
}

// A group whose lines leave the 16-bit physical numbers: one finding on its Count.
void SixteenBitLines(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  auto doc = DocumentOf(*table);
  const TieLines lines(*doc);
  for (const auto& g : lines.Groups()) {
    if (g.outOfRange)
      findings.push_back(CreateErrorInfo("The lines of this group run past the physical numbers -32768 to 32767.",
                                         table, g.group, PATHFINDINGSEQ_PROP_COUNT, ERROR_TYPE_NOTINNUMERICRANGE));
  }
}

// The level column of the switcher-input view: the groups arriving on the level
// whose Id is the criterion.
bool ArrivesOn(const DescribedRow& group, int32_t levelId) {
  return trace::Guard("PathFindingSeqRow", "Property (Get) IRow_MeetsCriteria", false, [&] {
    auto doc = group.GetDocument();
    if (!doc)
      throw std::runtime_error("Object variable not set: the group belongs to no Document");
    auto levels = doc->Table(TABLE_SWITCHERDESCRIPTION);
    auto level = levels ? levels->GetRow(levelId) : nullptr;
    return level && level == group.RowRef(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL);
  });
}

// The group's lines go with it, then every logical input drops it from its entries.
void GroupDeleting(DescribedRow& group) {
  auto doc = group.GetDocument();
  if (!doc || !doc->Catalog().Has(TABLE_LOGICALINPUT))
    return;
  auto self = group.shared_from_this();
  for (const auto& input : doc->Table(TABLE_LOGICALINPUT)->Rows()) DeletePathFindingGroup(input, self);
}

// --- the lines ----------------------------------------------------------------------

std::string NameOfLine(const DescribedRow& line) {
  return NameOfReferenced(line, PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP);
}

void LineNumberRange(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    const auto& line = Described(row);
    auto group = line.RowRef(PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP);
    if (!group)
      continue;
    const int32_t count = Described(group).Integer(PATHFINDINGSEQ_PROP_COUNT);
    const int32_t number = line.Integer(PATHFINDINGNONSEQ_PROP_LINENUMBER);
    if (number < 0 || number >= count)
      findings.push_back(CreateErrorInfo("The line number field must be between 0 and " + std::to_string(count - 1) +
                                             " for this path finding group.",
                                         table, row, PATHFINDINGNONSEQ_PROP_LINENUMBER, ERROR_TYPE_NOTINNUMERICRANGE));
  }
}

// Moved lines whose number on their group's level is a named switcher input (output).
void LineSwitcherConflicts(const TablePtr& table, std::vector<ErrorInfo>& findings, PathSide side) {
  auto doc = DocumentOf(*table);
  const int32_t numberProperty = side.inputs ? PATHFINDINGNONSEQ_PROP_PHYSICALINPUT : PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT;
  const int32_t levelProperty =
      side.inputs ? PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL : PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL;
  // Each line with its level, read once.
  struct Line {
    RowPtr row, level;
    int32_t number;
  };
  std::vector<Line> all;
  for (const auto& row : table->Rows()) {
    const auto& line = Described(row);
    auto group = line.RowRef(PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP);
    if (group)
      all.push_back({row, Described(group).RowRef(levelProperty), line.Integer(numberProperty)});
  }
  const char* routine = side.inputs ? "Sub ExecuteSwitcherInputConflictRule" : "Sub ExecuteSwitcherOutputConflictRule";
  for (const auto& level : AllLevels(*doc)) {
    std::vector<int32_t> numbers;
    std::unordered_map<int32_t, std::vector<RowPtr>> rows;
    for (const auto& line : all) {
      if (line.level != level)
        continue;
      auto& list = rows[line.number];
      if (list.empty())
        numbers.push_back(line.number);
      list.push_back(line.row);
    }
    if (numbers.empty())
      continue;
    trace::Guard(kNonSeqTable, routine, [&] {
      const LevelUse named = SwitcherUse(*doc, level, side);
      for (int32_t number : numbers) {
        const auto narrow = Narrow(number);
        auto found = narrow ? named.rows.find(*narrow) : named.rows.end();
        if (found == named.rows.end())
          continue;
        const std::string text = ConflictText(side, number, found->second.front()->Name());
        for (const auto& row : rows[number])
          findings.push_back(CreateErrorInfo(text, table, row, numberProperty, side.ConflictType()));
      }
    });
  }
}

}  // namespace

// --- tie lines ----------------------------------------------------------------------

TieLines::TieLines(Document& doc) {
  if (!doc.Catalog().Has(TABLE_PATHFINDINGSEQ))
    return;
  auto seq = doc.Table(TABLE_PATHFINDINGSEQ);
  if (!seq)
    return;
  // The first moved line of each (group, line).
  struct Moved {
    int32_t output, input;
  };
  struct KeyHash {
    size_t operator()(const std::pair<const IRow*, int32_t>& k) const {
      return std::hash<const void*>()(k.first) * 31 + std::hash<int32_t>()(k.second);
    }
  };
  std::unordered_map<std::pair<const IRow*, int32_t>, Moved, KeyHash> moved;
  if (doc.Catalog().Has(TABLE_PATHFINDINGNONSEQ)) {
    if (auto lines = doc.Table(TABLE_PATHFINDINGNONSEQ)) {
      for (const auto& row : lines->Rows()) {
        const auto& line = Described(row);
        auto group = line.RowRef(PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP);
        if (group)
          moved.try_emplace({group.get(), line.Integer(PATHFINDINGNONSEQ_PROP_LINENUMBER)},
                            Moved{line.Integer(PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT),
                                  line.Integer(PATHFINDINGNONSEQ_PROP_PHYSICALINPUT)});
      }
    }
  }
  for (const auto& row : seq->Rows()) {
    const auto& group = Described(row);
    GroupLines g;
    g.group = row;
    g.source = group.RowRef(PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL);
    g.destination = group.RowRef(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL);
    const int64_t firstOutput = group.Integer(PATHFINDINGSEQ_PROP_PHYSICALOUTPUT);
    const int64_t firstInput = group.Integer(PATHFINDINGSEQ_PROP_PHYSICALINPUT);
    const int32_t count = group.Integer(PATHFINDINGSEQ_PROP_COUNT);
    for (int32_t line = 0; line < count && !g.outOfRange; ++line) {
      int64_t output = firstOutput + line, input = firstInput + line;
      if (!moved.empty()) {
        auto it = moved.find({row.get(), line});
        if (it != moved.end()) {
          output = it->second.output;
          input = it->second.input;
        }
      }
      const auto o = Narrow(output), i = Narrow(input);
      if (!o || !i) {
        g.outOfRange = true;
        break;
      }
      g.outputs.push_back(*o);
      g.inputs.push_back(*i);
    }
    if (g.outOfRange) {
      g.inputs.clear();
      g.outputs.clear();
    }
    groups_.push_back(std::move(g));
  }
}

LevelUse TieLines::Use(const IRow& level, bool inputs) const {
  LevelUse use;
  for (const auto& g : groups_) {
    if ((inputs ? g.destination : g.source).get() != &level)
      continue;
    for (int16_t n : inputs ? g.inputs : g.outputs) use.Add(n, g.group);
  }
  return use;
}

LevelUse GroupInputUseForLevel(const ITable& groups, const IRow& level) {
  return TieLines(*DocumentOf(groups)).InputUse(level);
}

LevelUse GroupOutputUseForLevel(const ITable& groups, const IRow& level) {
  return TieLines(*DocumentOf(groups)).OutputUse(level);
}

// --- descriptions -------------------------------------------------------------------

const TableDescription& PathFindingSeqTableDescription() {
  static const TableDescription d{
      .type = TABLE_PATHFINDINGSEQ,
      .tableClass = "PathFindingSeqTable",
      .rowClass = "PathFindingSeqRow",
      .columns = {{PATHFINDINGSEQ_PROP_GROUPNAME, "GroupName", ColumnKind::Text},
                  LevelColumn(PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL, "SourceSwitcherLevel"),
                  PhysicalColumn(PATHFINDINGSEQ_PROP_PHYSICALOUTPUT, "PhysicalOutput"),
                  LevelColumn(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL, "DestinationSwitcherLevel"),
                  PhysicalColumn(PATHFINDINGSEQ_PROP_PHYSICALINPUT, "PhysicalInput"),
                  {PATHFINDINGSEQ_PROP_COUNT, "Count", ColumnKind::Integer, int16_t{0}}},
      .otherCriteria = ArrivesOn,
      .steps = {CreateIllegalValueRule(PATHFINDINGSEQ_PROP_GROUPNAME, Value(std::string()),
                                       "The group name cannot be left blank."),
                CreateUseCountRule(PATHFINDINGSEQ_PROP_GROUPNAME, CRIT_NONE, 1,
                                   "There is another path finding group with the same name.", {.caseSensitive = true}),
                CreateIllegalValueRule(PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL, Value(Value::RowRef()),
                                       "A source level must be chosen."),
                CreateIllegalValueRule(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL, Value(Value::RowRef()),
                                       "A destination level must be chosen."),
                CreateIllegalValueRule(PATHFINDINGSEQ_PROP_COUNT, Value(int16_t{0}),
                                       "The count must be greater than zero."),
                {"ExecuteSixteenBitLinesRule", SixteenBitLines},
                {"ExecuteSwitcherOutputConflictRule",
                 [](const TablePtr& t, std::vector<ErrorInfo>& f) { GroupSwitcherConflicts(t, f, PathSide{false}); }},
                {"ExecuteSwitcherInputConflictRule",
                 [](const TablePtr& t, std::vector<ErrorInfo>& f) { GroupSwitcherConflicts(t, f, PathSide{true}); }},
                {"ExecuteLockedOutputGroupRule",
                 [](const TablePtr& t, std::vector<ErrorInfo>& f) { LockedGroups(t, f, PathSide{false}); }},
                {"ExecuteLockedInputGroupRule",
                 [](const TablePtr& t, std::vector<ErrorInfo>& f) { LockedGroups(t, f, PathSide{true}); }}},
      .hooks = {.deleting = GroupDeleting},
  };
  return d;
}

const TableDescription& PathFindingNonSeqTableDescription() {
  static const TableDescription d{
      .type = TABLE_PATHFINDINGNONSEQ,
      .tableClass = "PathFindingNonSeqTable",
      .rowClass = "PathFindingNonSeqRow",
      .columns = {{PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP, "PathFindingGroup", ColumnKind::Row, {}, GroupOnly,
                   {.onDeleted = OnReferenceDeleted::DeleteSelf}, {}, false,
                   {.target = TABLE_PATHFINDINGSEQ, .namingProperty = PATHFINDINGSEQ_PROP_GROUPNAME,
                    .blankAllowed = false}},
                  {PATHFINDINGNONSEQ_PROP_LINENUMBER, "LineNumber", ColumnKind::Integer, int16_t{0}},
                  PhysicalColumn(PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT, "PhysicalOutput"),
                  PhysicalColumn(PATHFINDINGNONSEQ_PROP_PHYSICALINPUT, "PhysicalInput")},
      .steps = {CreateIllegalValueRule(PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP, Value(Value::RowRef()),
                                       "The group name cannot be left empty."),
                {"ExecuteLineNumberRangeRule", LineNumberRange},
                {"ExecuteSwitcherOutputConflictRule",
                 [](const TablePtr& t, std::vector<ErrorInfo>& f) { LineSwitcherConflicts(t, f, PathSide{false}); }},
                {"ExecuteSwitcherInputConflictRule",
                 [](const TablePtr& t, std::vector<ErrorInfo>& f) { LineSwitcherConflicts(t, f, PathSide{true}); }}},
      .hooks = {.name = NameOfLine},
      .extra = ReadOnlyName(PATHFINDINGNONSEQ_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
