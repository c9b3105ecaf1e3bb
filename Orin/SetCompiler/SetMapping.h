#pragma once
// The mapping of a configuration set, read into a Document, onto the set builder's
// description of the control processor's configuration file. Each carried list is one step
// with its rows; a row that cannot be written is refused with an error that names the list,
// the row and the field, and the mapping goes on with the next row so that one run reports
// every fault. Used on the thread that holds the Document.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "formats/setbuilder/setDescription.h"

namespace orin::setcompiler {

class MappingReport {
 public:
  virtual ~MappingReport() = default;
  virtual void Error(const std::string& msg) = 0;
  virtual void Message(const std::string& msg) = 0;
};

// The numbers the compiled set gives the rows of the Document, fixed before the lists are
// mapped so that any list may name any other's rows.
struct Numbering {
  std::unordered_map<const model::IRow*, std::uint32_t> boards, levels, inputs, outputs, panels, groups;
  std::uint32_t boardCount = 0;
  std::uint32_t namedInputs = 0, namedOutputs = 0;
  // Per group (in table order) the logical number of its first line, as input and output.
  std::vector<std::uint32_t> groupInputs, groupOutputs;
};

struct ListStep;

class MappingContext {
 public:
  MappingContext(model::Document& document, MappingReport& report, std::filesystem::path commonFolder);

  model::Document& doc;
  MappingReport& report;
  const std::filesystem::path common;  // Config/Common; empty when the installation has none
  rc::setbuilder::SetDescription set;
  Numbering numbers;
  std::vector<model::GroupLines> groups;          // the tie-line groups with their lines resolved
  std::string list;                               // the list being mapped, for refusals
  std::set<std::string> inputNames, outputNames;  // upper-cased, to find names given twice
  std::set<std::uint32_t> refusedLevels;          // levels refused: entries on them are not looked at

  // One error: "@start,count@<list> row <n> <row name>: <field> "<value>": <reason>", the
  // span covering the value; `row` is the row's index (0 the first), shown counted from 1,
  // kNoRow for a fault of the list as a whole ("<list>: <field> ..."). An error whose text
  // was given already in this run is not given again.
  static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
  void Refuse(std::size_t row, const std::string& rowName, const std::string& field, const std::string& value,
              const std::string& reason);
  void Note(const std::string& message) { report.Message(message); }
  std::size_t errors = 0;
  // What the import could not convert, by row and field (the set file's field name, upper
  // case): the text the user wrote where the Document holds nothing.
  std::unordered_map<const model::IRow*, std::unordered_map<std::string, std::string>> dropped;
  // The text the import dropped from `field` of `row`; empty when it dropped none.
  std::string Dropped(const model::IRow& row, const std::string& field) const;
  // Steps that a finished step adds (the panel sets, once the panels are known): the run
  // maps them after the fixed ones.
  std::vector<ListStep> moreSteps;

 private:
  std::set<std::string> refusals_;  // the texts given
};

// A list (or a family of lists written together) of the compiled set.
struct ListStep {
  std::string name;
  std::function<std::vector<model::RowPtr>(MappingContext&)> rows;
  std::function<void(MappingContext&, std::size_t index, const model::RowPtr& row)> map;
  std::function<void(MappingContext&)> finish;  // after the last row; may be empty
};

// The carried lists in the order they are mapped: the router system's, then the devices'
// and panels', the master-control switcher's, then the sets the panels and the
// master-control systems name.
std::vector<ListStep> RouterListSteps();
std::vector<ListStep> DeviceListSteps();
std::vector<ListStep> MasterControlListSteps();
std::vector<ListStep> CarriedListSteps();
// The lists of the sets the mapped panels name (after the panels' list).
std::vector<ListStep> PanelSetSteps(MappingContext& ctx);

// The tables the control processor's configuration does not carry, each with the name the
// "not carried" message gives it.
std::vector<std::pair<int32_t, std::string>> UncarriedTables();

// The compile's local time in the 24-character form "Wed Dec 17 12:00:00 2025".
std::string CompileDate();

}  // namespace orin::setcompiler
