// The system delegation of the master-control panels: a record per panel with its fifteen
// channel positions, and for a panel with a video processor a "CP-VANTR" record in the
// panel-device table, put back at the line it was read from.
#include <unordered_map>
#include <vector>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/mastercontrol/SetHelpers.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

constexpr int32_t kPositions = 15;

std::string SystemDelegationNameOf(const RowPtr& row) {
  return row ? ToText(row->GetValue(0)) : std::string();
}

std::string ChannelFieldName(int32_t position) {
  return "Channel " + std::to_string(position);
}

class SystemDelegationTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "SystemDelegationTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun&) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* out = legacy.table(LegacyTable::VantorSystemDelegation);
          auto* devices = legacy.table(LegacyTable::KPDDevice);
          auto rows = document.Table(TABLE_SYSTEMDELEGATION);
          auto unused = CreateEnumerationConverter(document, ENUM_UNUSEDCHANNELS, false);
          auto types = CreateEnumerationConverter(document, ENUM_KPDDEVICES_PANELTYPES, false);
          if (!out || !devices || !rows || !unused || !types)
            return false;
          std::vector<RowPtr> listed;
          for (const auto& row : rows->Rows()) {
            Record record = out->createRecord(0);
            if (router::RowOf(*row, SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR))
              listed.push_back(row);
            record.setField("CP Name", ToLegacy(row->GetValue(SYSTEMDELEGATION_PROP_NAME)));
            for (int32_t n = 1; n <= kPositions; ++n) {
              const Value v = row->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD + n - 1);
              bool error = false;
              record.setField(ChannelFieldName(n), v.IsRow() ? SystemDelegationNameOf(v.Row()) : ToText(unused->Export(v, error)));
            }
          }
          bool error = false;
          const auto typeText = ToLegacy(types->Export(Value(int32_t{KPDDEVICES_TYPE_CPVANTOR}), error));
          WriteByLine(listed, SYSTEMDELEGATION_HIDDEN_KPDDEVICELINENUMBER, [&](const RowPtr& row, int32_t line) {
            Record record = devices->createRecord(line);
            record.setField("Device Name", ToLegacy(row->GetValue(SYSTEMDELEGATION_PROP_NAME)));
            record.setField("Device Type", typeText);
            record.setField("Board", SystemDelegationNameOf(router::RowOf(*row, SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR)));
            record.setField("Port", int32_t{1});
            record.setField("Address", ToLegacy(row->GetValue(SYSTEMDELEGATION_PROP_ADDRESS)));
            const std::string password = ToText(row->GetValue(SYSTEMDELEGATION_PROP_PASSWORD));
            if (!password.empty())
              record.setField("Password", password);
            const Value set = row->GetValue(SYSTEMDELEGATION_PROP_SEQUENCESET);
            if (set.IsTable() && set.Table())
              record.setField("Sequence set", ToLegacy(set.Table()->GetValue(SEQUENCESET_TPROP_NAME)));
          });
          return true;
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded([&] { return DoImport(document, legacy, run); }, false);
  }

 private:
  bool DoImport(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) {
    auto* source = legacy.table(LegacyTable::VantorSystemDelegation);
    auto* devices = legacy.table(LegacyTable::KPDDevice);
    auto rows = document.Table(TABLE_SYSTEMDELEGATION);
    auto boardTable = document.Table(TABLE_NETWORKDESCRIPTION);
    auto channelTable = document.Table(TABLE_MASTERCONTROLDESC);
    auto unused = CreateEnumerationConverter(document, ENUM_UNUSEDCHANNELS, false);
    auto types = CreateEnumerationConverter(document, ENUM_KPDDEVICES_PANELTYPES, false);
    if (!source || !devices || !rows || !boardTable || !channelTable || !unused || !types)
      return false;
    const RowConverter panels(0, false, *boardTable, NETDESC_CRIT_ISVANTORCP);
    const RowConverter processors(0, true, *boardTable, NETDESC_CRIT_IS_AV_DV_HD);
    const RowConverter channels(0, true, *channelTable);
    TableLookup sequences;
    sequences.Populate(document.TableNames(TABLE_SEQUENCESET).value_or(std::vector<std::string>{}), TABLE_SEQUENCESET,
                       document, CPSEQSET_CRIT_IS_8_CHAR);
    std::unordered_map<std::string, RowPtr> byPanel;
    for (const auto& record : source->records()) {
      const std::string panelName = record.field("CP Name").toText();
      bool missing = false;
      const RowPtr panel = panels.Import(Value(panelName), missing).Row();
      if (!panel) {
        run.Message("System Delegation: The Vantor panel \"" + panelName +
                        "\" could not be found in the Network Description table.",
                    Message_Error);
        continue;
      }
      RowPtr row = rows->CreateRow();
      byPanel[panelName] = row;
      run.Store(row, SYSTEMDELEGATION_PROP_VANTORPANEL, Value(panel));
      for (int32_t n = 1; n <= kPositions; ++n) {
        const std::string text = record.field(ChannelFieldName(n)).toText();
        bool none = false;
        const RowPtr channel = channels.Import(Value(text), none).Row();
        bool error = false;
        run.Store(row, SYSTEMDELEGATION_PROP_CHANNELFIELD + n - 1,
                  channel ? Value(channel) : unused->Import(Value(text), error));
      }
      rows->AddRow(row, EVENTSOURCE_TRANSLATOR);
    }
    int32_t line = 0;
    for (const auto& record : devices->records()) {
      ++line;
      bool error = false;
      if (CLong(types->Import(Value(record.field("Device Type").toText()), error)) != KPDDEVICES_TYPE_CPVANTOR)
        continue;
      const std::string name = record.field("Device Name").toText();
      auto it = byPanel.find(name);
      if (it == byPanel.end()) {
        run.Message("KPD Devices / System Delegation: The Vantor panel \"" + name +
                        "\" appears in the KPD Devices table but not in the System Delegation table.",
                    Message_Error);
        continue;
      }
      const RowPtr row = it->second;
      byPanel.erase(it);
      const auto password = record.field("Password");
      run.Store(row, SYSTEMDELEGATION_PROP_PASSWORD, Value(password.isEmpty() ? std::string() : password.toText()));
      const std::string board = record.field("Board").toText();
      bool missing = false;
      const Value processor = processors.Import(Value(board), missing);
      if (missing && !board.empty())
        run.Message("KPD Devices: The video processor \"" + board + "\" for Vantor control panel \"" + name +
                        "\" could not be found in the Network Description table.",
                    Message_Warning);
      run.Store(row, SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR, processor);
      run.Store(row, SYSTEMDELEGATION_PROP_ADDRESS, Value(record.field("Address").toText()));
      const std::string sequence = record.field("Sequence set").toText();
      TablePtr set = sequences.Lookup(sequence);
      if (!set && !sequence.empty())
        run.Message("KPD Devices: The sequence set \"" + sequence + "\" associated with the Vantor control panel \"" +
                        name + "\" does not exist or is not the correct type.",
                    Message_Warning);
      run.Store(row, SYSTEMDELEGATION_PROP_SEQUENCESET, set ? Value(set) : Value(TablePtr()));
      KeepLine(row, SYSTEMDELEGATION_HIDDEN_KPDDEVICELINENUMBER, line);
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<ITranslator> CreateSystemDelegationTranslator() {
  return std::make_unique<SystemDelegationTranslator>();
}

}  // namespace orin::translator::mastercontrol
