// The control-panel devices: a first pass adds one row per record, a second resolves the
// set fields once every device exists (an input or output field may name another device).
#include <utility>
#include <vector>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/panels/PanelDescriptions.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::panels {

using namespace orin::model;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

std::string NameOf(const Value& v) {
  if (v.IsRow() && v.Row())
    return ToText(v.Row()->GetValue(0));
  if (v.IsTable() && v.Table())
    return ToText(v.Table()->GetValue(0));
  return {};
}

bool IsSet(const Value& v) {
  return (v.IsRow() && v.Row()) || (v.IsTable() && v.Table());
}

// A number field as the row's text: empty for an empty field.
std::string NumberText(const Record& record, std::string_view field) {
  const auto v = record.field(field);
  return v.isEmpty() ? std::string() : v.toText();
}

class KPDDevicesTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "KPDDevicesTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* out = legacy.table(LegacyTable::KPDDevice);
          auto devices = document.Table(TABLE_KPDDEVICES);
          auto types = CreateEnumerationConverter(document, ENUM_KPDDEVICES_PANELTYPES, false);
          if (!out || !devices || !types)
            return false;
          for (const auto& row : devices->Rows()) {
            Record record = out->createRecord(0);
            bool error = false;
            record.setField("Device Name", ToLegacy(row->GetValue(KPDDEVICES_PROP_NAME)));
            record.setField("Device Type", ToLegacy(types->Export(row->GetValue(KPDDEVICES_PROP_PANELTYPE), error)));
            record.setField("Exp", ToBoolean(row->GetValue(KPDDEVICES_PROP_EXPANSION)));
            const std::string password = ToText(row->GetValue(KPDDEVICES_PROP_PASSWORD));
            if (!password.empty())
              record.setField("Password", password);
            record.setField("Board", NameOf(row->GetValue(KPDDEVICES_PROP_BOARD)));
            const std::string port = ToText(row->GetValue(KPDDEVICES_PROP_PORT));
            if (!port.empty())
              record.setField("Port", port);
            record.setField("Address", AddressForExport(row));
            WriteFirst(record, "Input set", *row,
                       {KPDDEVICES_PROP_INPUTSET, KPDDEVICES_PROP_INPUTSET6120L, KPDDEVICES_PROP_INPUTSET6350,
                        KPDDEVICES_PROP_INPUTKPDDEVICE});
            WriteFirst(record, "Output set", *row,
                       {KPDDEVICES_PROP_OUTPUTSET, KPDDEVICES_PROP_OUTPUTSET6120L, KPDDEVICES_PROP_OUTPUTSET6120D,
                        KPDDEVICES_PROP_OUTPUTSET6350, KPDDEVICES_PROP_LOGICALOUTPUT, KPDDEVICES_PROP_OUTPUTKPDDEVICE});
            WriteFirst(record, "Level set", *row, {KPDDEVICES_PROP_LEVELSET});
            WriteFirst(record, "Sequence set", *row, {KPDDEVICES_PROP_SEQUENCESET});
            WriteFirst(record, "Override set", *row, {KPDDEVICES_PROP_OVERRIDESET});
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* source = legacy.table(LegacyTable::KPDDevice);
          auto devices = document.Table(TABLE_KPDDEVICES);
          auto types = CreateEnumerationConverter(document, ENUM_KPDDEVICES_PANELTYPES, false);
          auto boardTable = document.Table(TABLE_NETWORKDESCRIPTION);
          if (!source || !devices || !types || !boardTable)
            return false;
          const RowConverter boards(NETDESC_PROP_NAME, false, *boardTable, NETDESC_CRIT_NOT_AA_CP_DA);
          std::vector<std::pair<Record, RowPtr>> added;
          for (const auto& record : source->records()) {
            const std::string name = record.field("Device Name").toText();
            const std::string typeText = record.field("Device Type").toText();
            if (!types->CanBeImported(Value(typeText))) {
              run.Message("KPD Devices: The device \"" + name + "\" has an unrecognized type \"" + typeText + "\".",
                          Message_Error);
            } else {
              bool error = false;
              const Value type = types->Import(Value(typeText), error);
              if (CLong(type) != KPDDEVICES_TYPE_CPVANTOR) {
                RowPtr row = devices->CreateRow();
                run.Store(row, KPDDEVICES_PROP_NAME, Value(name));
                run.Store(row, KPDDEVICES_PROP_PANELTYPE, type);
                const auto expansion = record.field("Exp");
                run.Store(row, KPDDEVICES_PROP_EXPANSION, Value(expansion.isBool() && expansion.asBool()));
                run.Store(row, KPDDEVICES_PROP_PASSWORD, Value(NumberText(record, "Password")));
                const std::string boardName = record.field("Board").toText();
                bool missing = false;
                const Value board = boards.Import(Value(boardName), missing);
                if (missing && !boardName.empty())
                  run.Message("KPD Devices: The board \"" + boardName +
                                  "\" was not found in the Network Description "
                                  "Table.",
                              Message_Warning);
                else
                  run.Store(row, KPDDEVICES_PROP_BOARD, board);
                run.Store(row, KPDDEVICES_PROP_PORT, Value(NumberText(record, "Port")));
                AddressFromImport(row, record.field("Address").toText());
                devices->AddRow(row, EVENTSOURCE_TRANSLATOR);
                added.emplace_back(record, row);
              }
            }
            if (run.Checkpoint())
              return true;
          }
          ResolveSets(document, run, added);
          return true;
        },
        false);
  }

 private:
  static void WriteFirst(Record& record, const char* field, const IRow& row,
                         std::initializer_list<int32_t> properties) {
    for (int32_t property : properties) {
      const Value v = row.GetValue(property);
      if (IsSet(v)) {
        record.setField(field, NameOf(v));
        return;
      }
    }
  }

  static TableLookup Sets(Document& document, std::initializer_list<TableTypes> kinds) {
    TableLookup lookup;
    for (auto kind : kinds)
      lookup.Populate(document.TableNames(kind).value_or(std::vector<std::string>{}), kind, document);
    return lookup;
  }

  // The second pass: every set field, once all devices are in.
  static void ResolveSets(Document& document, TranslationRun& run,
                          const std::vector<std::pair<Record, RowPtr>>& added) {
    const TableLookup inputs = Sets(document, {TABLE_INPUTSET, TABLE_INPUTSET6120L, TABLE_INPUTSET6350});
    const TableLookup outputs =
        Sets(document, {TABLE_OUTPUTSET, TABLE_OUTPUTSET6120D, TABLE_OUTPUTSET6120L, TABLE_OUTPUTSET6350});
    const TableLookup levels = Sets(document, {TABLE_LEVELSET});
    const TableLookup overrides = Sets(document, {TABLE_OVERRIDESET});
    const TableLookup sequences = Sets(document, {TABLE_SEQUENCESET});
    RowLookup inputPanels, outputRows;
    auto devices = document.Table(TABLE_KPDDEVICES);
    inputPanels.Populate(*devices, KPDDEVICES_PROP_NAME, KPDDEVICES_CRIT_VALID_IN_OUT);
    if (auto logical = document.Table(TABLE_LOGICALOUTPUT))
      outputRows.Populate(*logical, LOGOUT_PROP_NAME);
    outputRows.Populate(*devices, KPDDEVICES_PROP_NAME, KPDDEVICES_CRIT_VALID_IN_OUT);

    struct Field {
      const char* field;
      const char* words;
      int32_t property;
      const TableLookup* sets;
      const RowLookup* rows;
    };
    const Field fields[] = {
        {"Input set", "input set", KPDDEVICES_PROP_INPUTSETFIELD, &inputs, &inputPanels},
        {"Output set", "output set", KPDDEVICES_PROP_OUTPUTSETFIELD, &outputs, &outputRows},
        {"Level set", "level set", KPDDEVICES_PROP_LEVELSET, &levels, nullptr},
        {"Override set", "override set", KPDDEVICES_PROP_OVERRIDESET, &overrides, nullptr},
        {"Sequence set", "sequence set", KPDDEVICES_PROP_SEQUENCESET, &sequences, nullptr},
    };
    for (const auto& [record, row] : added) {
      if (run.Checkpoint())
        return;
      for (const auto& f : fields) {
        const std::string text = record.field(f.field).toText();
        if (text.empty())
          continue;
        Value found;
        if (TablePtr set = f.sets->Lookup(text))
          found = Value(set);
        else if (RowPtr other = f.rows ? f.rows->Lookup(text) : nullptr)
          found = Value(other);
        // The field guard: a value the row refuses is reported like one not found.
        if (found.IsEmpty() || !run.Store(row, f.property, found))
          run.Message(std::string("KPD Devices: The ") + f.words + " field \"" + text +
                          "\" could not be understood for device \"" + ToText(row->GetValue(KPDDEVICES_PROP_NAME)) +
                          "\".",
                      Message_Warning);
      }
    }
  }
};

}  // namespace

std::unique_ptr<ITranslator> CreatePanelTranslator(int32_t type) {
  if (type == TRANSLATOR_KPDDEVICES)
    return std::make_unique<KPDDevicesTranslator>();
  if (type == TRANSLATOR_MACHINECONTROL)
    return CreateMachineControlTranslator();
  return nullptr;
}

bool IsPanelTranslatorType(int32_t type) {
  return type == TRANSLATOR_KPDDEVICES || type == TRANSLATOR_MACHINECONTROL;
}

}  // namespace orin::translator::panels
