#include "Orin/TableModel/tables/network/SerialProtocolTable.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/SerialPortDefaults.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {
namespace {

constexpr int32_t kBoardName = 0;  // the network description row's name

std::vector<Column> Columns() {
  static constexpr std::array<std::string_view, 8> kProtocols = {"Protocol1", "Protocol2", "Protocol3", "Protocol4",
                                                                 "Protocol5", "Protocol6", "Protocol7", "Protocol8"};
  static constexpr std::array<std::string_view, 8> kBaudRates = {"BaudRate1", "BaudRate2", "BaudRate3", "BaudRate4",
                                                                 "BaudRate5", "BaudRate6", "BaudRate7", "BaudRate8"};
  std::vector<Column> columns = {{SERPROT_PROP_BOARD,
                                  "Board",
                                  ColumnKind::Row,
                                  {},
                                  BoardOnly,
                                  {.onDeleted = OnReferenceDeleted::Clear},
                                  {},
                                  false,
                                  {.target = TABLE_NETWORKDESCRIPTION, .namingProperty = kBoardName}}};
  for (int32_t pair = 1; pair <= 8; ++pair) {
    columns.push_back({SERPROT_PROP_PROTOCOL1 + pair - 1,
                       kProtocols[static_cast<size_t>(pair - 1)],
                       ColumnKind::Long,
                       int32_t{SERPROT_PROTOCOL_NONE},
                       nullptr,
                       {},
                       {},
                       false,
                       {.enumerationMap = ENUM_SERPROT_PROTOCOL}});
  }
  for (int32_t pair = 1; pair <= 8; ++pair) {
    columns.push_back({SERPROT_PROP_BAUDRATE1 + pair - 1,
                       kBaudRates[static_cast<size_t>(pair - 1)],
                       ColumnKind::Long,
                       int32_t{SERPROT_BAUDRATE_NONE},
                       nullptr,
                       {},
                       {},
                       false,
                       {.enumerationMap = ENUM_SERPROT_BAUDRATE}});
  }
  return columns;
}

// --- validation -------------------------------------------------------------

using ProtocolList = std::initializer_list<int32_t>;

bool In(int32_t value, ProtocolList list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsRemoteRouterProtocol(int32_t protocol) {
  const auto& list = RemoteRouterProtocols();
  return std::find(list.begin(), list.end(), protocol) != list.end();
}

// Each port pair a row's board has, with the board's type; rows without a board are passed over.
template <class F>
void ForEachPortPair(const std::shared_ptr<ITable>& table, F&& visit) {
  for (const auto& row : table->Rows()) {
    auto board = row->GetValue(SERPROT_PROP_BOARD).Row();
    if (!board)
      continue;
    const int32_t type = BoardType(*board);
    const auto count = static_cast<int16_t>(GetNumberOfPortPairs(type));
    for (int16_t pair = 1; pair <= count; ++pair) visit(row, type, pair);
  }
}

int32_t ProtocolOf(const RowPtr& row, int16_t pair) {
  return CLong(row->GetValue(ProtocolProperty(pair)));
}

// The description of a protocol the board type does not allow; empty when allowed.
std::string_view ProtocolRefusal(int32_t type, int32_t protocol, int16_t pair) {
  switch (type) {
    case NETDESC_TYPE_M:
      return IsRemoteRouterProtocol(protocol) ? "" : "Only remote router protocols are allowed.";
    case NETDESC_TYPE_S:
    case NETDESC_TYPE_SI:
      if (protocol == SERPROT_PROTOCOL_NONE)
        return "";
      if (protocol == SERPROT_PROTOCOL_CET || protocol == SERPROT_PROTOCOL_ECP)
        return "The CET and ESCP protocol cannot be used on this board.";
      return IsRemoteRouterProtocol(protocol) ? "Remote router protocols are not allowed." : "";
    case NETDESC_TYPE_V:
    case NETDESC_TYPE_AV:
    case NETDESC_TYPE_DV:
    case NETDESC_TYPE_PC:
    case NETDESC_TYPE_HD:
      return protocol == SERPROT_PROTOCOL_KPD ? "" : "Only KPD protocol is allowed.";
    case NETDESC_TYPE_PL:
      return In(protocol, {SERPROT_PROTOCOL_DXC, SERPROT_PROTOCOL_DX2}) ? "" : "Only DXC or DX2 protocols are allowed.";
    case NETDESC_TYPE_LX:
      if (protocol == SERPROT_PROTOCOL_PL && pair != 4)
        return "LX boards can only support party line protocol on ports 7 and 8.";
      if (In(protocol, {SERPROT_PROTOCOL_CET, SERPROT_PROTOCOL_ECP, SERPROT_PROTOCOL_P08, SERPROT_PROTOCOL_P8R}))
        return "The CET, ESCP, P08, and P8R protocols cannot be used on this board.";
      return "";
    case NETDESC_TYPE_A:
      return protocol == SERPROT_PROTOCOL_ES ? "" : "Only ES protocol is allowed.";
    case NETDESC_TYPE_RV:
      return In(protocol, {SERPROT_PROTOCOL_ALP, SERPROT_PROTOCOL_ASC, SERPROT_PROTOCOL_CET, SERPROT_PROTOCOL_DTK,
                           SERPROT_PROTOCOL_KST, SERPROT_PROTOCOL_ESC, SERPROT_PROTOCOL_ECP, SERPROT_PROTOCOL_ESW,
                           SERPROT_PROTOCOL_TNP, SERPROT_PROTOCOL_LMB, SERPROT_PROTOCOL_WST, SERPROT_PROTOCOL_WKN,
                           SERPROT_PROTOCOL_NV, SERPROT_PROTOCOL_U12, SERPROT_PROTOCOL_U96, SERPROT_PROTOCOL_PLM,
                           SERPROT_PROTOCOL_P08, SERPROT_PROTOCOL_P8R, SERPROT_PROTOCOL_NONE})
                 ? ""
                 : "Only ALP, ASC, CET, DTK, KST, ESC, ESCP, ESW, NP, LMB, P08, P8R, WST, NV, WKN, U12, U96, PLM, "
                   "and UND protocols are allowed for this type of board.";
    case NETDESC_TYPE_SB:
      return In(protocol, {SERPROT_PROTOCOL_ALP, SERPROT_PROTOCOL_ASC, SERPROT_PROTOCOL_DIM, SERPROT_PROTOCOL_DTK,
                           SERPROT_PROTOCOL_KST, SERPROT_PROTOCOL_ECP, SERPROT_PROTOCOL_ESC, SERPROT_PROTOCOL_ESP,
                           SERPROT_PROTOCOL_ESW, SERPROT_PROTOCOL_TNP, SERPROT_PROTOCOL_LMB, SERPROT_PROTOCOL_KPD,
                           SERPROT_PROTOCOL_WST, SERPROT_PROTOCOL_WKN, SERPROT_PROTOCOL_NV, SERPROT_PROTOCOL_SNY,
                           SERPROT_PROTOCOL_PLM, SERPROT_PROTOCOL_TSL, SERPROT_PROTOCOL_U96, SERPROT_PROTOCOL_NONE})
                 ? ""
                 : "Only ASC, DIM, DTK, ESC, ESCP, ESP, ESW, TNP, LMB, KPD, WST, WKN, SNY, PLM, U96, and UND "
                   "protocols are allowed for this type of board.";
    default:
      return "";  // no port pairs
  }
}

void ExecuteAllowableProtocolRule(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
  ForEachPortPair(table, [&](const RowPtr& row, int32_t type, int16_t pair) {
    const std::string_view refusal = ProtocolRefusal(type, ProtocolOf(row, pair), pair);
    if (!refusal.empty())
      findings.push_back(
          CreateErrorInfo(std::string(refusal), table, row, ProtocolProperty(pair), ERROR_TYPE_INVALIDPROTOCOL));
  });
}

void ExecuteRemoteRouterProtocolRule(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
  for (const auto& row : table->Rows()) {
    auto board = row->GetValue(SERPROT_PROP_BOARD).Row();
    if (!board)
      continue;
    const auto count = static_cast<int16_t>(GetNumberOfPortPairs(BoardType(*board)));
    std::vector<std::pair<int32_t, int>> uses;  // in first-entered order
    for (int16_t pair = 1; pair <= count; ++pair) {
      const int32_t protocol = ProtocolOf(row, pair);
      if (protocol == SERPROT_PROTOCOL_NONE || !IsRemoteRouterProtocol(protocol))
        continue;
      auto it = std::find_if(uses.begin(), uses.end(), [&](const auto& u) { return u.first == protocol; });
      if (it == uses.end())
        uses.emplace_back(protocol, 1);
      else
        ++it->second;
    }
    for (const auto& [protocol, n] : uses) {
      if (n <= 1)
        continue;
      for (int16_t pair = 1; pair <= count; ++pair) {
        if (ProtocolOf(row, pair) == protocol)
          findings.push_back(CreateErrorInfo("A remote router protocol can only be used once for this board.", table,
                                             row, ProtocolProperty(pair), ERROR_TYPE_DUPLICATEPROTOCOL));
      }
    }
  }
}

bool BaudRateAllowed(int32_t type, int32_t protocol, int32_t baud) {
  constexpr int32_t k1200 = SERPROT_BAUDRATE_1200, k2400 = SERPROT_BAUDRATE_2400, k4800 = SERPROT_BAUDRATE_4800,
                    k9600 = SERPROT_BAUDRATE_9600, k19200 = SERPROT_BAUDRATE_19200, k38400 = SERPROT_BAUDRATE_38400,
                    k115200 = SERPROT_BAUDRATE_115200, k230400 = SERPROT_BAUDRATE_230400;
  const bool rvOrSb = type == NETDESC_TYPE_RV || type == NETDESC_TYPE_SB;
  auto upTo = [&](int32_t highest) { return baud >= k1200 && baud <= highest; };  // the rates rise with the value
  switch (protocol) {
    case SERPROT_PROTOCOL_NONE:
      return baud == SERPROT_BAUDRATE_NONE;
    case SERPROT_PROTOCOL_ASC:
    case SERPROT_PROTOCOL_ESW:
      return upTo(rvOrSb ? k115200 : k38400);
    case SERPROT_PROTOCOL_TNP:
      return upTo(rvOrSb ? k230400 : k38400);
    case SERPROT_PROTOCOL_KPD:
      if (In(type, {NETDESC_TYPE_PC, NETDESC_TYPE_HD, NETDESC_TYPE_DV, NETDESC_TYPE_AV}))
        return baud == k38400;
      return In(baud, {k38400, k2400, k1200});
    case SERPROT_PROTOCOL_CET:
    case SERPROT_PROTOCOL_P08:
    case SERPROT_PROTOCOL_P8R:
      return upTo(k115200);
    case SERPROT_PROTOCOL_ESP:
    case SERPROT_PROTOCOL_RPX:
    case SERPROT_PROTOCOL_LCH:
      return upTo(k38400);
    case SERPROT_PROTOCOL_DIM:
    case SERPROT_PROTOCOL_740:
      return baud >= k4800 && baud <= k38400;
    case SERPROT_PROTOCOL_VTK:
      return In(baud, {k19200, k9600});
    case SERPROT_PROTOCOL_ECP:
      return baud == k115200;
    case SERPROT_PROTOCOL_SCT:
    case SERPROT_PROTOCOL_PLM:
    case SERPROT_PROTOCOL_VT_:
    case SERPROT_PROTOCOL_NVT:
    case SERPROT_PROTOCOL_MVD:
      return baud == k19200;
    case SERPROT_PROTOCOL_PL:
    case SERPROT_PROTOCOL_U96:
      return baud == k9600;
    case SERPROT_PROTOCOL_U12:
      return baud == k1200;
    case SERPROT_PROTOCOL_ALP:
    case SERPROT_PROTOCOL_AMP:
    case SERPROT_PROTOCOL_DTK:
    case SERPROT_PROTOCOL_VEX:
    case SERPROT_PROTOCOL_ES:
    case SERPROT_PROTOCOL_ESC:
    case SERPROT_PROTOCOL_NV:
    case SERPROT_PROTOCOL_LMB:
    case SERPROT_PROTOCOL_QWF:
    case SERPROT_PROTOCOL_SNY:
    case SERPROT_PROTOCOL_DXC:
    case SERPROT_PROTOCOL_DX2:
    case SERPROT_PROTOCOL_WKN:
    case SERPROT_PROTOCOL_KST:
    case SERPROT_PROTOCOL_WST:
    case SERPROT_PROTOCOL_TSL:
      return baud == k38400;
    default:  // DEC and values outside the list
      trace::Assert(false, "eProtocol=" + std::to_string(protocol));
      return false;
  }
}

void ExecuteAllowableBaudRateRule(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
  ForEachPortPair(table, [&](const RowPtr& row, int32_t type, int16_t pair) {
    if (!BaudRateAllowed(type, ProtocolOf(row, pair), CLong(row->GetValue(BaudRateProperty(pair)))))
      findings.push_back(CreateErrorInfo("The chosen baud rate is not appropriate for the currently selected protocol.",
                                         table, row, BaudRateProperty(pair), ERROR_TYPE_INVALIDBAUDRATE));
  });
}

void ExecuteControlBoardOrderRule(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
  auto doc = table->GetDocument();
  auto boards = doc ? doc->Table(TABLE_NETWORKDESCRIPTION) : nullptr;
  if (!boards)
    throw std::runtime_error("The network description table cannot be found");
  std::vector<std::string> described, listed;
  for (const auto& board : boards->Rows()) {
    if (board->MeetsCriteria(NETDESC_CRIT_IS_RV_SB_LX))
      described.push_back(board->Name());
  }
  for (const auto& row : table->Rows()) {
    auto board = row->GetValue(SERPROT_PROP_BOARD).Row();
    if (board && board->MeetsCriteria(NETDESC_CRIT_IS_RV_SB_LX))
      listed.push_back(board->Name());
  }
  if (described.size() != listed.size())
    findings.push_back(CreateErrorInfo("The Serial Protocol table must have an entry for every RV, SB, and LX board "
                                       "which exists in the Network Description table. ",
                                       table, nullptr, PROP_NONE, ERROR_TYPE_SERIALPROTOCOLMISSINGENTRIES));
  else if (described != listed)
    findings.push_back(CreateErrorInfo("The order of RV, SB, and LX boards in the Serial Protocol table must be the "
                                       "same as the order in the Network Description table. ",
                                       table, nullptr, PROP_NONE, ERROR_TYPE_SERIALPROTOCOLMISSINGENTRIES));
}

}  // namespace

const std::vector<int32_t>& RemoteRouterProtocols() {
  static const std::vector<int32_t> list = {
      SERPROT_PROTOCOL_ALP, SERPROT_PROTOCOL_DTK, SERPROT_PROTOCOL_TNP, SERPROT_PROTOCOL_LMB, SERPROT_PROTOCOL_LCH,
      SERPROT_PROTOCOL_MVD, SERPROT_PROTOCOL_WST, SERPROT_PROTOCOL_NV,  SERPROT_PROTOCOL_NVT, SERPROT_PROTOCOL_WKN,
      SERPROT_PROTOCOL_QWF, SERPROT_PROTOCOL_VEX, SERPROT_PROTOCOL_PLM, SERPROT_PROTOCOL_U12, SERPROT_PROTOCOL_U96,
      SERPROT_PROTOCOL_VTK, SERPROT_PROTOCOL_NONE};
  return list;
}

const TableDescription& SerialProtocolTableDescription() {
  static const TableDescription d{
      .type = TABLE_SERIALPROTOCOL,
      .tableClass = "SerialProtocolTable",
      .rowClass = "SerialProtocolRow",
      .columns = Columns(),
      .steps = {{"ExecuteAllowableProtocolRule", ExecuteAllowableProtocolRule},
                {"ExecuteRemoteRouterProtocolRule", ExecuteRemoteRouterProtocolRule},
                {"ExecuteAllowableBaudRateRule", ExecuteAllowableBaudRateRule},
                {"ExecuteControlBoardOrderRule", ExecuteControlBoardOrderRule}},
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      auto board = r.RowRef(SERPROT_PROP_BOARD);
                      return board ? board->Name() : std::string("<unnamed>");
                    }},
  };
  return d;
}

}  // namespace orin::model
