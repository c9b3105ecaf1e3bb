// The inputs and outputs of each switcher: one set-file table per switcher, named after it,
// with one column per level of the switcher.
#include <cstdio>
#include <set>
#include <vector>

#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/router/RouterDescriptions.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::router {

using namespace orin::model;
using orin::classic::LegacyTables;
using orin::classic::Record;

namespace {

class SwitcherListTranslator final : public ITranslator {
 public:
  explicit SwitcherListTranslator(bool outputs) : outputs_(outputs) {}

  std::string ClassName() const override { return outputs_ ? "SwitcherOutputTranslator" : "SwitcherInputTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded([&] { return DoExport(legacy, document, run); }, false);
  }
  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded([&] { return DoImport(document, legacy, run); }, false);
  }

 private:
  std::string Family() const { return outputs_ ? "Switcher Outputs" : "Switcher Inputs"; }
  std::string Kind() const { return outputs_ ? "Output" : "Input"; }
  int32_t TableType() const { return outputs_ ? TABLE_SWITCHEROUTPUT : TABLE_SWITCHERINPUT; }
  orin::classic::TableFamily* FamilyOf(orin::classic::LegacyConfiguration& legacy) const {
    return legacy.tables(outputs_ ? LegacyTables::SwitcherOutputs : LegacyTables::SwitcherInputs);
  }

  bool DoExport(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) {
    auto* family = FamilyOf(legacy);
    auto switchers = document.Table(TABLE_SWITCHER);
    if (!family || !switchers)
      return false;
    const GroupPositions groups(document);
    auto security = CreateEnumerationConverter(document, ENUM_SWITOUT_SECURITYTYPE, false);
    for (const auto& switcher : switchers->Rows()) {
      const std::string name = ToText(switcher->GetValue(SWITCHER_PROP_NAME));
      auto table = document.Table(TableType(), Value(name));
      TraceAssert(table != nullptr, outputs_ ? "oSwitcherOutputTable is Nothing" : "oSwitcherInputTable is Nothing");
      if (!table)
        return false;
      auto* out = family->createTable(name);
      if (!out) {
        run.Message(
            Family() + ": the switcher \"" + name + "\" cannot be written: its name is no set name or is taken.",
            Message_Error);
        return false;
      }
      const auto levels = Levels(*switcher);
      for (const auto& level : levels) {
        const std::string levelName = ToText(level->GetValue(SWITDESC_PROP_LEVEL));
        // Two levels whose names differ only in letter case would share one column.
        if (!out->addExtraField(levelName)) {
          run.Message(Family() + ": the switcher \"" + name + "\" has two levels named \"" + levelName +
                          "\" ignoring letter case; a set file cannot hold both. Rename one of them.",
                      Message_Error);
          return false;
        }
      }
      // Each level's column looked up once for the whole table.
      std::vector<int32_t> columns;
      columns.reserve(levels.size());
      for (const auto& level : levels) columns.push_back(out->fieldColumn(ToText(level->GetValue(SWITDESC_PROP_LEVEL))));
      for (const auto& row : table->Rows()) {
        Record record = out->createRecord(0);
        record.setField("Name", ToLegacy(row->GetValue(SWITINP_PROP_NAME)));
        if (outputs_) {
          if (RowPtr board = RowOf(*row, SWITOUT_PROP_BOARD))
            record.setField("Security board", ToLegacy(board->GetValue(NETDESC_PROP_NAME)));
          bool error = false;
          if (security)
            record.setField("Board type", ToLegacy(security->Export(row->GetValue(SWITOUT_PROP_SECURITYTYPE), error)));
          record.setField("Password level", ToLegacy(Value(ToText(row->GetValue(SWITOUT_PROP_PASSWORD)))));
        }
        for (size_t l = 0; l < levels.size(); ++l) {
          const Value entry = row->GetValue(levels[l]->Id());
          if (entry.IsRow()) {
            const int32_t position = groups.PositionOf(entry.Row());
            char text[16] = "";
            if (position >= 0)
              std::snprintf(text, sizeof text, "%03dG", position);
            record.setFieldAt(columns[l], std::string(text));
          } else {
            record.setFieldAt(columns[l], ToLegacy(entry));
          }
        }
        if (run.Checkpoint())
          return true;
      }
      if (run.Checkpoint())
        return true;
    }
    return true;
  }

  // Whether a level cell's number fits the entry (16 bits): a set file's cell is checked before
  // it reaches the row, which refuses a number that does not fit as a program error.
  bool FitsLevel(const std::string& text) const {
    try {
      if (outputs_)
        (void)ParseOutputLevelText(text);
      else
        (void)ParseInputLevelText(text);
      return true;
    } catch (const ConversionError&) {
      return false;
    }
  }

