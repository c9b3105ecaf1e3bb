#include "Orin/TableModel/tables/network/SerialProtocolTable.h"

#include <array>

#include "Orin/TableModel/core/DescribedRow.h"
#include "Orin/TableModel/core/ObjectCasts.h"
#include "Orin/TableModel/core/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"

namespace orin::model {
namespace {

constexpr int32_t kBoardName = 0;  // the network description row's name

// The board column takes a network description row, or none.
Value Board(const Value& given) {
  if (given.IsEmpty() || (given.IsRow() && !given.Row()))
    return Value::RowRef();
  if (!given.IsRow() || !AsRow(given.Row(), TABLE_NETWORKDESCRIPTION))
    throw ConversionError("Type mismatch: a network description row is expected");
  return given;
}

std::vector<Column> Columns() {
  static constexpr std::array<std::string_view, 8> kProtocols = {"Protocol1", "Protocol2", "Protocol3", "Protocol4",
                                                                 "Protocol5", "Protocol6", "Protocol7", "Protocol8"};
  static constexpr std::array<std::string_view, 8> kBaudRates = {"BaudRate1", "BaudRate2", "BaudRate3", "BaudRate4",
                                                                 "BaudRate5", "BaudRate6", "BaudRate7", "BaudRate8"};
  std::vector<Column> columns = {{SERPROT_PROP_BOARD,
                                  "Board",
                                  ColumnKind::Row,
                                  {},
                                  Board,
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

}  // namespace

const TableDescription& SerialProtocolTableDescription() {
  static const TableDescription d{
      .type = TABLE_SERIALPROTOCOL,
      .tableClass = "SerialProtocolTable",
      .rowClass = "SerialProtocolRow",
      .columns = Columns(),
      // The checks of which protocols and baud rates fit a board arrive with the board table.
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      auto board = r.RowRef(SERPROT_PROP_BOARD);
                      return board ? board->Name() : std::string("<unnamed>");
                    }},
  };
  return d;
}

}  // namespace orin::model
