#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {
namespace {

constexpr int32_t kNoPassword = -1;

bool IsChannelNumber(int32_t channel) {
  trace::Assert(channel >= 1 && channel <= kDelegationChannels, "nChannel=" + std::to_string(channel));
  return channel >= 1 && channel <= kDelegationChannels;
}

int32_t FieldOf(int32_t channel) {
  return SYSTEMDELEGATION_PROP_CHANNELFIELD + channel - 1;
}

// A channel field holds a channel row or an unused-channel code. A row must be a
// channel; none empties the field (code UND); anything else must convert to a
// 32-bit number. A refused value leaves the field as it was.
Value ChannelOrCode(const Value& given) {
  if (given.IsObject()) {
    if (given.IsTable())
      throw ConversionError("Type mismatch: a master-control description row is expected");
    Value channel = ChannelOnly(given);
    return channel.Row() ? channel : Value(int32_t{UNUSEDCHANNEL_UND});
  }
  return Value(ToLong(given));
}

Value SequenceSetOnly(const Value& given) {
  if (given.IsEmpty() || (given.IsObject() && !given.Row() && !given.Table()))
    return Value::TableRef();
  if (!given.IsTable() || given.Table()->TableType() != TABLE_SEQUENCESET)
    throw ConversionError("Type mismatch: a sequence set is expected");
  return given;
}

// The password is kept as a number, -1 for none: blanks and texts that are no
// 32-bit number store -1 without complaint. It reads as text, empty for none.
Value PasswordIn(const Value& given) {
  const std::string text = Trimmed(ToText(given));
  if (text.empty())
    return Value(int32_t{kNoPassword});
  try {
    return Value(ToLong(Value(text)));
  } catch (const std::exception&) {
    return Value(int32_t{kNoPassword});
  }
}

Value PasswordOut(const Value& stored) {
  const int32_t password = CLong(stored);
  return Value(password == kNoPassword ? std::string() : std::to_string(password));
}

// A board held with its events: dropped silently when deleted; dropped with an
// announcement of the row when it changes to a type that fails `criterion`.
Column Board(int32_t id, std::string_view name, int32_t criterion) {
  return {id,
          name,
          ColumnKind::Row,
          {},
          BoardOnly,
          {.onChanged = OnReferenceChanged::Recheck, .criterion = criterion, .recheck = RecheckOutcome::ClearAndAnnounce},
          {},
          false,
          {.target = TABLE_NETWORKDESCRIPTION,
           .namingProperty = NETDESC_PROP_NAME,
           .criterion = criterion,
           .blankAllowed = false}};
}

std::vector<Column> Columns() {
  std::vector<Column> columns{
      Board(SYSTEMDELEGATION_PROP_VANTORPANEL, "VantorPanel", NETDESC_CRIT_ISVANTORCP),
      {SYSTEMDELEGATION_PROP_PASSWORD,
       "Password",
       ColumnKind::Long,
       int32_t{kNoPassword},
       nullptr,
       {},
       {.read = PasswordOut, .write = PasswordIn},
       false,
       {.secret = true}},
      Board(SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR, "VantorVideoProcessor", NETDESC_CRIT_ISVIDEOPROCESSOR),
      {SYSTEMDELEGATION_PROP_ADDRESS, "Address", ColumnKind::Text, {}, nullptr, {}, {}, false, {.maxLength = 8}},
      {SYSTEMDELEGATION_PROP_SEQUENCESET,
       "SequenceSet",
       ColumnKind::Table,
       {},
       SequenceSetOnly,
       {.claimsInUse = true},
       {},
       false,
       {.target = TABLE_SEQUENCESET}},
  };
  // The channel buttons: a channel, emptied when it is deleted, or a code.
  static constexpr std::string_view kNames[] = {
      "ChannelField1",  "ChannelField2",  "ChannelField3",  "ChannelField4", "ChannelField5",
      "ChannelField6",  "ChannelField7",  "ChannelField8",  "ChannelField9", "ChannelField10",
      "ChannelField11", "ChannelField12", "ChannelField13", "ChannelField14", "ChannelField15"};
  for (int32_t channel = 1; channel <= kDelegationChannels; ++channel) {
    columns.push_back({FieldOf(channel),
                       kNames[channel - 1],
                       ColumnKind::Variant,
                       int32_t{UNUSEDCHANNEL_UND},
                       ChannelOrCode,
                       {},
                       {.read = [](const Value& stored) { return stored.Row() ? stored : Value(CLong(stored)); }},
                       false,
                       {.enumerationMap = ENUM_UNUSEDCHANNELS,
                        .target = TABLE_MASTERCONTROLDESC,
                        .namingProperty = MASTERCONTROLDESC_PROP_NAME}});
  }
  columns.push_back({SYSTEMDELEGATION_HIDDEN_KPDDEVICELINENUMBER, "KPDDeviceLineNumber", ColumnKind::Integer,
                     int16_t{0}, nullptr, {}, {}, true});
  return columns;
}

// The name (read only), and each channel's row and code as properties of their own.
std::optional<Value> ReadExtra(const DescribedRow& r, int32_t id) {
  if (id == SYSTEMDELEGATION_PROP_NAME)
    return Value(r.Name());
  if (id >= SYSTEMDELEGATION_PROP_CHANNEL && id <= SYSTEMDELEGATION_PROP_END_OF_CHANNEL)
    return Value(DelegatedChannel(r, static_cast<int16_t>(id - SYSTEMDELEGATION_PROP_CHANNEL + 1)));
  if (id >= SYSTEMDELEGATION_PROP_UNUSEDCHANNEL && id <= SYSTEMDELEGATION_PROP_END_OF_UNUSEDCHANNEL)
    return Value(UnusedChannel(r, static_cast<int16_t>(id - SYSTEMDELEGATION_PROP_UNUSEDCHANNEL + 1)));
  return std::nullopt;
}

bool WriteExtra(DescribedRow& r, int32_t id, const Value& value) {
  if (id == SYSTEMDELEGATION_PROP_NAME) {
    trace::Assert(false, "Read-only property");
    return true;
  }
  if (id >= SYSTEMDELEGATION_PROP_CHANNEL && id <= SYSTEMDELEGATION_PROP_END_OF_CHANNEL) {
    Value channel = ChannelOnly(value);
    r.SetCell(FieldOf(id - SYSTEMDELEGATION_PROP_CHANNEL + 1), channel);
    return true;
  }
  if (id >= SYSTEMDELEGATION_PROP_UNUSEDCHANNEL && id <= SYSTEMDELEGATION_PROP_END_OF_UNUSEDCHANNEL) {
    const int32_t code = ToLong(value);
    r.SetCell(FieldOf(id - SYSTEMDELEGATION_PROP_UNUSEDCHANNEL + 1), Value(code));
    return true;
  }
  return false;
}

std::vector<int32_t> ChannelFields() {
  std::vector<int32_t> fields;
  for (int32_t id = SYSTEMDELEGATION_PROP_CHANNELFIELD; id <= SYSTEMDELEGATION_PROP_END_OF_CHANNELFIELD; ++id)
    fields.push_back(id);
  return fields;
}

const DescribedRow* AsDelegation(const IRow& row) {
  auto* r = dynamic_cast<const DescribedRow*>(&row);
  return r && r->Description().type == TABLE_SYSTEMDELEGATION ? r : nullptr;
}

}  // namespace

