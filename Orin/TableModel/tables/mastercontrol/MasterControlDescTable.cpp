#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"

namespace orin::model {
namespace {

constexpr std::string_view kModule = "MasterControlDescRow";
// The channel's column in the rows it owns (the control defaults row and the system row).
constexpr int32_t kOwnedRowChannelProperty = 1;

Value DelegationGroupOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_DELEGATIONGROUPS, "a delegation group row");
}

Value TransitionTypeOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_VANTORTRANSTYPEORDER, "a transition type order row");
}

ColumnFacts BoardFacts(int32_t criterion) {
  return {.target = TABLE_NETWORKDESCRIPTION, .namingProperty = NETDESC_PROP_NAME, .criterion = criterion};
}

// An audio processor board: dropped silently when deleted; dropped with an
// announcement of the channel when it changes to a type that is no audio processor.
Column Audio(int32_t id, std::string_view name) {
  return {id,
          name,
          ColumnKind::Row,
          {},
          BoardOnly,
          {.onChanged = OnReferenceChanged::Recheck,
           .criterion = NETDESC_CRIT_ISAUDIOPROCESSOR,
           .recheck = RecheckOutcome::ClearAndAnnounce},
          {},
          false,
          BoardFacts(NETDESC_CRIT_ISAUDIOPROCESSOR)};
}


Column Frames(int32_t id, std::string_view name, int16_t initial) {
  return {id, name, ColumnKind::Integer, initial};
}

// A link to a row the channel owns; the link stays when that row is deleted on
// its own (its Id then reads 0).
Column Owned(int32_t id, std::string_view name) {
  return {id, name, ColumnKind::Row, {}, nullptr, {.onDeleted = OnReferenceDeleted::Keep}, {}, true};
}

// Makes the channel's row in `type`'s table, holding the channel, at the end of
// that table. A Document without that table records it and makes nothing.
void AddOwnedRow(DescribedRow& channel, std::string_view routine, TableTypes type, int32_t link) {
  trace::Guard(kModule, routine, [&] {
    auto doc = channel.GetDocument();
    if (!doc)
      throw std::runtime_error("Object variable not set");
    auto table = doc->Table(type);
    if (!table)
      return;
    auto row = table->CreateRow();
    channel.SetCell(link, Value(row));
    row->SetValue(kOwnedRowChannelProperty, Value(channel.shared_from_this()));
    table->AddRow(row, EVENTSOURCE_TABLEMODEL);
  });
}

// Deletes the owned row unless it is already gone, then forgets it.
void DeleteOwnedRow(DescribedRow& channel, std::string_view routine, int32_t link) {
  trace::Guard(kModule, routine, [&] {
    auto row = channel.RowRef(link);
    channel.SetCell(link, Value::RowRef());
    if (!row || row->Id() == 0)
      return;
    auto table = row->GetTable();
    if (table && table->GetRow(row->Id()) == row)
      table->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
  });
}

}  // namespace

Value ChannelOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_MASTERCONTROLDESC, "a master-control description row");
}

