// The master-control system table (the sets each channel uses) and the under-monitor
// display assignments.
#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorUMDTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/Translator/Globals.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/modStartup.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

// Every set kind names itself through property 0.
std::string SetName(const Value& set) {
  const TablePtr table = set.Table();
  return table ? ToText(table->GetValue(0)) : std::string();
}

class VanSystemTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "VanSystemTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun&) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* out = legacy.table(LegacyTable::VantorSystem);
          auto table = document.Table(TABLE_VANTORSYSTEM);
          if (!out || !table)
            return false;
          const RowConverter channels(MASTERCONTROLDESC_PROP_NAME, false);
          for (const auto& row : table->Rows()) {
            Record record = out->createRecord(0);
            bool error = false;
            record.setField("MCS Name",
                            ToLegacy(channels.Export(row->GetValue(VANTORSYSTEM_PROP_MASTERCONTROLROW), error)));
            record.setField("Audio table", "UND");
            record.setField("Video table", "UND");
            const Value machine = row->GetValue(VANTORSYSTEM_PROP_VANMACHINE);
            record.setField("Machine table", machine.Table() ? SetName(machine) : std::string("UND"));
            record.setField("Vantor input set", SetName(row->GetValue(VANTORSYSTEM_PROP_VANINPUT)));
            record.setField("Vantor output set", SetName(row->GetValue(VANTORSYSTEM_PROP_VANOUTPUT)));
            record.setField("Vantor level set", SetName(row->GetValue(VANTORSYSTEM_PROP_VANLEVEL)));
            record.setField("Quick pick set", SetName(row->GetValue(VANTORSYSTEM_PROP_VANQUICK)));
          }
          return true;
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          struct Kind {
            const char* field;
            int32_t property;
            TableTypes type;
            const char* label;
            TableLookup sets;
          };
          Kind kinds[] = {
              {"Vantor input set", VANTORSYSTEM_PROP_VANINPUT, TABLE_VANTORINPUTSET, "Input Set", {}},
              {"Vantor level set", VANTORSYSTEM_PROP_VANLEVEL, TABLE_VANTORLEVELSET, "Level Set", {}},
              {"Vantor output set", VANTORSYSTEM_PROP_VANOUTPUT, TABLE_VANTOROUTPUTSET, "Output Set", {}},
              {"Machine table", VANTORSYSTEM_PROP_VANMACHINE, TABLE_VANMACHCONTROLSET, "Machine Cntl Set", {}},
              {"Quick pick set", VANTORSYSTEM_PROP_VANQUICK, TABLE_QUICKPICKSET, "Quick Pick Set", {}},
          };
          for (auto& kind : kinds)
            kind.sets.Populate(document.TableNames(kind.type).value_or(std::vector<std::string>{}), kind.type,
                               document);
          auto* in = legacy.table(LegacyTable::VantorSystem);
          auto table = document.Table(TABLE_VANTORSYSTEM);
          if (!in || !table)
            return false;
          const auto rows = table->Rows();
          for (const auto& record : in->records()) {
            const std::string channel = record.field("MCS Name").toText();
            RowPtr row;
            for (const auto& candidate : rows) {
              const RowPtr mcs = candidate->GetValue(VANTORSYSTEM_PROP_MASTERCONTROLROW).Row();
              if (mcs && ToText(mcs->GetValue(MASTERCONTROLDESC_PROP_NAME)) == channel) {
                row = candidate;
                break;
              }
            }
            if (!row) {
              run.Message("A matching record for Vantor System \"" + channel +
                              "\" was not found in the Master Control Description table.",
                          Message_Warning);
              continue;
            }
            for (auto& kind : kinds) {
              const std::string text = record.field(kind.field).toText();
              const TablePtr set = kind.sets.Lookup(text);
              run.Store(row, kind.property, Value(set));
              const bool none = kind.type == TABLE_VANMACHCONTROLSET ? text == "UND" : text.empty();
              if (!set && !none)
                run.Message(std::string("Vantor System: The ") + kind.label + " \"" + text +
                                "\" could not be located. This data will be ignored.",
                            Message_Warning);
            }
          }
          return true;
        },
        false);
  }
};

class VantorUMDTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "VantorUMDTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun&) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* out = legacy.table(LegacyTable::VantorUMD);
          auto table = document.Table(TABLE_VANTORUMD);
          if (!out || !table)
            return false;
          const RowConverter devices(KPDDEVICES_PROP_NAME, true);
          for (const auto& row : table->Rows()) {
            Record record = out->createRecord(0);
            bool error = false;
            if (const RowPtr device = row->GetValue(VANTORUMD_PROP_DEVICEFIELD).Row())
              record.setField("Channel", ToLegacy(device->GetValue(0)));
            record.setField("Air", ToLegacy(devices.Export(row->GetValue(VANTORUMD_PROP_ONAIR), error)));
            record.setField("Preset", ToLegacy(devices.Export(row->GetValue(VANTORUMD_PROP_PRESET), error)));
            record.setField("Program", ToLegacy(devices.Export(row->GetValue(VANTORUMD_PROP_PROGRAM), error)));
          }
          return true;
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* in = legacy.table(LegacyTable::VantorUMD);
          auto table = document.Table(TABLE_VANTORUMD);
          auto channelTable = document.Table(TABLE_MASTERCONTROLDESC);
          auto boardTable = document.Table(TABLE_NETWORKDESCRIPTION);
          auto deviceTable = document.Table(TABLE_KPDDEVICES);
          if (!in || !table || !channelTable || !boardTable || !deviceTable)
            return false;
          const RowConverter channels(MASTERCONTROLDESC_PROP_NAME, false, *channelTable);
          const RowConverter devices(KPDDEVICES_PROP_NAME, true, *deviceTable, KPDDEVICES_CRIT_IS_VANTORUMD_NO_SETS);
          const RowConverter boards(NETDESC_PROP_NAME, false, *boardTable);
          for (const auto& record : in->records()) {
            RowPtr row = table->CreateRow();
            const std::string name = record.field("Channel").toText();
            bool error = false;
            Value device = channels.Import(Value(name), error);
            if (!device.Row())
              device = boards.Import(Value(name), error);
            if (device.Row())
              run.Store(row, VANTORUMD_PROP_DEVICEFIELD, device);
            else if (!name.empty())
              run.Message("Vantor UMD: The device \"" + name +
                              "\" could not be located in the Network Description or the Master Control Desc tables.",
                          Message_Warning);
            for (const auto& [field, property] :
                 {std::pair{"Air", VANTORUMD_PROP_ONAIR}, std::pair{"Preset", VANTORUMD_PROP_PRESET},
                  std::pair{"Program", VANTORUMD_PROP_PROGRAM}}) {
              const std::string text = record.field(field).toText();
              const Value found = FindValidImportValue(
                  &devices, "Vantor UMD: The device \"" + text + "\" is not a valid Vantor UMD Device.", run.Listener(),
                  text);
              if (found.Row())
                run.Store(row, property, found);
            }
            table->AddRow(row, EVENTSOURCE_TRANSLATOR);
          }
          return true;
        },
        false);
  }
};

}  // namespace

std::unique_ptr<ITranslator> CreateVanSystemTranslator() {
  return std::make_unique<VanSystemTranslator>();
}

std::unique_ptr<ITranslator> CreateVantorUMDTranslator() {
  return std::make_unique<VantorUMDTranslator>();
}

}  // namespace orin::translator::mastercontrol
