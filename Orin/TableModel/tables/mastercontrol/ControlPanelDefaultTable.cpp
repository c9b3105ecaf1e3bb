#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {
namespace {

int32_t ButtonProperty(int32_t button) {
  return CONTROLPANELDEFAULT_PROP_MACHINECONTROL + button - 1;
}

std::vector<Column> ControlPanelDefaultColumns() {
  std::vector<Column> columns{
      // Both references are dropped silently when their row is deleted.
      {CONTROLPANELDEFAULT_PROP_VANTORPANEL,
       "VantorPanel",
       ColumnKind::Row,
       {},
       BoardOnly,
       {},
       {},
       false,
       {.target = TABLE_NETWORKDESCRIPTION,
        .namingProperty = NETDESC_PROP_NAME,
        .criterion = NETDESC_CRIT_ISVANTORCP,
        .blankAllowed = false}},
      {CONTROLPANELDEFAULT_PROP_CHANNEL,
       "Channel",
       ColumnKind::Row,
       {},
       ChannelOnly,
       {},
       {},
       false,
       {.target = TABLE_MASTERCONTROLDESC, .namingProperty = MASTERCONTROLDESC_PROP_NAME, .blankAllowed = false}},
  };
  static constexpr std::string_view kNames[] = {"MachineControl1", "MachineControl2", "MachineControl3",
                                                 "MachineControl4", "MachineControl5", "MachineControl6",
                                                 "MachineControl7", "MachineControl8"};
  static constexpr int32_t kDefaults[] = {MCFUNCTION_PLAY, MCFUNCTION_STOP, MCFUNCTION_READY, MCFUNCTION_CUE,
                                          MCFUNCTION_MARK, MCFUNCTION_REW,  MCFUNCTION_FF,    MCFUNCTION_NONE};
  for (int32_t button = 1; button <= kMachineControlButtons; ++button) {
    columns.push_back({ButtonProperty(button), kNames[button - 1], ColumnKind::Long, kDefaults[button - 1], nullptr,
                       {}, {}, false, {.enumerationMap = ENUM_CPDEFAULT_MCFUNCTIONS}});
  }
  return columns;
}

// The channels each default row can reach, in the order first met: its default
// channel, then the channels of the first delegation row of its panel.
struct Reach {
  std::vector<RowPtr> channels;
  std::vector<std::vector<RowPtr>> rows;  // per channel, in the order first met

  void Add(const RowPtr& channel, const RowPtr& row) {
    size_t i = 0;
    while (i < channels.size() && channels[i] != channel) ++i;
    if (i == channels.size()) {
      channels.push_back(channel);
      rows.emplace_back();
    }
    for (const auto& known : rows[i]) {
      if (known == row)
        return;
    }
    rows[i].push_back(row);
  }
};

RowPtr FirstDelegationOf(const TablePtr& delegations, const RowPtr& panel) {
  for (const auto& delegation : delegations->Rows()) {
    if (delegation->GetValue(SYSTEMDELEGATION_PROP_VANTORPANEL).Row() == panel)
      return delegation;
  }
  return nullptr;
}

// On all the panels that can reach one channel, a button holds one function
// (buttons without a function aside). Every row of a conflict is reported, by
// channel, then button, then row.
void ExecuteConflictingButtonsRule(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
  Reach reach;
  for (const auto& row : table->Rows()) {
    if (auto channel = row->GetValue(CONTROLPANELDEFAULT_PROP_CHANNEL).Row())
      reach.Add(channel, row);
    auto panel = row->GetValue(CONTROLPANELDEFAULT_PROP_VANTORPANEL).Row();
    if (!panel)
      continue;
    auto doc = table->GetDocument();
    if (!doc)
      throw std::runtime_error("Object variable not set");
    auto delegations = doc->Table(TABLE_SYSTEMDELEGATION);
    if (!delegations)
      throw std::runtime_error("Object variable not set");
    if (auto delegation = FirstDelegationOf(delegations, panel)) {
      for (int16_t n = 1; n <= kDelegationChannels; ++n) {
        if (auto channel = DelegatedChannel(*delegation, n))
          reach.Add(channel, row);
      }
    }
  }
  for (size_t c = 0; c < reach.channels.size(); ++c) {
    const auto& rows = reach.rows[c];
    for (int16_t button = 1; button <= kMachineControlButtons; ++button) {
      const int32_t property = ButtonProperty(button);
      int32_t first = MCFUNCTION_NONE;
      bool conflict = false;
      for (const auto& row : rows) {
        const int32_t function = CLong(row->GetValue(property));
        if (function == MCFUNCTION_NONE)
          continue;
        if (first == MCFUNCTION_NONE) {
          first = function;
        } else if (function != first) {
          conflict = true;
          break;
        }
      }
      if (!conflict)
        continue;
      const std::string text =
          "This button assignment conflicts with another one that can also be used to control the " +
          reach.channels[c]->Name() + " channel.";
      for (const auto& row : rows) {
        if (CLong(row->GetValue(property)) != MCFUNCTION_NONE)
          findings.push_back(CreateErrorInfo(text, table, row, property, ERROR_TYPE_BUTTONCONFLICT));
      }
    }
  }
}

}  // namespace

int32_t MachineControl(const IRow& defaults, int16_t button) {
  const bool known = button >= 1 && button <= kMachineControlButtons;
  trace::Assert(known, "nFunction=" + std::to_string(button));
  return known ? CLong(defaults.GetValue(ButtonProperty(button))) : int32_t{MCFUNCTION_NONE};
}

const TableDescription& ControlPanelDefaultTableDescription() {
  static const TableDescription d{
      .type = TABLE_CONTROLPANELDEFAULT,
      .tableClass = "ControlPanelDefaultTable",
      .rowClass = "ControlPanelDefaultRow",
      .columns = ControlPanelDefaultColumns(),
      // The row has no criteria of its own: every id is met.
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps =
          {
              CreateIllegalValueRule(CONTROLPANELDEFAULT_PROP_VANTORPANEL, Value(Value::RowRef()),
                                     "The Vantor CP field cannot be left blank."),
              CreateUseCountRule(CONTROLPANELDEFAULT_PROP_VANTORPANEL, CRIT_NONE, 1,
                                 "This Vantor CP device is already being used.", {.caseSensitive = true}),
              CreateIllegalValueRule(CONTROLPANELDEFAULT_PROP_CHANNEL, Value(Value::RowRef()),
                                     "The Channel field cannot be left blank."),
              CreateUseCountRule(CONTROLPANELDEFAULT_PROP_CHANNEL, CRIT_NONE, 1, "This Channel is already being used.",
                                 {.caseSensitive = true}),
              {"ExecuteConflictingButtonsRule", ExecuteConflictingButtonsRule},
          },
      .hooks = {.name =
                    [](const DescribedRow& r) { return NameOfReferenced(r, CONTROLPANELDEFAULT_PROP_VANTORPANEL); }},
      .extra = ReadOnlyName(CONTROLPANELDEFAULT_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