const TableDescription& MasterControlDescTableDescription() {
  static const TableDescription d{
      .type = TABLE_MASTERCONTROLDESC,
      .tableClass = "MasterControlDescTable",
      .rowClass = "MasterControlDescRow",
      .columns =
          {
              {MASTERCONTROLDESC_PROP_NAME, "Name", ColumnKind::Text},
              {MASTERCONTROLDESC_PROP_ADDRESS, "Address", ColumnKind::Text},
              {MASTERCONTROLDESC_PROP_DELEGATIONGROUP,
               "DelegationGroup",
               ColumnKind::Row,
               {},
               DelegationGroupOnly,
               {},
               {},
               false,
               {.target = TABLE_DELEGATIONGROUPS, .namingProperty = DELEGATIONGROUPS_PROP_NAME}},
              // Dropped silently when the board is deleted; its type changes are not followed
              // (the board's own smart edit deletes a channel it made).
              {MASTERCONTROLDESC_PROP_VIDEOPROCESSOR,
               "VideoProcessor",
               ColumnKind::Row,
               {},
               BoardOnly,
               {},
               {},
               false,
               BoardFacts(NETDESC_CRIT_ISVIDEOPROCESSOR)},
              Audio(MASTERCONTROLDESC_PROP_AUDIO12, "Audio12"),
              Audio(MASTERCONTROLDESC_PROP_AUDIO34, "Audio34"),
              Audio(MASTERCONTROLDESC_PROP_AUDIO56, "Audio56"),
              CodedColumn(MASTERCONTROLDESC_PROP_ENDTRANSITION, "EndTransition", ENDTRANS_AUTOCANCEL,
                          ENUM_END_TRANSITION),
              Frames(MASTERCONTROLDESC_PROP_TRANSITIONCUT, "TransitionCut", 0),
              Frames(MASTERCONTROLDESC_PROP_TRANSITIONFAST, "TransitionFast", 10),
              Frames(MASTERCONTROLDESC_PROP_TRANSITIONMED, "TransitionMed", 30),
              Frames(MASTERCONTROLDESC_PROP_TRANSITIONSLOW, "TransitionSlow", 60),
              Frames(MASTERCONTROLDESC_PROP_TRANSITIONSILENT, "TransitionSilent", 0),
              CodedColumn(MASTERCONTROLDESC_PROP_KEY1, "Key1", SHADOWBORDERSTYLE_2LRO, ENUM_SHADOW_BORDER_STYLE),
              CodedColumn(MASTERCONTROLDESC_PROP_KEY2, "Key2", SHADOWBORDERSTYLE_4LRO, ENUM_SHADOW_BORDER_STYLE),
              CodedColumn(MASTERCONTROLDESC_PROP_KEY3, "Key3", SHADOWBORDERSTYLE_6LRO, ENUM_SHADOW_BORDER_STYLE),
              CodedColumn(MASTERCONTROLDESC_PROP_AUDIOCONFIG, "AudioConfig", AUDIOCONFIGURATION_MODE3,
                          ENUM_AUDIO_CONFIGURATION),
              {MASTERCONTROLDESC_PROP_PRESETSELECT, "PresetSelect", ColumnKind::Boolean, false},
              {MASTERCONTROLDESC_PROP_SAMEBKGDTRANS,
               "SameBkgdTrans",
               ColumnKind::Row,
               {},
               TransitionTypeOnly,
               {},
               {},
               false,
               {.target = TABLE_VANTORTRANSTYPEORDER}},
              {MASTERCONTROLDESC_PROP_SAMEBKGDPLAY, "SameBkgdPlay", ColumnKind::Boolean, true},
              {MASTERCONTROLDESC_HIDDEN_MACHINECONTROLLINENUMBER,
               "MachineControlLineNumber",
               ColumnKind::Integer,
               int16_t{0},
               nullptr,
               {},
               {},
               true},
              Owned(MASTERCONTROLDESC_HIDDEN_CONTROLDEFAULTROW, "ControlDefaultRow"),
              Owned(MASTERCONTROLDESC_HIDDEN_SYSTEMROW, "SystemRow"),
          },
      .steps =
          {
              CreateIllegalValueRule(MASTERCONTROLDESC_PROP_NAME, Value(std::string()),
                                     "The Channel Name field cannot be left blank."),
              CreateUseCountRule(MASTERCONTROLDESC_PROP_NAME, CRIT_NONE, 1,
                                 "Their is another channel using the same name."),
              CreateUseCountAcrossPropertiesRule(
                  {ThisTable()},
                  {MASTERCONTROLDESC_PROP_AUDIO12, MASTERCONTROLDESC_PROP_AUDIO34, MASTERCONTROLDESC_PROP_AUDIO56},
                  CRIT_NONE, 1, "This device is already being used.", {.blank = Value(Value::RowRef())}),
              CreateIllegalValueRule(MASTERCONTROLDESC_PROP_KEY1, Value(int32_t{0}),
                                     "The Key 1 field cannot be left blank."),
              CreateIllegalValueRule(MASTERCONTROLDESC_PROP_KEY2, Value(int32_t{0}),
                                     "The Key 2 field cannot be left blank."),
              CreateIllegalValueRule(MASTERCONTROLDESC_PROP_KEY3, Value(int32_t{0}),
                                     "The Key 3 field cannot be left blank."),
              CreateIllegalValueRule(MASTERCONTROLDESC_PROP_AUDIOCONFIG, Value(int32_t{0}),
                                     "The Audio Config field cannot be left blank."),
          },
      .hooks = {.onAdd =
                    [](DescribedRow& channel) {
                      // The control defaults row first, then the system row; both are
                      // announced before the channel itself.
                      AddOwnedRow(channel, "Sub AddControlDefaultRow", TABLE_VANTORCONTROLDEFAULTS,
                                  MASTERCONTROLDESC_HIDDEN_CONTROLDEFAULTROW);
                      AddOwnedRow(channel, "Sub AddSystemRow", TABLE_VANTORSYSTEM, MASTERCONTROLDESC_HIDDEN_SYSTEMROW);
                    },
                .afterDelete =
                    [](DescribedRow& channel) {
                      DeleteOwnedRow(channel, "Sub DeleteSystemRow", MASTERCONTROLDESC_HIDDEN_SYSTEMROW);
                      DeleteOwnedRow(channel, "Sub DeleteControlDefaultRow",
                                     MASTERCONTROLDESC_HIDDEN_CONTROLDEFAULTROW);
                    }},
  };
  return d;
}

std::shared_ptr<IRow> ControlDefaultRowOf(const IRow& channel) {
  auto* row = dynamic_cast<const DescribedRow*>(&channel);
  return row && row->Description().type == TABLE_MASTERCONTROLDESC
             ? row->RowRef(MASTERCONTROLDESC_HIDDEN_CONTROLDEFAULTROW)
             : nullptr;
}

std::shared_ptr<IRow> SystemRowOf(const IRow& channel) {
  auto* row = dynamic_cast<const DescribedRow*>(&channel);
  return row && row->Description().type == TABLE_MASTERCONTROLDESC ? row->RowRef(MASTERCONTROLDESC_HIDDEN_SYSTEMROW)
                                                                    : nullptr;
}

}  // namespace orin::model
