// The checks of a switcher's input and output tables across its levels.

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"

namespace orin::model {
namespace {

// The levels of the table's switcher in table order; none while the table has no switcher.
std::vector<RowPtr> LevelsOf(const TablePtr& table) {
  auto switcher = SwitcherOf(table);
  return switcher ? Levels(*switcher) : std::vector<RowPtr>();
}

// The table's rows with their logical ids and the Document's managers, read
// once per check so that each entry costs one lookup.
struct Entries {
  std::vector<RowPtr> rows;
  std::vector<int32_t> logical;
  SwitcherInputManager* inputs = nullptr;
  SwitcherOutputManager* outputs = nullptr;

  explicit Entries(const ITable& table) : rows(table.Rows()) {
    auto doc = table.GetDocument();
    if (!doc || !(inputs = InputManagerOf(*doc)) || !(outputs = OutputManagerOf(*doc)))
      throw std::runtime_error("The switcher table has no entry managers");
    logical.reserve(rows.size());
    for (const auto& row : rows) {
      auto shown = LogicalRowOf(*row);
      if (!shown)
        throw std::runtime_error("Object variable not set");
      logical.push_back(shown->Id());
    }
  }
  // A physical input entry (no tie-line group) of row `i` on the level.
  bool Physical(size_t i, int32_t level, InputEntry& entry) const {
    return inputs->GetEntry(logical[i], level, entry) && !entry.tieLineGroup;
  }
  bool Output(size_t i, int32_t level, int16_t& number) const {
    return outputs->GetEntry(logical[i], level, number);
  }
};

// Counts of physical numbers (16 bits) in one flat array instead of a hash table: a count is one
// indexed add, and clearing forgets only the numbers counted. One array per thread is kept from
// rule to rule (a tally that starts while it is in use has its own), so a validation of many
// small tables does not clear 256 KB for each.
class NumberTally {
 public:
  NumberTally() : counts_(Borrow(own_)) {}
  ~NumberTally() {
    Clear();
    if (!own_)
      t_busy = false;
  }
  NumberTally(const NumberTally&) = delete;
  NumberTally& operator=(const NumberTally&) = delete;

  void Add(int16_t number) {
    int32_t& count = counts_[Index(number)];
    if (count++ == 0)
      counted_.push_back(number);
  }
  int32_t Count(int16_t number) const { return counts_[Index(number)]; }
  // Forgets every count.
  void Clear() {
    for (int16_t number : counted_) counts_[Index(number)] = 0;
    counted_.clear();
  }

 private:
  static size_t Index(int16_t number) { return static_cast<uint16_t>(number); }
  static inline thread_local bool t_busy = false;
  static std::vector<int32_t>& Borrow(std::unique_ptr<std::vector<int32_t>>& own) {
    thread_local std::vector<int32_t> kept(size_t{1} << 16, 0);
    if (t_busy) {
      own = std::make_unique<std::vector<int32_t>>(size_t{1} << 16, 0);
      return *own;
    }
    t_busy = true;
    return kept;
  }

