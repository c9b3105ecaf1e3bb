// The protocol and baud rate of every serial port pair of the boards. The rows
// follow the boards, so nothing is inserted or deleted here. Its own rules: only
// the pairs the board's type has can be edited, and choosing a protocol sets the
// pair's baud rate to the protocol's usual one, as an undoable change of its own.
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::editor::views {

using namespace orin::model;

std::string PortPairLabel(const std::string& sPrefix, int16_t nPortPair) {
  return sPrefix + " " + std::to_string(2 * nPortPair - 1) + "/" + std::to_string(2 * nPortPair) + " - (KX " +
         std::to_string(nPortPair) + ")";
}

int32_t DefaultBaudRate(int32_t p) {
  switch (p) {
    case SERPROT_PROTOCOL_U12:
      return SERPROT_BAUDRATE_1200;
    case SERPROT_PROTOCOL_RPX:
      return SERPROT_BAUDRATE_4800;
    case SERPROT_PROTOCOL_ASC:
    case SERPROT_PROTOCOL_PL:
    case SERPROT_PROTOCOL_U96:
    case SERPROT_PROTOCOL_VTK:
    case SERPROT_PROTOCOL_LCH:
    case SERPROT_PROTOCOL_TNP:
      return SERPROT_BAUDRATE_9600;
    case SERPROT_PROTOCOL_SCT:
    case SERPROT_PROTOCOL_PLM:
    case SERPROT_PROTOCOL_VT_:
    case SERPROT_PROTOCOL_NVT:
    case SERPROT_PROTOCOL_MVD:
      return SERPROT_BAUDRATE_19200;
    case SERPROT_PROTOCOL_ECP:
      return SERPROT_BAUDRATE_115200;
    case SERPROT_PROTOCOL_DEC:
      return SERPROT_BAUDRATE_NONE;
    default:
      return p >= 1 && p <= 39 ? SERPROT_BAUDRATE_38400 : SERPROT_BAUDRATE_NONE;
  }
}

namespace {

// Protocol cell of pair n is property n, its baud cell n + 8; both can be edited
// exactly when the board's type has pair n.
void SerialProtocolBeforeEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
  const auto board = ctx.view.Cell(nRow, SERPROT_PROP_BOARD, VALUE_TYPE_OM).Row();
  const int32_t type = board ? static_cast<int32_t>(board->GetValue(NETDESC_PROP_TYPE).Number()) : NETDESC_TYPE_NONE;
  const int32_t pairs = Global::GetNumberOfPortPairs(type);
  const int32_t p = nPropertyId;
  if (p <= pairs)
    bReadOnly = false;
  else if (p <= SERPROT_PORTPAIRS)
    bReadOnly = true;
  else
    bReadOnly = p > pairs + SERPROT_PORTPAIRS;
}

void SerialProtocolAfterEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, Value&, Value&, int16_t&) {
  if (nPropertyId < SERPROT_PROP_PROTOCOL1 || nPropertyId > SERPROT_PROP_PROTOCOL8)
    return;
  const auto protocol = static_cast<int32_t>(ctx.view.Cell(nRow, nPropertyId, VALUE_TYPE_DATA).Number());
  ctx.userEdit.SetCell(nRow, nPropertyId + SERPROT_PORTPAIRS, VALUE_TYPE_DATA, Value(DefaultBaudRate(protocol)));
}

std::optional<std::string> Help(BaseView&, int32_t nPropertyId, int32_t) {
  if (nPropertyId < 1 || nPropertyId > 2 * SERPROT_PORTPAIRS)
    return std::nullopt;
  const bool protocol = nPropertyId <= SERPROT_PORTPAIRS;
  const int32_t n = protocol ? nPropertyId : nPropertyId - SERPROT_PORTPAIRS;
  const std::string ports = std::to_string(2 * n - 1) + " and " + std::to_string(2 * n);
  return protocol ? "The protocol that will be used for ports " + ports +
                        ".  Protocols for non-existent ports cannot be edited."
                  : "The baud rate that will be used for ports " + ports +
                        ".  Baud rates for non-existent ports cannot be edited.";
}

ViewDescription SerialProtocolMake() {
  ViewDescription d;
  d.className = "SerialProtocolView";
  d.tableType = TABLE_SERIALPROTOCOL;
  d.caption.text = "Serial Protocol";
  d.counted = true;
  d.canDeleteRows = false;
  d.canInsertRows = false;
  d.initialRows = 0;
  d.columns.push_back({"Board", SERPROT_PROP_BOARD,
                       FieldSpec::RowList(TableRef::Type(TABLE_NETWORKDESCRIPTION), NETDESC_CRIT_HASSERIALPORTS, true),
                       16, true, true});
  for (int16_t n = 1; n <= SERPROT_PORTPAIRS; ++n)
    d.columns.push_back({PortPairLabel("Protocol ", n), Global::ProtocolProperty(n),
                         FieldSpec::Enumeration(ENUM_SERPROT_PROTOCOL, true), 15, false, true});
  for (int16_t n = 1; n <= SERPROT_PORTPAIRS; ++n)
    d.columns.push_back({PortPairLabel("Baud ", n), Global::BaudRateProperty(n),
                         FieldSpec::Enumeration(ENUM_SERPROT_BAUDRATE, false), 15, false, true});
  d.help = {{SERPROT_PROP_BOARD,
             "The board is automatically filled out by the editor.  It refers to an entry in the Network Description "
             "table."}};
  d.helpOf = Help;
  d.hooks.beforeEdit = SerialProtocolBeforeEdit;
  d.hooks.afterEdit = SerialProtocolAfterEdit;
  return d;
}

}  // namespace

const ViewDescription& SerialProtocolView() {
  static const ViewDescription d = SerialProtocolMake();
  return d;
}

}  // namespace orin::editor::views