  // A cell ending in "G": the group at that position when it ends on this level.
  RowPtr PathRowFromIndex(TranslationRun& run, const GroupPositions& groups, const std::string& text,
                          const RowPtr& level, const std::string& switcher, int32_t rowNumber) const {
    const std::string levelName = ToText(level->GetValue(SWITDESC_PROP_LEVEL));
    int16_t index = 0;
    try {
      index = ToInteger(Value(text.substr(0, text.size() - 1)));
    } catch (const ConversionError&) {
      run.Message(switcher + " Switcher Input table: (Row " + std::to_string(rowNumber) + ", Level \"" + levelName +
                      "\") The tie-line group \"" + text + "\" is not a group number. Entry has been cleared.",
                  Message_Warning);
      return nullptr;
    }
    RowPtr group = groups.At(index);
    if (!group)
      return nullptr;
    if (RowOf(*group, PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL) == level)
      return group;
    run.Message(ToText(level->GetValue(SWITDESC_PROP_SWITCHER)) + " Switcher Input table: (Row " +
                    std::to_string(rowNumber) + ", Level \"" + levelName + "\") The \"" +
                    ToText(group->GetValue(PATHFINDINGSEQ_PROP_GROUPNAME)) +
                    "\" Path Finding group cannot be used for this level. Entry has been cleared.",
                Message_Error);
    return nullptr;
  }

  bool DoImport(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) {
    auto* family = FamilyOf(legacy);
    auto switchers = document.Table(TABLE_SWITCHER);
    if (!family || !switchers)
      return false;
    const GroupPositions groups(document);
    auto security = CreateEnumerationConverter(document, ENUM_SWITOUT_SECURITYTYPE, false);
    RowLookup boards;
    if (auto table = document.Table(TABLE_NETWORKDESCRIPTION))
      boards.Populate(*table, NETDESC_PROP_NAME);

    std::set<std::string> read;  // the set files read, in upper case
    for (const auto& switcher : switchers->Rows()) {
      const std::string name = ToText(switcher->GetValue(SWITCHER_PROP_NAME));
      auto table = document.Table(TableType(), Value(name));
      TraceAssert(table != nullptr, outputs_ ? "oSwitcherOutputTable is Nothing" : "oSwitcherInputTable is Nothing");
      if (!table)
        return false;
      auto* source = family->table(name);
      if (!source)
        continue;
      read.insert(orin::classic::txt::upper(source->name()));
      const auto levels = Levels(*switcher);
      // Each level's column looked up once for the whole table (-1: the file has none).
      std::vector<int32_t> columns;
      columns.reserve(levels.size());
      for (const auto& level : levels)
        columns.push_back(source->fieldColumn(ToText(level->GetValue(SWITDESC_PROP_LEVEL))));
      std::set<std::string> names;  // exact; forgotten at each switcher
      int32_t rowNumber = 0;
      for (const auto& record : source->records()) {
        const std::string rowName = FieldText(record, "Name");
        if (!names.insert(rowName).second) {
          run.Message("The Switcher " + Kind() + " Name \"" + rowName + "\" on Switcher \"" + name +
                          "\" already exists. This duplicate record will be ignored",
                      Message_Warning);
        } else {
          RowPtr row = table->CreateRow();
          row->SetValue(SWITINP_PROP_NAME, Value(rowName));
          if (outputs_) {
            if (RowPtr board = boards.Lookup(FieldText(record, "Security board")))
              row->SetValue(SWITOUT_PROP_BOARD, Value(board));
            bool error = false;
            if (security)
              row->SetValue(SWITOUT_PROP_SECURITYTYPE, security->Import(FromLegacy(record.field("Board type")), error));
            row->SetValue(SWITOUT_PROP_PASSWORD, Value(FieldText(record, "Password level")));
          }
          table->AddRow(row, EVENTSOURCE_TRANSLATOR);
          ++rowNumber;
          for (size_t l = 0; l < levels.size(); ++l) {
            const RowPtr& level = levels[l];
            const std::string text = record.fieldAt(columns[l]).toText();
            if (!outputs_ && !text.empty() && text.back() == 'G') {
              if (RowPtr group = PathRowFromIndex(run, groups, text, level, name, rowNumber))
                row->SetValue(level->Id(), Value(group));
            } else if (FitsLevel(text)) {
              row->SetValue(level->Id(), Value(text));
            } else {
              run.Message(name + " Switcher " + Kind() + " table: (Row " + std::to_string(rowNumber) + ", Level \"" +
                              ToText(level->GetValue(SWITDESC_PROP_LEVEL)) + "\") The entry \"" + text +
                              "\" is out of range (-32768 to 32767). Entry has been cleared.",
                          Message_Warning);
            }
          }
          row->Update(EVENTSOURCE_TRANSLATOR);
        }
        if (run.Checkpoint())
          return true;
      }
      if (run.Checkpoint())
        return true;
    }
    // A set file that names no switcher is never read; the user hears of it before the next
    // save leaves it out.
    for (const auto& member : family->members())
      if (!read.contains(orin::classic::txt::upper(member->name())))
        run.Message(Family() + ": the set \"" + member->name() +
                        "\" names no switcher of the Switcher Description table; it was not read.",
                    Message_Warning);
    return true;
  }

  bool outputs_;
};

}  // namespace

bool IsSwitcherListType(int32_t type) {
  return type == TRANSLATOR_SWITCHERINPUTS || type == TRANSLATOR_SWITCHEROUTPUTS;
}

std::unique_ptr<ITranslator> CreateSwitcherListTranslator(int32_t type) {
  if (!IsSwitcherListType(type))
    return nullptr;
  return std::make_unique<SwitcherListTranslator>(type == TRANSLATOR_SWITCHEROUTPUTS);
}

}  // namespace orin::translator::router
