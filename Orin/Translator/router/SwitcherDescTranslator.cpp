// The switchers and their levels, and the tables whose rows each name one level.
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineTables.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/pathfinding/YLineTable.h"
#include "Orin/TableModel/tables/status/StatusTables.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/router/RouterDescriptions.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::router {

using namespace orin::model;
using describe::Description;
using describe::FieldSpec;
using describe::WarningText;
using describe::WarnWhen;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

// The driver, whose warning names the level's row.
class DriverField final : public describe::CodeField {
 public:
  explicit DriverField(const Document& document)
      : drivers_(CreateEnumerationConverter(document, ENUM_SWITDESC_DRIVER, true)) {}

  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const std::string code = FieldText(record, "Driver");
    bool error = false;
    const Value value = drivers_->Import(Value(code), error);
    if (error && !code.empty())
      run.Message("Switcher Description: The Driver type (" + code + ") for \"" + row->Name() +
                      "\" is not in the list of valid drivers. This field will be set to it's default value.",
                  Message_Warning);
    run.Store(row, SWITDESC_PROP_DRIVER, value);
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    bool error = false;
    record.setField("Driver", ToLegacy(drivers_->Export(row->GetValue(SWITDESC_PROP_DRIVER), error)));
  }

 private:
  std::shared_ptr<const PairedValueConverter> drivers_;
};

// Written only when the level follows another; read by the second pass.
class FollowField final : public describe::CodeField {
 public:
  void Import(TranslationRun&, const Record&, const RowPtr&) override {}
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const RowPtr follow = RowOf(*row, SWITDESC_PROP_FOLLOWLEVEL);
    if (!follow)
      return;
    record.setField("Follow switcher", ToLegacy(follow->GetValue(SWITDESC_PROP_SWITCHER)));
    record.setField("Follow name", ToLegacy(follow->GetValue(SWITDESC_PROP_LEVEL)));
  }
};

class SwitcherDescHooks final : public describe::Hooks {
 public:
  // The board warning comes once the row is filled.
  void AfterRecord(TranslationRun& run, const Record& record, const RowPtr& row) override {
    if (!RowOf(*row, SWITDESC_PROP_BOARD) && !FieldText(record, "M Board").empty())
      run.Message("Switcher Description: The Board field for switcher \"" +
                      ToText(row->GetValue(SWITDESC_PROP_SWITCHER)) +
                      "\" is not a valid Board type. This data will be ignored.",
                  Message_Warning);
  }
  // The follow levels, through the levels as the first pass left them.
  bool AfterImport(TranslationRun& run, const Imported& imported) override {
    const LevelLookup levels(run.Document());
    for (const auto& [record, row] : imported) {
      if (RowPtr follow = levels.Find(FieldText(record, "Follow switcher"), FieldText(record, "Follow name"))) {
        run.Store(row, SWITDESC_PROP_FOLLOWLEVEL, Value(follow));
        row->Update(EVENTSOURCE_TRANSLATOR);
      }
    }
    return true;
  }
};

template <class T>
std::function<std::shared_ptr<describe::CodeField>(const Document&)> SwitcherDescMake() {
  return [](const Document& document) -> std::shared_ptr<describe::CodeField> {
    if constexpr (std::is_constructible_v<T, const Document&>)
      return std::make_shared<T>(document);
    else
      return std::make_shared<T>();
  };
}

// The tie-line group of a line, by its position in the groups' table.
class GroupField final : public describe::CodeField {
 public:
  explicit GroupField(const Document& document) : groups_(document) {}
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    if (RowPtr group = groups_.At(record.field("Group").toNumber().value_or(0)))
      run.Store(row, PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP, Value(group));
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const int32_t position = groups_.PositionOf(RowOf(*row, PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP));
    if (position >= 0)
      record.setField("Group", position);
  }

 private:
  GroupPositions groups_;
};

// The group names stand in their own table, one record per group in the same order.
class PathFindingHooks final : public describe::Hooks {
 public:
  bool AfterImport(TranslationRun& run, const Imported& imported) override {
    auto* names = run.Legacy().table(LegacyTable::PathFindingName);
    const auto records = names ? names->records() : std::vector<Record>{};
    if (records.empty()) {
      for (const auto& [record, row] : imported) Name(row, AutoGroupName());
      return true;
    }
    for (size_t i = 0; i < records.size() && i < imported.size(); ++i) {
      // A name of blanks only is no name.
      std::string name = FieldText(records[i], "Name");
      const bool blank = name.find_first_not_of(' ') == std::string::npos;
      Name(imported[i].second, blank ? AutoGroupName() : name);
    }
    return true;
  }
  void AfterExportRow(TranslationRun& run, Record&, const RowPtr& row) override {
    if (auto* names = run.Legacy().table(LegacyTable::PathFindingName))
      names->createRecord(0).setField("Name", ToLegacy(row->GetValue(PATHFINDINGSEQ_PROP_GROUPNAME)));
  }

