// The machine-control entries: machines and protocol-dependent devices, which exist only
// through this table, and the entries of the machine-control panels, matched by board,
// port and address.
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/DeviceTypeMaps.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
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

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string NameOf(const RowPtr& row) {
  return row ? ToText(row->GetValue(0)) : std::string();
}

}  // namespace

// The match key of a device: board name, "Port", port, "Addr", and the address's leading
// hexadecimal digits upper-cased without leading zeros ("0" for none). Built from the
// digits themselves, so an address of any length gives its key and nothing overflows;
// two keys are equal exactly when the addresses' numbers are.
std::string BoardPortAddressKey(const RowPtr& board, const std::string& port, const std::string& address) {
  std::string digits;
  for (char c : address) {
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      break;
    if (digits.empty() && c == '0')
      continue;
    digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return Trim(Trim(NameOf(board)) + "Port" + Trim(port) + "Addr" + (digits.empty() ? "0" : digits));
}

// At most `maxLength` characters: surplus leading zeros are dropped; any other longer
// address gives the empty text and the flag.
std::string ShortenAddress(const std::string& address, int16_t maxLength, bool& error) {
  const size_t max = static_cast<size_t>(maxLength);
  if (address.size() <= max)
    return address;
  const size_t surplus = address.size() - max;
  if (address.find_first_not_of('0') >= surplus)
    return address.substr(surplus);
  error = true;
  return {};
}

namespace {

class MachineControlTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "MachineControlTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* out = legacy.table(LegacyTable::MachineControl);
          auto entries = document.Table(TABLE_MACHINECONTROL);
          auto types = CreateEnumerationConverter(document, ENUM_MACHINECONTROL_DEVICETYPES, false);
          auto inOut = CreateEnumerationConverter(document, ENUM_MACHINECONTROL_INOUT, false);
          if (!out || !entries || !types || !inOut)
            return false;
          for (const auto& entry : entries->Rows()) {
            const RowPtr panel = router::RowOf(*entry, MACHINECONTROL_PROP_KPDDEVICE);
            const RowPtr machine = router::RowOf(*entry, MACHINECONTROL_PROP_MACHINE);
            const RowPtr device = router::RowOf(*entry, MACHINECONTROL_PROP_PROTODEPENDDEVICE);
            // A master-control channel's entry is written by the channel's own record.
            if (panel || machine || device) {
              Record record = out->createRecord(0);
              bool error = false;
              record.setField("Group", NameOf(router::RowOf(*entry, MACHINECONTROL_PROP_DELEGATIONGROUP)));
              record.setField("I/O", ToLegacy(inOut->Export(entry->GetValue(MACHINECONTROL_PROP_INOUT), error)));
              std::string associated;
              for (int32_t property : {MACHINECONTROL_PROP_ASSOCLOGICALINPUT, MACHINECONTROL_PROP_ASSOCLOGICALOutput,
                                       MACHINECONTROL_PROP_ASSOCMACHINE, MACHINECONTROL_PROP_ASSOCKPDDEVICE})
                if (RowPtr a = router::RowOf(*entry, property)) {
                  associated = NameOf(a);
                  break;
                }
              record.setField("Associated name", associated);
              record.setField("Preroll", ToLegacy(entry->GetValue(MACHINECONTROL_PROP_PREROLL)));
              record.setField("Device Name", ToLegacy(entry->GetValue(MACHINECONTROL_PROP_MNEMONIC)));
              record.setField("Device Type",
                              ToLegacy(types->Export(entry->GetValue(MACHINECONTROL_PROP_DEVICETYPE), error)));
              const RowPtr holder = panel ? panel : machine ? machine : device;
              const int32_t board = panel ? int32_t{KPDDEVICES_PROP_BOARD} : int32_t{MACHINES_PROP_BOARD};
              const int32_t port = panel ? int32_t{KPDDEVICES_PROP_PORT} : int32_t{MACHINES_PROP_PORT};
              const int32_t address = panel ? int32_t{KPDDEVICES_PROP_ADDRESS} : int32_t{MACHINES_PROP_ADDRESS};
              record.setField("Board", NameOf(router::RowOf(*holder, board)));
              const std::string portText = ToText(holder->GetValue(port));
              if (!portText.empty())
                record.setField("Port", portText);
              record.setField("Address", ToLegacy(holder->GetValue(address)));
            }
            if (run.Checkpoint())
              return true;
          }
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
    auto* source = legacy.table(LegacyTable::MachineControl);
    auto entries = document.Table(TABLE_MACHINECONTROL);
    auto panels = document.Table(TABLE_KPDDEVICES);
    auto types = CreateEnumerationConverter(document, ENUM_MACHINECONTROL_DEVICETYPES, false);
    auto inOut = CreateEnumerationConverter(document, ENUM_MACHINECONTROL_INOUT, false);
    if (!source || !entries || !panels || !types || !inOut)
      return false;
    auto lookup = [&](TableTypes type, int32_t criterion = CRIT_NONE) {
      auto table = document.Table(type);
      return table ? RowConverter(0, true, *table, criterion) : RowConverter(0, true);
    };
    const RowConverter boards = lookup(TABLE_NETWORKDESCRIPTION), groups = lookup(TABLE_DELEGATIONGROUPS),
                       inputs = lookup(TABLE_LOGICALINPUT), outputs = lookup(TABLE_LOGICALOUTPUT);

    // The automatic entries of the panels, in table order, and the panels by key.
    std::vector<std::pair<RowPtr, RowPtr>> automatic;  // panel, entry
    std::unordered_map<const IRow*, size_t> automaticOf;
    for (const auto& entry : entries->Rows())
      if (RowPtr panel = router::RowOf(*entry, MACHINECONTROL_PROP_KPDDEVICE)) {
        automaticOf.emplace(panel.get(), automatic.size());
        automatic.emplace_back(panel, entry);
      }
    std::vector<bool> claimed(automatic.size(), false);
    std::unordered_map<std::string, RowPtr> byKey;
    for (const auto& panel : panels->Rows()) {
      if (!panel->MeetsCriteria(KPDDEVICES_CRIT_ISMACHINECONTROL))
        continue;
      const std::string key = BoardPortAddressKey(router::RowOf(*panel, KPDDEVICES_PROP_BOARD),
                                                  ToText(panel->GetValue(KPDDEVICES_PROP_PORT)),
                                                  ToText(panel->GetValue(KPDDEVICES_PROP_ADDRESS)));
      if (!byKey.emplace(key, panel).second)
        run.Message(
            "KPD Devices: More than one entry have the same board, port and address.  This could cause "
            "problems importing the Machine Control table.",
            Message_Warning);
    }

    std::vector<std::pair<Record, RowPtr>> filled;
    for (const auto& record : source->records()) {
      const std::string name = record.field("Device Name").toText();
      const std::string typeText = record.field("Device Type").toText();
      const std::string boardName = record.field("Board").toText();
      const std::string groupName = record.field("Group").toText();
      bool boardMissing = false, groupMissing = false;
      const RowPtr board = boards.Import(Value(boardName), boardMissing).Row();
      if (boardMissing && !boardName.empty())
        run.Message("Machine Control: The board \"" + boardName + "\" was not found in the Network Description table.",
                    Message_Warning);
      const RowPtr group = groups.Import(Value(groupName), groupMissing).Row();
      if (groupMissing && !groupName.empty())
        run.Message(
            "Machine Control: The delegation group \"" + groupName + "\" was not found in the Delegation Groups table.",
            Message_Warning);
      if (!types->CanBeImported(Value(typeText))) {
        run.Message("Machine Control: Unrecognized device type \"" + typeText + "\" for device named \"" + name + "\".",
                    Message_Error);
        continue;
      }
      bool error = false;
      const int32_t type = CLong(types->Import(Value(typeText), error));
      const std::string io = record.field("I/O").toText();
      const std::string preroll = record.field("Preroll").toText();
      switch (GetTableTypeFromMCType(type)) {
        case TABLE_MACHINE:
        case TABLE_PROTODEPENDDEVICES: {
          const bool isMachine = GetTableTypeFromMCType(type) == TABLE_MACHINE;
          auto table = document.Table(isMachine ? TABLE_MACHINE : TABLE_PROTODEPENDDEVICES);
          // Machines and protocol-dependent devices share their first five property ids.
          static_assert(int32_t{MACHINES_PROP_ADDRESS} == int32_t{PROTODEPENDDEVICES_PROP_ADDRESS});
          RowPtr device = table->CreateRow();
          run.Store(device, MACHINES_PROP_NAME, Value(name));
          run.Store(device, MACHINES_PROP_DEVICETYPE,
                    Value(isMachine ? int32_t{MCTypeToMachineType(type)} : int32_t{MCTypeToProtoDependType(type)}));
          bool tooLong = false;
          run.Store(device, MACHINES_PROP_ADDRESS, Value(ShortenAddress(record.field("Address").toText(), 4, tooLong)));
          if (tooLong)
            run.Message("Machine Control: The address for device \"" + name + "\" is too long and has been ignored.",
                        Message_Warning);
          if (!board || BoardType(*board) == NETDESC_TYPE_NONE)
            run.Message("Machine Control: The board that device \"" + name + "\" is connected to is invalid.",
                        Message_Warning);
          else
            run.Store(device, MACHINES_PROP_BOARD, Value(board));
          run.Store(device, MACHINES_PROP_PORT, Value(record.field("Port").toNumber().value_or(0)));
          table->AddRow(device, EVENTSOURCE_TRANSLATOR);
          RowPtr entry = MachineControlRowOf(device);
          if (!entry)
            break;
          run.Store(entry, MACHINECONTROL_PROP_DELEGATIONGROUP, Value(group));
          if (isMachine) {
            if (io != "In")
              run.Message("Machine Control: The In/Out property for the machine \"" + name +
                              "\" will be changed to "
                              "\"In\".",
                          Message_Warning);
            run.Store(entry, MACHINECONTROL_PROP_PREROLL, Value(preroll));
          } else {
            const bool out = CLong(entry->GetValue(MACHINECONTROL_PROP_INOUT)) == MCINOUT_OUT;
            if (io != (out ? "Out" : "In"))
              run.Message("Machine Control: The In/Out property for the device \"" + name + "\" will be changed to \"" +
                              (out ? "Out" : "In") + "\".",
                          Message_Warning);
            if (!preroll.empty())
              run.Message("Machine Control: The preroll field for the device \"" + name + "\" was ignored.",
                          Message_Warning);
          }
          entry->Update(EVENTSOURCE_TRANSLATOR);
          filled.emplace_back(record, entry);
          break;
        }
        case TABLE_KPDDEVICES: {
          const auto port = record.field("Port");
          const std::string key = BoardPortAddressKey(board, port.isEmpty() ? std::string() : port.toText(),
                                                      record.field("Address").toText());
          auto found = byKey.find(key);
          if (found == byKey.end()) {
            run.Message(
                "Machine Control: There is no device in the KPD Devices table that has the same board, port "
                "and address as \"" +
                    name + "\".",
                Message_Error);
            continue;
          }
          const RowPtr panel = found->second;
          RowPtr entry;
          const auto at = automaticOf.find(panel.get());
          const bool reused = at != automaticOf.end() && !claimed[at->second];
          if (reused) {
            entry = automatic[at->second].second;
          } else {
            entry = entries->CreateRow();
            run.Store(entry, MACHINECONTROL_PROP_KPDDEVICE, Value(panel));
          }
          run.Store(entry, MACHINECONTROL_PROP_MNEMONIC, Value(name));
          run.Store(entry, MACHINECONTROL_PROP_DELEGATIONGROUP, Value(group));
          bool unknown = false;
          run.Store(entry, MACHINECONTROL_PROP_INOUT, inOut->Import(Value(io), unknown));
          if (unknown && !io.empty())
            run.Message("Machine Control: The In/Out field for the device \"" + name + "\" could not be understood.",
                        Message_Warning);
          const int32_t model = CLong(panel->GetValue(KPDDEVICES_PROP_PANELTYPE));
          if (model == KPDDEVICES_TYPE_MI61402 || model == KPDDEVICES_TYPE_MI61404 || model == KPDDEVICES_TYPE_MI61408)
            run.Store(entry, MACHINECONTROL_PROP_PREROLL, Value(preroll.empty() ? std::string("0") : preroll));
          else if (!preroll.empty())
            run.Message("Machine Control: The preroll field for the device \"" + name + "\" was ignored.",
                        Message_Warning);
          if (reused) {
            entry->Update(EVENTSOURCE_TRANSLATOR);
            if (auto described = std::dynamic_pointer_cast<DescribedTable>(entries))
              described->MoveToBottom(entry);
            claimed[at->second] = true;
          } else {
            entries->AddRow(entry, EVENTSOURCE_TRANSLATOR);
          }
          filled.emplace_back(record, entry);
          break;
        }
        default:
          break;  // the master-control type, or none: the channel's own translator reads these
      }
    }
    Associate(document, run, filled, inputs, outputs);
    // The automatic entries that no record matched go to the end, each reported once.
    for (size_t i = 0; i < automatic.size(); ++i) {
      if (claimed[i])
        continue;
      const RowPtr& panel = automatic[i].first;
      run.Message("Machine Control: Expected to find an entry for the " +
                      DeviceLabel(CLong(panel->GetValue(KPDDEVICES_PROP_PANELTYPE))) + " called \"" +
                      ToText(panel->GetValue(KPDDEVICES_PROP_NAME)) + "\".",
                  Message_Warning);
      if (auto described = std::dynamic_pointer_cast<DescribedTable>(entries))
        described->MoveToBottom(automatic[i].second);
    }
    return true;
  }

  static void Associate(Document& document, TranslationRun& run, const std::vector<std::pair<Record, RowPtr>>& filled,
                        const RowConverter& inputs, const RowConverter& outputs) {
    auto machinesTable = document.Table(TABLE_MACHINE);
    auto panelsTable = document.Table(TABLE_KPDDEVICES);
    const RowConverter machines = machinesTable ? RowConverter(0, true, *machinesTable) : RowConverter(0, true);
    const RowConverter panels =
        panelsTable ? RowConverter(0, true, *panelsTable, KPDDEVICES_CRIT_CAN_BE_MACHINECONTROL_ASSOCFIELD)
                    : RowConverter(0, true);
    for (const auto& [record, entry] : filled) {
      const std::string name = record.field("Associated name").toText();
      if (name.empty())
        continue;
      const std::string mnemonic = ToText(entry->GetValue(MACHINECONTROL_PROP_MNEMONIC));
      bool missing = false;
      switch (CLong(entry->GetValue(MACHINECONTROL_PROP_INOUT))) {
        case MCINOUT_IN:
          if (RowPtr row = inputs.Import(Value(name), missing).Row())
            run.Store(entry, MACHINECONTROL_PROP_ASSOCLOGICALINPUT, Value(row));
          else
            run.Message("Machine Control: The input \"" + name + "\" for device \"" + mnemonic +
                            "\" was not found in any Switcher Input table.",
                        Message_Warning);
          break;
        case MCINOUT_OUT:
          if (RowPtr row = outputs.Import(Value(name), missing).Row())
            run.Store(entry, MACHINECONTROL_PROP_ASSOCLOGICALOutput, Value(row));
          else
            run.Message("Machine Control: The output \"" + name + "\" for device \"" + mnemonic +
                            "\" was not found in any Switcher Output table.",
                        Message_Warning);
          break;
        case MCINOUT_DEF:
          if (RowPtr row = machines.Import(Value(name), missing).Row())
            run.Store(entry, MACHINECONTROL_PROP_ASSOCMACHINE, Value(row));
          else if (RowPtr panel = panels.Import(Value(name), missing).Row())
            run.Store(entry, MACHINECONTROL_PROP_ASSOCKPDDEVICE, Value(panel));
          else
            run.Message("Machine Control: The Machine or KPD Device \"" + name + "\" for device \"" + mnemonic +
                            "\" was not found in the Machines table nor in the KPD Devices table.",
                        Message_Warning);
          break;
        default:
          run.Message("Machine Control: The device \"" + name + "\" for device \"" + mnemonic +
                          "\" could not be resolved because the In/Out field is undefined.",
                      Message_Warning);
      }
    }
  }
};

}  // namespace

std::unique_ptr<ITranslator> CreateMachineControlTranslator() {
  return std::make_unique<MachineControlTranslator>();
}

}  // namespace orin::translator::panels