std::shared_ptr<IRow> DelegatedChannel(const IRow& delegation, int16_t channel) {
  const DescribedRow* r = AsDelegation(delegation);
  if (!IsChannelNumber(channel) || !r)
    return nullptr;
  return r->Cell(FieldOf(channel)).Row();
}

int32_t UnusedChannel(const IRow& delegation, int16_t channel) {
  const DescribedRow* r = AsDelegation(delegation);
  if (!IsChannelNumber(channel) || !r)
    return UNUSEDCHANNEL_UND;
  const Value& field = r->Cell(FieldOf(channel));
  return field.IsObject() ? UNUSEDCHANNEL_UND : CLong(field);
}

int32_t DelegationPassword(const IRow& delegation) {
  const DescribedRow* r = AsDelegation(delegation);
  return r ? r->Integer(SYSTEMDELEGATION_PROP_PASSWORD) : kNoPassword;
}

const TableDescription& SystemDelegationTableDescription() {
  static const TableDescription d{
      .type = TABLE_SYSTEMDELEGATION,
      .tableClass = "SystemDelegationTable",
      .rowClass = "SystemDelegationRow",
      .columns = Columns(),
      // The row has no criteria of its own: every id is met.
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps =
          {
              CreateIllegalValueRule(SYSTEMDELEGATION_PROP_VANTORPANEL, Value(Value::RowRef()),
                                     "The Device field cannot be left blank."),
              CreateUseCountRule(SYSTEMDELEGATION_PROP_VANTORPANEL, CRIT_NONE, 1, "This device is already being used."),
              CreateIllegalValueRule(SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR, Value(Value::RowRef()),
                                     "The video field cannot be left blank."),
              CreateHexNumberRule(SYSTEMDELEGATION_PROP_ADDRESS, CRIT_NONE, 8, 8,
                                  "This field must contain a 8-digit Hex address."),
              CreateNotAllPropValuesRule(ChannelFields(), Value(int32_t{0}),
                                         "At least one of the channel fields must contain a value."),
          },
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, SYSTEMDELEGATION_PROP_VANTORPANEL); }},
      .extra = {.read = ReadExtra, .write = WriteExtra},
  };
  return d;
}

}  // namespace orin::model