 private:
  static void Name(const RowPtr& row, const std::string& name) {
    row->SetValue(PATHFINDINGSEQ_PROP_GROUPNAME, Value(name));
    row->Update(EVENTSOURCE_TRANSLATOR);
  }
  std::string AutoGroupName() { return "Group_" + std::to_string(++counter_); }

  int16_t counter_ = 0;
};

}  // namespace

const Description& SwitcherDescTranslator() {
  static const Description d{
      .type = TRANSLATOR_SWITCHERDESCRIPTION,
      .className = "SwitcherDescTranslator",
      .legacy = LegacyTable::SwitcherDescription,
      .table = TABLE_SWITCHERDESCRIPTION,
      .fields =
          {
              {.field = "Switcher", .column = SWITDESC_PROP_SWITCHER, .converter = describe::Plain()},
              {.field = "Name", .column = SWITDESC_PROP_LEVEL, .converter = describe::Plain()},
              {.field = "Vertical interval", .column = SWITDESC_PROP_VERTICALINTERVAL, .converter = describe::Plain()},
              {.field = "Reverse switching", .column = SWITDESC_PROP_REVERSESWITCHING, .converter = describe::Plain()},
              {.field = "Machine control", .column = SWITDESC_PROP_MACHINECONTROL, .converter = describe::Plain()},
              {.field = "M Board",
               .column = SWITDESC_PROP_BOARD,
               .converter = describe::RowBy(TABLE_NETWORKDESCRIPTION, NETDESC_PROP_NAME,
                                            NETDESC_CRIT_CAN_CONTROL_ROUTER, true, "NETDESC_CRIT_CAN_CONTROL_ROUTER"),
               .warn = WarnWhen::Never},
              {.field = "Inputs", .column = SWITDESC_PROP_INPUTS, .converter = ZeroWhenBlank()},
              {.field = "Outputs", .column = SWITDESC_PROP_OUTPUTS, .converter = ZeroWhenBlank()},
              {.field = "Physical level", .column = SWITDESC_PROP_PHYSICALLEVEL, .converter = ZeroWhenBlank()},
              {.field = "Follow switcher", .column = SWITDESC_PROP_FOLLOWLEVEL, .code = SwitcherDescMake<FollowField>()},
              {.field = "Driver", .column = SWITDESC_PROP_DRIVER, .code = SwitcherDescMake<DriverField>()},
              {.field = "3LI", .column = SWITDESC_PROP_3LI, .converter = describe::Plain()},
              {.field = "3LO", .column = SWITDESC_PROP_3LO, .converter = describe::Plain()},
              {.field = "Option",
               .column = SWITDESC_PROP_OPTION,
               .converter = describe::Enumeration(ENUM_SWITDESC_OPTION),
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Switcher Description: The Option type ",
                                      " is not valid. This field will be set to it's default value."}},
              {.field = "Audio",
               .column = SWITDESC_PROP_AUDIO,
               .converter = describe::Enumeration(ENUM_SWITDESC_AUDIO),
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Switcher Description: The Audio type ",
                                      " is not valid. This field will be set to it's default value."}},
              {.field = "QL700 off time", .column = SWITDESC_PROP_QL700OFFTIME, .converter = describe::Plain()},
          },
      .checkpoints = describe::Checkpoints::Never,
      .hooks = [](const Document&) { return std::make_shared<SwitcherDescHooks>(); },
  };
  return d;
}