  std::unique_ptr<std::vector<int32_t>> own_;
  std::vector<int32_t>& counts_;
  std::vector<int16_t> counted_;
};

int32_t Stored(const RowPtr& level, int32_t property) {
  auto described = std::dynamic_pointer_cast<DescribedRow>(level);
  return described ? described->Integer(property) : 0;
}

// The findings of the maximum inputs or outputs rule of one table.
void MaxRule(const TablePtr& table, std::vector<ErrorInfo>& findings, bool outputs) {
  const char* noun = outputs ? "output" : "input";
  const char* column = outputs ? "#Out" : "#In";
  const ErrorTypes type = outputs ? ERROR_TYPE_MAXOUTPUTS : ERROR_TYPE_MAXINPUTS;
  const Entries e(*table);
  for (const auto& level : LevelsOf(table)) {
    const int32_t limit = Stored(level, outputs ? SWITDESC_PROP_OUTPUTS : SWITDESC_PROP_INPUTS);
    const std::string levelName = ToText(level->GetValue(SWITDESC_PROP_LEVEL));
    for (size_t i = 0; i < e.rows.size(); ++i) {
      int16_t number = 0;
      if (outputs) {
        if (!e.Output(i, level->Id(), number))
          continue;
      } else {
        InputEntry entry;
        if (!e.Physical(i, level->Id(), entry))
          continue;
        number = entry.physicalInput;
      }
      if (limit != 0 && number <= limit - 1)
        continue;
      const std::string head = std::string("The physical ") + noun + " " + OutputLevelText(number) + " on level \"" +
                               levelName + "\"";
      if (limit == 0)
        findings.push_back(CreateErrorInfo(head + " is invalid. Number of " + noun + "s is 0. See " + column +
                                               " in the Switcher Description table.",
                                           table, nullptr, PROP_NONE, type));
      else if (number > limit - 1)
        findings.push_back(CreateErrorInfo(head + " must be less than " + std::to_string(limit) + ". See " +
                                               column + " in the Switcher Description table.",
                                           table, nullptr, PROP_NONE, type));
    }
  }
}

// Named inputs (outputs) that a tie line of a path-finding group also uses on the
// level; this table's use of a level is read only when some group uses it.
void PathFindingConflicts(const TablePtr& table, std::vector<ErrorInfo>& findings, bool inputs) {
  auto doc = table->GetDocument();
  if (!doc || !doc->Catalog().Has(TABLE_PATHFINDINGSEQ))
    return;
  const TieLines lines(*doc);
  const std::string head = inputs ? "This physical input is also being used by the \""
                                  : "This physical output is also being used by the \"";
  for (const auto& level : LevelsOf(table)) {
    const LevelUse groups = inputs ? lines.InputUse(*level) : lines.OutputUse(*level);
    if (groups.numbers.empty())
      continue;
    const LevelUse named = inputs ? InputUseForLevel(*table, *level) : OutputUseForLevel(*table, *level);
    for (int16_t number : named.numbers) {
      auto found = groups.rows.find(number);
      if (found == groups.rows.end())
        continue;
      const std::string text = head + found->second.front()->Name() + "\" path finding group.";
      for (const auto& row : named.rows.at(number))
        findings.push_back(CreateErrorInfo(text, table, row, level->Id(), ERROR_TYPE_PATHFINDINGCONFLICT));
    }
  }
}

void IndirectsAndPrimaries(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  const Entries e(*table);
  NumberTally primaries;
  for (const auto& level : LevelsOf(table)) {
    primaries.Clear();
    LevelUse indirects;
    for (size_t i = 0; i < e.rows.size(); ++i) {
      InputEntry entry;
      if (!e.Physical(i, level->Id(), entry))
        continue;
      if (entry.primary)
        primaries.Add(entry.physicalInput);
      else if (entry.indirect)
        indirects.Add(entry.physicalInput, e.rows[i]);
    }
    for (int16_t number : indirects.numbers) {
      if (primaries.Count(number) > 0)
        continue;
      for (const auto& row : indirects.rows[number])
        findings.push_back(CreateErrorInfo("There is no corresponding primary for this indirect.", table, row,
                                           level->Id(), ERROR_TYPE_INDIRECTNOPRIMARY));
    }
  }
}

void UniquePrimaries(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  const Entries e(*table);
  NumberTally seen;
  std::vector<std::pair<size_t, int16_t>> primaries;  // row index, number
  for (const auto& level : LevelsOf(table)) {
    // Counted by physical number: the same as counting the primary's level text.
    seen.Clear();
    primaries.clear();
    for (size_t i = 0; i < e.rows.size(); ++i) {
      InputEntry entry;
      if (!e.Physical(i, level->Id(), entry) || !entry.primary)
        continue;
      seen.Add(entry.physicalInput);
      primaries.emplace_back(i, entry.physicalInput);
    }
    for (const auto& [i, number] : primaries) {
      const RowPtr& row = e.rows[i];
      if (seen.Count(number) > 1)
        findings.push_back(CreateErrorInfo("A primary physical input's name must be unique within each level.",
                                           table, row, level->Id(), ERROR_TYPE_UNIQUEPRIMARY));
    }
  }
}

void SecurityFields(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  static const std::string text = "Either the security board or the security type must be left blank.";
  for (const auto& row : table->Rows()) {
    if (!row->GetValue(SWITOUT_PROP_BOARD).Row() || CLong(row->GetValue(SWITOUT_PROP_SECURITYTYPE)) == NETDESC_TYPE_NONE)
      continue;
    findings.push_back(CreateErrorInfo(text, table, row, SWITOUT_PROP_BOARD, ERROR_TYPE_SECURITYFIELDS));
    findings.push_back(CreateErrorInfo(text, table, row, SWITOUT_PROP_SECURITYTYPE, ERROR_TYPE_SECURITYFIELDS));
  }
}

constexpr const char* kUniqueOutputText =
    "Physical outputs must be unique within a level. When 2 or more levels have the same Plvl and are connected "
    "to the same board, physical outputs must be unique among the combined level columns.";

// Counts each physical output across the group's level columns and reports every
// cell whose output is used more than once, column by column, rows in table
// order. One entry lookup per cell; outputs are counted by number, which is the
// same as counting their three-digit texts.
void UniqueOutputsOfGroup(const TablePtr& table, const Entries& e, const std::vector<int32_t>& levels,
                          std::vector<ErrorInfo>& findings) {
  const size_t rows = e.rows.size();
  constexpr int32_t kNoEntry = INT32_MIN;  // outside every 16-bit number
  std::vector<int32_t> cells(levels.size() * rows, kNoEntry);
  NumberTally uses;
  for (size_t l = 0; l < levels.size(); ++l) {
    for (size_t i = 0; i < rows; ++i) {
      int16_t number = 0;
      if (e.Output(i, levels[l], number)) {
        cells[l * rows + i] = number;
        uses.Add(number);
      }
    }
  }
  for (size_t l = 0; l < levels.size(); ++l) {
    for (size_t i = 0; i < rows; ++i) {
      const int32_t number = cells[l * rows + i];
      if (number != kNoEntry && uses.Count(static_cast<int16_t>(number)) > 1)
        findings.push_back(
            CreateErrorInfo(kUniqueOutputText, table, e.rows[i], levels[l], ERROR_TYPE_USECOUNTACROSSPROPERTIES));
    }
  }
}

// Levels sharing physical level and board form one group; a physical output may
// be used once across the group's level columns.
void UniqueOutputs(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  std::vector<std::string> keys;
  std::map<std::string, std::vector<int32_t>> groups;
  bool entryLevels = true;
  for (const auto& level : LevelsOf(table)) {
    auto board = std::dynamic_pointer_cast<DescribedRow>(level)->RowRef(SWITDESC_PROP_BOARD);
    const std::string key =
        std::to_string(Stored(level, SWITDESC_PROP_PHYSICALLEVEL)) + "+" + (board ? BoardName(*board) : std::string());
    if (!groups.count(key))
      keys.push_back(key);
    groups[key].push_back(level->Id());
    entryLevels = entryLevels && level->Id() > SWITOUT_PROP_PASSWORD;
  }
  // The entries read directly when every row has its logical output and every
  // level column is an entry column; otherwise each cell through the row's value,
  // which reports what it cannot read.
  std::optional<Entries> e;
  if (entryLevels) {
    try {
      e.emplace(*table);
    } catch (const std::exception&) {
    }
  }
  for (const auto& key : keys) {
    if (e) {
      UniqueOutputsOfGroup(table, *e, groups[key], findings);
      continue;
    }
    auto rule = CreateUseCountAcrossPropertiesRule({ThisTable()}, groups[key], CRIT_NONE, 1, kUniqueOutputText,
                                                   {.blank = Value(std::string())});
    rule.run(table, findings);
  }
}

}  // namespace

void LevelUse::Add(int16_t number, const RowPtr& row) {
  auto& list = rows[number];
  if (list.empty())
    numbers.push_back(number);
  list.push_back(row);
}

LevelUse InputUseForLevel(const ITable& table, const IRow& level) {
  LevelUse use;
  const Entries e(table);
  for (size_t i = 0; i < e.rows.size(); ++i) {
    InputEntry entry;
    if (e.Physical(i, level.Id(), entry))
      use.Add(entry.physicalInput, e.rows[i]);
  }
  return use;
}

LevelUse OutputUseForLevel(const ITable& table, const IRow& level) {
  LevelUse use;
  const Entries e(table);
  for (size_t i = 0; i < e.rows.size(); ++i) {
    int16_t number = 0;
    if (e.Output(i, level.Id(), number))
      use.Add(number, e.rows[i]);
  }
  return use;
}

std::vector<ValidationStep> SwitcherInputSteps() {
  return {
      CreateIllegalValueRule(SWITINP_PROP_NAME, Value(std::string()), "The input's name cannot be left blank."),
      CreateUseCountRule(SWITINP_PROP_NAME, CRIT_NONE, 1, "There is another input in this table with the same name.",
                         {.caseSensitive = true}),
      {"ExecutePathFindingConflictRule",
       [](const TablePtr& t, std::vector<ErrorInfo>& f) { PathFindingConflicts(t, f, true); }},
      {"ExecuteIndirectsAndPrimariesRule", IndirectsAndPrimaries},
      {"ExecuteUniquePrimariesRule", UniquePrimaries},
      {"ExecuteMaxInputsRule", [](const TablePtr& t, std::vector<ErrorInfo>& f) { MaxRule(t, f, false); }},
  };
}

std::vector<ValidationStep> SwitcherOutputSteps() {
  return {
      CreateIllegalValueRule(SWITOUT_PROP_NAME, Value(std::string()), "The output's name cannot be left blank."),
      CreateUseCountRule(SWITOUT_PROP_NAME, CRIT_NONE, 1, "There is another output in this table with the same name.",
                         {.caseSensitive = true}),
      {"ExecuteSecurityFieldsRule", SecurityFields},
      {"ExecutePathFindingConflictRule",
       [](const TablePtr& t, std::vector<ErrorInfo>& f) { PathFindingConflicts(t, f, false); }},
      {"ExecuteUniqueOutputRule", UniqueOutputs},
      {"ExecuteMaxOutputsRule", [](const TablePtr& t, std::vector<ErrorInfo>& f) { MaxRule(t, f, true); }},
  };
}

}  // namespace orin::model
