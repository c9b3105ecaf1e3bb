#include "Orin/TableModel/tables/partyline/PartyLineDescriptionTable.h"

#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {
namespace {

constexpr std::string_view kTable = "PartyLineDescriptionTable";
constexpr int32_t kPartyLinePair = 4;  // serial ports 7 and 8

// An LX board carries the party line on its fourth port pair, which must run
// the party-line protocol. A board without a serial protocol row (or whose row
// was deleted) cannot, and gets the same finding.
void ExecuteLXBoardRule(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
  EachRowGuarded(table, kTable, "Sub ExecuteLXBoardRule", [&](const RowPtr& row) {
    auto board = row->GetValue(PARTYLINEDESCRIPTION_PROP_BOARD).Row();
    if (!board || BoardType(*board) != NETDESC_TYPE_LX)
      return;
    auto serial = SerialRow(*board);
    const bool served =
        serial && serial->Id() != 0 &&
        CLong(serial->GetValue(SERPROT_PROP_PROTOCOL1 + kPartyLinePair - 1)) == SERPROT_PROTOCOL_PL;
    if (!served)
      findings.push_back(CreateErrorInfo("Party line protocol must be defined on ports 7 and 8 of the chosen LX board.",
                                         table, row, PARTYLINEDESCRIPTION_PROP_BOARD, ERROR_TYPE_PARTYLINEREQUIRED));
  });
}

// The fixed baud rate: read as 38400 baud; a write is ignored without a message.
ColumnAccess FixedBaudRate() {
  return {.read = [](const Value&) { return Value(int32_t{SERPROT_BAUDRATE_38400}); },
          .write = [](const Value&) { return Value(int32_t{SERPROT_BAUDRATE_38400}); }};
}

}  // namespace

const TableDescription& PartyLineDescriptionTableDescription() {
  static const TableDescription d{
      .type = TABLE_PARTYLINEDESCRIPTION,
      .tableClass = "PartyLineDescriptionTable",
      .rowClass = "PartyLineDescriptionRow",
      .columns =
          {
              // Dropped when the board is deleted, and (with an announcement) when it
              // changes to a type that cannot serve a party line.
              {PARTYLINEDESCRIPTION_PROP_BOARD,
               "Board",
               ColumnKind::Row,
               {},
               BoardOnly,
               {.onDeleted = OnReferenceDeleted::Clear,
                .onChanged = OnReferenceChanged::Recheck,
                .criterion = NETDESC_CRIT_IS_PL_LX,
                .recheck = RecheckOutcome::ClearAndAnnounce},
               {},
               false,
               {.target = TABLE_NETWORKDESCRIPTION,
                .namingProperty = NETDESC_PROP_NAME,
                .criterion = NETDESC_CRIT_IS_PL_LX,
                .blankAllowed = false}},
              {PARTYLINEDESCRIPTION_PROP_PROTOCOLTYPE, "ProtocolType", ColumnKind::Long,
               int32_t{PARTYLINE_PROTO_TYPE_SUPER}, nullptr, {}, {}, false,
               {.enumerationMap = ENUM_PLPROTOCOLTYPES}},
              {PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER, "PollingNumber", ColumnKind::Integer, int16_t{3}},
              {PARTYLINEDESCRIPTION_PROP_BAUDRATE, "BaudRate", ColumnKind::Long, int32_t{SERPROT_BAUDRATE_38400},
               nullptr, {}, FixedBaudRate(), false, {.enumerationMap = ENUM_SERPROT_BAUDRATE, .readOnly = true}},
          },
      .steps = {CreateIllegalValueRule(PARTYLINEDESCRIPTION_PROP_BOARD, Value(Value::RowRef()),
                                       "A board must be chosen."),
                {"ExecuteLXBoardRule", ExecuteLXBoardRule}},
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, PARTYLINEDESCRIPTION_PROP_BOARD); }},
      .extra = ReadOnlyName(PARTYLINEDESCRIPTION_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