const Description& PathFindingTranslator() {
  static const Description d{
      .type = TRANSLATOR_PATHFINDING,
      .className = "PathFindingTranslator",
      .legacy = LegacyTable::PathFinding,
      .table = TABLE_PATHFINDINGSEQ,
      .fields =
          {
              {.field = "Source switcher",
               .column = PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL,
               .importOrder = 3,
               .exportOrder = 0,
               .code = LevelPairField({"Source switcher", "Source level", PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL,
                                       "Sequential Pathfinding: Source Level "})},
              {.field = "Physical output",
               .column = PATHFINDINGSEQ_PROP_PHYSICALOUTPUT,
               .converter = ZeroWhenBlank(),
               .importOrder = 1,
               .exportOrder = 1},
              {.field = "Destination switcher",
               .column = PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL,
               .importOrder = 4,
               .exportOrder = 2,
               .code = LevelPairField({"Destination switcher", "Destination level",
                                       PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL,
                                       "Sequential Pathfinding: Destination Level "})},
              {.field = "Physical input",
               .column = PATHFINDINGSEQ_PROP_PHYSICALINPUT,
               .converter = ZeroWhenBlank(),
               .importOrder = 0,
               .exportOrder = 3},
              {.field = "Count",
               .column = PATHFINDINGSEQ_PROP_COUNT,
               .converter = ZeroWhenBlank(),
               .importOrder = 2,
               .exportOrder = 4},
          },
      .checkpoints = describe::Checkpoints::Never,
      .hooks = [](const Document&) { return std::make_shared<PathFindingHooks>(); },
      .companions = {LegacyTable::PathFindingName},
  };
  return d;
}

const Description& PathFindingNonSeqTranslator() {
  static const Description d{
      .type = TRANSLATOR_NONSEQPATHFINDING,
      .className = "PathFindingNonSeqTranslator",
      .legacy = LegacyTable::NonSequentialPathFinding,
      .table = TABLE_PATHFINDINGNONSEQ,
      .fields =
          {
              {.field = "Group", .column = PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP, .code = SwitcherDescMake<GroupField>()},
              {.field = "Line", .column = PATHFINDINGNONSEQ_PROP_LINENUMBER, .converter = ZeroWhenBlank()},
              {.field = "Physical input", .column = PATHFINDINGNONSEQ_PROP_PHYSICALINPUT, .converter = ZeroWhenBlank()},
              {.field = "Physical output",
               .column = PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT,
               .converter = ZeroWhenBlank()},
          },
      .checkpoints = describe::Checkpoints::Never,
  };
  return d;
}

const Description& YLineTranslator() {
  static const Description d{
      .type = TRANSLATOR_YLINES,
      .className = "YLineTranslator",
      .legacy = LegacyTable::YLine,
      .table = TABLE_YLINE,
      .fields =
          {
              {.field = "Switcher",
               .column = YLINE_PROP_SWITCHERANDLEVEL,
               .code = LevelPairField({"Switcher", "Level", YLINE_PROP_SWITCHERANDLEVEL, "Y-Line:  Level "})},
              {.field = "Input",
               .column = YLINE_PROP_SWITCHERINPUT,
               .converter = describe::RowBy(TABLE_LOGICALINPUT, LOGINP_PROP_NAME),
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Y-Line: The Input ", " could not be located in any Switcher Input table."}},
              {.field = "Output",
               .column = YLINE_PROP_SWITCHEROUTPUT,
               .converter = describe::RowBy(TABLE_LOGICALOUTPUT, LOGOUT_PROP_NAME),
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Y-Line: The Output ", " could not be located in any Switcher Output table."}},
          },
      .checkpoints = describe::Checkpoints::Never,
  };
  return d;
}

const Description& PLLevelTranslator() {
  static const Description d{
      .type = TRANSLATOR_PARTYLINELEVELS,
      .className = "PLLevelTranslator",
      .legacy = LegacyTable::PartyLineLevel,
      .table = TABLE_PARTYLINELEVELS,
      .fields =
          {
              {.field = "Switcher",
               .column = PARTYLINELEVEL_PROP_SWITCHERANDLEVEL,
               .code = LevelPairField(
                   {"Switcher", "Level", PARTYLINELEVEL_PROP_SWITCHERANDLEVEL, "Party Line Level:  Level "})},
              {.field = "PLevel",
               .column = PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER,
               .code = NumberWhenSet("PLevel", PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER,
                                     PARTYLINELEVEL_PROP_SWITCHERANDLEVEL)},
          },
      .checkpoints = describe::Checkpoints::Never,
  };
  return d;
}

const Description& StatusLevelTranslator() {
  static const Description d{
      .type = TRANSLATOR_STATUSLEVEL,
      .className = "StatusLevelTranslator",
      .legacy = LegacyTable::StatusLevel,
      .table = TABLE_STATUSLEVEL,
      .fields = {{.field = "Name",
                  .column = STATUSLEVEL_PROP_SWITCHERLEVEL,
                  .code = LevelPairField(
                      {"Name", "Level", STATUSLEVEL_PROP_SWITCHERLEVEL, "Status Level:  Level ", true})}},
      .checkpoints = describe::Checkpoints::Never,
  };
  return d;
}

}  // namespace orin::translator::router
