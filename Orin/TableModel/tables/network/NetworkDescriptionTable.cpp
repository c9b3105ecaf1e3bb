#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/SerialPortDefaults.h"
#include "Orin/TableModel/rules/BoardReader.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/network/SerialProtocolTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"

namespace orin::model {
namespace {

constexpr std::string_view kModule = "NetworkDescriptionRow";

// The board types a criterion holds for, as a bit per type 0 to 21.
constexpr uint32_t Bit(BoardTypes t) {
  return 1u << t;
}
template <class... T>
constexpr uint32_t Types(T... t) {
  return (Bit(t) | ...);
}

bool IsTypeIn(int32_t type, uint32_t types) {
  return type >= 0 && type < NETDESC_TYPE_END && (types & (1u << type)) != 0;
}

// "Every type except": every value but NONE and the listed ones, the numbers
// that are no board type included.
bool IsTypeOutside(int32_t type, uint32_t types) {
  if (type == NETDESC_TYPE_NONE)
    return false;
  return !IsTypeIn(type, types);
}

Criterion TypeIn(int32_t id, uint32_t types) {
  return {id, [types](const DescribedRow& r) { return IsTypeIn(r.Integer(NETDESC_PROP_TYPE), types); }};
}
Criterion TypeOutside(int32_t id, uint32_t types) {
  return {id, [types](const DescribedRow& r) { return IsTypeOutside(r.Integer(NETDESC_PROP_TYPE), types); }};
}

std::vector<Criterion> Criteria() {
  const uint32_t ipTypes = Types(NETDESC_TYPE_PC, NETDESC_TYPE_MN, NETDESC_TYPE_NP, NETDESC_TYPE_ES, NETDESC_TYPE_NPO);
  return {
      TypeIn(NETDESC_CRIT_CAN_CONTROL_ROUTER,
             Types(NETDESC_TYPE_M, NETDESC_TYPE_LX, NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_AA, NETDESC_TYPE_DA,
                   NETDESC_TYPE_HD, NETDESC_TYPE_RV, NETDESC_TYPE_SB, NETDESC_TYPE_MX)),
      TypeOutside(NETDESC_CRIT_HASETHERNETADDRESS, ipTypes),
      TypeIn(NETDESC_CRIT_HASIPADDRESS, ipTypes),
      TypeIn(NETDESC_CRIT_HASSERIALPORTS,
             Types(NETDESC_TYPE_M, NETDESC_TYPE_S, NETDESC_TYPE_V, NETDESC_TYPE_PL, NETDESC_TYPE_LX, NETDESC_TYPE_SI,
                   NETDESC_TYPE_A, NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_PC, NETDESC_TYPE_HD, NETDESC_TYPE_RV,
                   NETDESC_TYPE_SB, NETDESC_TYPE_MX)),
      TypeIn(NETDESC_CRIT_ISAUDIOPROCESSOR, Types(NETDESC_TYPE_AA, NETDESC_TYPE_DA)),
      TypeIn(NETDESC_CRIT_ISVIDEOPROCESSOR, Types(NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_HD)),
      TypeIn(NETDESC_CRIT_IS_PL_S_SI_LX_A,
             Types(NETDESC_TYPE_S, NETDESC_TYPE_PL, NETDESC_TYPE_LX, NETDESC_TYPE_SI, NETDESC_TYPE_A)),
      TypeIn(NETDESC_CRIT_IS_PL_LX, Types(NETDESC_TYPE_PL, NETDESC_TYPE_LX)),
      TypeIn(NETDESC_CRIT_IS_S_SI_LX, Types(NETDESC_TYPE_S, NETDESC_TYPE_LX, NETDESC_TYPE_SI)),
      TypeIn(NETDESC_CRIT_IS_S_SI_LX_SB, Types(NETDESC_TYPE_S, NETDESC_TYPE_LX, NETDESC_TYPE_SI, NETDESC_TYPE_SB)),
      TypeIn(NETDESC_CRIT_IS_LX, Types(NETDESC_TYPE_LX)),
      TypeIn(NETDESC_CRIT_IS_LX_SB, Types(NETDESC_TYPE_LX, NETDESC_TYPE_SB)),
      TypeOutside(NETDESC_CRIT_NOT_AA_CP_DA, Types(NETDESC_TYPE_CP, NETDESC_TYPE_AA, NETDESC_TYPE_DA)),
      TypeOutside(NETDESC_CRIT_NOT_AA_CP_DA_MN_NP, Types(NETDESC_TYPE_CP, NETDESC_TYPE_AA, NETDESC_TYPE_DA,
                                                         NETDESC_TYPE_MN, NETDESC_TYPE_NP, NETDESC_TYPE_ES,
                                                         NETDESC_TYPE_NPO)),
      TypeIn(NETDESC_CRIT_ISREDUNDANTTYPE,
             Types(NETDESC_TYPE_M, NETDESC_TYPE_S, NETDESC_TYPE_LX, NETDESC_TYPE_SI, NETDESC_TYPE_RV, NETDESC_TYPE_SB,
                   NETDESC_TYPE_MX, NETDESC_TYPE_NP, NETDESC_TYPE_ES, NETDESC_TYPE_NPO)),
      {NETDESC_CRIT_HASREDUNDANTADDRESS,
       [](const DescribedRow& r) { return !r.Text(NETDESC_PROP_REDUNDANTADDRESS).empty(); }},
      TypeIn(NETDESC_CRIT_ISHD, Types(NETDESC_TYPE_HD)),
      TypeIn(NETDESC_CRIT_ISV, Types(NETDESC_TYPE_V)),
      TypeIn(NETDESC_CRIT_ISVANTORCP, Types(NETDESC_TYPE_CP)),
      TypeIn(NETDESC_CRIT_IS_AV_DV_HD, Types(NETDESC_TYPE_AV, NETDESC_TYPE_DV, NETDESC_TYPE_HD)),
      TypeIn(NETDESC_CRIT_IS_DA, Types(NETDESC_TYPE_DA)),
      TypeIn(NETDESC_CRIT_IS_RV, Types(NETDESC_TYPE_RV)),
      TypeIn(NETDESC_CRIT_IS_RV_SB, Types(NETDESC_TYPE_RV, NETDESC_TYPE_SB)),
      TypeIn(NETDESC_CRIT_IS_RV_SB_LX, Types(NETDESC_TYPE_LX, NETDESC_TYPE_RV, NETDESC_TYPE_SB)),
      TypeIn(NETDESC_CRIT_IS_NP, Types(NETDESC_TYPE_NP)),
      TypeIn(NETDESC_CRIT_IS_MN, Types(NETDESC_TYPE_MN)),
      TypeIn(NETDESC_CRIT_IS_ES, Types(NETDESC_TYPE_ES)),
      TypeIn(NETDESC_CRIT_IS_RV_SB_MX, Types(NETDESC_TYPE_RV, NETDESC_TYPE_SB, NETDESC_TYPE_MX)),
      TypeIn(NETDESC_CRIT_IS_MX, Types(NETDESC_TYPE_MX)),
      TypeIn(NETDESC_CRIT_IS_RV_MX, Types(NETDESC_TYPE_RV, NETDESC_TYPE_MX)),
      TypeIn(NETDESC_CRIT_IS_RV_MX_SB_LX, Types(NETDESC_TYPE_LX, NETDESC_TYPE_RV, NETDESC_TYPE_SB, NETDESC_TYPE_MX)),
      TypeIn(NETDESC_CRIT_IS_NPO, Types(NETDESC_TYPE_NPO)),
  };
}

Value UpperCase(const Value& given) {
  std::string text = ToText(given);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return Value(std::move(text));
}

Column Link(int32_t id, std::string_view name) {
  return {id, name, ColumnKind::Row, {}, nullptr, {.onDeleted = OnReferenceDeleted::Keep}, {}, true};
}

// --- the smart edit ---------------------------------------------------------

TablePtr DependentTable(const DescribedRow& board, TableTypes type) {
  auto doc = board.GetDocument();
  // A Document without that table type answers none (and records it): the step is skipped.
  return doc ? doc->Table(type) : nullptr;
}

void Link(DescribedRow& board, int32_t link, const RowPtr& row) {
  board.SetCell(link, Value(row));
}

// Forgets the row made for the board and deletes it when it is still in its table.
void RemoveLinked(DescribedRow& board, int32_t link) {
  auto row = board.RowRef(link);
  if (!row)
    return;
  board.SetCell(link, Value::RowRef());
  if (row->Id() == 0)
    return;
  auto table = row->GetTable();
  if (table && table->GetRow(row->Id()) == row)
    table->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
}

void SetUpDefaultBaudsAndProtocols(const RowPtr& serialRow) {
  trace::Guard(kModule, "Sub SetUpDefaultBaudsAndProtocols", [&] {
    auto board = serialRow->GetValue(SERPROT_PROP_BOARD).Row();
    const int32_t type = board ? BoardType(*board) : NETDESC_TYPE_NONE;
    const auto n = static_cast<int16_t>(GetNumberOfPortPairs(type));
    for (int16_t pair = 1; pair <= n; ++pair) {
      serialRow->SetValue(BaudRateProperty(pair), int32_t{GetDefaultBaudRate(type)});
      serialRow->SetValue(ProtocolProperty(pair), int32_t{GetDefaultProtocol(type)});
    }
    for (int16_t pair = static_cast<int16_t>(n + 1); pair <= SERPROT_PORTPAIRS; ++pair) {
      serialRow->SetValue(BaudRateProperty(pair), int32_t{SERPROT_BAUDRATE_NONE});
      serialRow->SetValue(ProtocolProperty(pair), int32_t{SERPROT_PROTOCOL_NONE});
    }
  });
}

// The first board after this one, in board order, that has serial ports.
RowPtr NextBoardWithSerialPorts(const DescribedRow& board) {
  auto boards = board.GetTable();
  if (!boards)
    return nullptr;
  // From the board on by the table's own order, so that adding a board at the end walks none.
  if (auto described = std::dynamic_pointer_cast<DescribedTable>(boards)) {
    for (auto row = described->NextRow(board); row; row = described->NextRow(*row)) {
      if (row->MeetsCriteria(NETDESC_CRIT_HASSERIALPORTS))
        return row;
    }
    return nullptr;
  }
  bool passed = false;
  for (const auto& row : boards->Rows()) {
    if (passed && row->MeetsCriteria(NETDESC_CRIT_HASSERIALPORTS))
      return row;
    if (row.get() == &board)
      passed = true;
  }
  return nullptr;
}

void AddSerialProtocolRowForSmartEdit(DescribedRow& board) {
  trace::Guard(kModule, "Sub AddSerialProtocolRowForSmartEdit", [&] {
    auto serial = DependentTable(board, TABLE_SERIALPROTOCOL);
    if (!serial)
      return;
    auto row = serial->CreateRow();
    row->SetValue(SERPROT_PROP_BOARD, Value(board.shared_from_this()));
    SetUpDefaultBaudsAndProtocols(row);
    RowPtr before;
    if (auto next = NextBoardWithSerialPorts(board)) {
      for (const auto& candidate : serial->Rows()) {
        if (candidate->GetValue(SERPROT_PROP_BOARD).Row() == next) {
          before = candidate;
          break;
        }
      }
      if (!before)
        trace::Assert(false, "Board " + next->Name() + " not found in Serial Protocol table");
    }
    serial->AddRow(row, EVENTSOURCE_TABLEMODEL, before);
    Link(board, NETDESC_HIDDEN_SERIALROW, row);
  });
}

void AddVideoReferenceRowForSmartEdit(DescribedRow& board) {
  trace::Guard(kModule, "Sub AddVideoReferenceRowForSmartEdit", [&] {
    auto references = DependentTable(board, TABLE_VIDEOREFERENCE);
    if (references && references->Count() == 0)
      references->AddRow(references->CreateRow(), EVENTSOURCE_TABLEMODEL);
  });
}

// A new row of `type` that holds the board in `property`, added at the end and linked.
void AddHolderRow(DescribedRow& board, std::string_view routine, TableTypes type, int32_t property, int32_t link) {
  trace::Guard(kModule, routine, [&] {
    auto holders = DependentTable(board, type);
    if (!holders)
      return;
    auto row = holders->CreateRow();
    row->SetValue(property, Value(board.shared_from_this()));
    holders->AddRow(row, EVENTSOURCE_TABLEMODEL);
    Link(board, link, row);
  });
}

void AddTimeStandardRowForSmartEdit(DescribedRow& board) {
  AddHolderRow(board, "Sub AddTimeStandardRowForSmartEdit", TABLE_TIMESTANDARD, TIMESTANDARD_PROP_BOARD,
               NETDESC_HIDDEN_TIMESTANDARDROW);
}

std::string ChannelName(int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "CHAN%02d", static_cast<int>(number));
  return text;
}

void AddMasterControlDescRowForSmartEdit(DescribedRow& board) {
  trace::Guard(kModule, "Sub AddMasterControlDescRowForSmartEdit", [&] {
    auto channels = DependentTable(board, TABLE_MASTERCONTROLDESC);
    if (!channels)
      return;
    // The lowest free channel name, compared exactly; the number is 16-bit.
    int32_t number = 1;
    std::string candidate = ChannelName(number);
    for (bool found = true; found;) {
      found = false;
      for (const auto& row : channels->Rows()) {
        if (ToText(row->GetValue(MASTERCONTROLDESC_PROP_NAME)) == candidate) {
          if (++number > INT16_MAX)
            throw std::overflow_error("Overflow");
          candidate = ChannelName(number);
          found = true;
        }
      }
    }
    auto row = channels->CreateRow();
    row->SetValue(MASTERCONTROLDESC_PROP_NAME, candidate);
    row->SetValue(MASTERCONTROLDESC_PROP_VIDEOPROCESSOR, Value(board.shared_from_this()));
    channels->AddRow(row, EVENTSOURCE_TABLEMODEL);
    Link(board, NETDESC_HIDDEN_MASTERCONTROLDESCROW, row);
  });
}

void AddDigitalAudioSetupRowForSmartEdit(DescribedRow& board) {
  AddHolderRow(board, "Sub AddDigitalAudioSetupRowForSmartEdit", TABLE_DIGITALAUDIOSETUP,
               DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR, NETDESC_HIDDEN_DIGITALAUDIOSETUPROW);
}

void RememberType(DescribedRow& board) {
  board.SetCell(NETDESC_HIDDEN_PREVIOUSTYPE, board.Integer(NETDESC_PROP_TYPE));
}

void OnAdd(DescribedRow& board) {
  if (board.MeetsCriteria(NETDESC_CRIT_HASSERIALPORTS))
    AddSerialProtocolRowForSmartEdit(board);
  if (board.MeetsCriteria(NETDESC_CRIT_IS_RV_SB_MX)) {
    AddTimeStandardRowForSmartEdit(board);
    AddVideoReferenceRowForSmartEdit(board);
  }
  if (board.MeetsCriteria(NETDESC_CRIT_IS_AV_DV_HD))
    AddMasterControlDescRowForSmartEdit(board);
  if (board.MeetsCriteria(NETDESC_CRIT_IS_DA))
    AddDigitalAudioSetupRowForSmartEdit(board);
  RememberType(board);
}

// Each dependent row in its own step: a failure in one leaves the next ones to run.
void KeepLinked(DescribedRow& board, std::string_view routine, int32_t link, int32_t criterion,
                void (*add)(DescribedRow&), void (*present)(DescribedRow&, const RowPtr&)) {
  trace::Guard(kModule, routine, [&] {
    auto row = board.RowRef(link);
    if (!board.MeetsCriteria(criterion))
      return RemoveLinked(board, link);
    if (!row)
      return add(board);
    if (present && row->Id() != 0)  // a row the user deleted is only remembered
      present(board, row);
  });
}

void UpdateLinked(DescribedRow&, const RowPtr& row) {
  row->Update(EVENTSOURCE_TABLEMODEL);
}

void BeforeUpdate(DescribedRow& board, EventSources) {
  KeepLinked(board, "Sub UpdateSerialProtocolRowForSmartEdit", NETDESC_HIDDEN_SERIALROW, NETDESC_CRIT_HASSERIALPORTS,
             AddSerialProtocolRowForSmartEdit, [](DescribedRow& b, const RowPtr& row) {
               if (b.Integer(NETDESC_PROP_TYPE) != b.Integer(NETDESC_HIDDEN_PREVIOUSTYPE))
                 SetUpDefaultBaudsAndProtocols(row);
               row->Update(EVENTSOURCE_TABLEMODEL);
             });
  KeepLinked(
      board, "Sub UpdateTimeStandardRowForSmartEdit", NETDESC_HIDDEN_TIMESTANDARDROW, NETDESC_CRIT_IS_RV_SB_MX,
      [](DescribedRow& b) {
        AddTimeStandardRowForSmartEdit(b);
        AddVideoReferenceRowForSmartEdit(b);
      },
      nullptr);
  KeepLinked(board, "Sub UpdateMasterControlDescRowForSmartEdit", NETDESC_HIDDEN_MASTERCONTROLDESCROW,
             NETDESC_CRIT_IS_AV_DV_HD, AddMasterControlDescRowForSmartEdit, UpdateLinked);
  KeepLinked(board, "Sub UpdateDigitalAudioSetupRowForSmartEdit", NETDESC_HIDDEN_DIGITALAUDIOSETUPROW,
             NETDESC_CRIT_IS_DA, AddDigitalAudioSetupRowForSmartEdit, UpdateLinked);
  RememberType(board);
}

// After the board's own deletion: each linked row in its own guarded step, so
// that one failing deletion leaves no later link's row orphaned.
void AfterDelete(DescribedRow& board) {
  for (int32_t link : {NETDESC_HIDDEN_SERIALROW, NETDESC_HIDDEN_TIMESTANDARDROW, NETDESC_HIDDEN_MASTERCONTROLDESCROW,
                       NETDESC_HIDDEN_DIGITALAUDIOSETUPROW})
    trace::Guard(kModule, "Sub DeleteLinkedRow", [&] { RemoveLinked(board, link); });
}

const DescribedRow* AsDescribed(const IRow& row, const TableDescription& description) {
  auto* described = dynamic_cast<const DescribedRow*>(&row);
  return described && &described->Description() == &description ? described : nullptr;
}

const DescribedRow* AsBoard(const IRow& row) {
  return AsDescribed(row, NetworkDescriptionTableDescription());
}

const DescribedRow& Board(const IRow& row) {
  if (const DescribedRow* board = AsBoard(row))
    return *board;
  throw std::runtime_error("The row is no board of the network description");
}

class Reader final : public BoardReader {
 public:
  int32_t BoardType(const IRow& board) const override { return Board(board).Integer(NETDESC_PROP_TYPE); }
  std::string Name(const IRow& board) const override { return Board(board).Text(NETDESC_PROP_NAME); }
  std::shared_ptr<IRow> SerialRow(const IRow& board) const override {
    return Board(board).RowRef(NETDESC_HIDDEN_SERIALROW);
  }
  int32_t Protocol(const IRow& serialRow, int16_t portPair) const override {
    if (!AsDescribed(serialRow, SerialProtocolTableDescription()))
      throw std::runtime_error("The row is no serial protocol row");
    return CLong(serialRow.GetValue(ProtocolProperty(portPair)));
  }
};

std::vector<ValidationStep> Steps() {
  const std::string ipMessage = "This type of board requires an IP address.";
  return {
      CreateIllegalValueRule(NETDESC_PROP_NAME, Value(std::string()), "The board's name cannot be left blank.",
                             NETDESC_CRIT_NONE),
      CreateUseCountRule(NETDESC_PROP_NAME, NETDESC_CRIT_NONE, 1, "There is another board with the same name.",
                         {.caseSensitive = true}),
      CreateIllegalValueRule(NETDESC_PROP_TYPE, Value(int32_t{0}), "The board's type must be specified.",
                             NETDESC_CRIT_NONE),
      CreateIllegalValueRule(NETDESC_PROP_ADDRESS, Value(std::string()), "The board's address cannot be left blank.",
                             NETDESC_CRIT_NONE),
      CreateHexNumberRule(NETDESC_PROP_ADDRESS, NETDESC_CRIT_HASETHERNETADDRESS, 12, 12,
                          "This type of board requires a 12-digit Ethernet address."),
      CreateIPAddressRule(NETDESC_PROP_ADDRESS, NETDESC_CRIT_HASIPADDRESS, ipMessage),
      CreateDependentCriteriaRule(NETDESC_CRIT_HASREDUNDANTADDRESS, NETDESC_CRIT_ISREDUNDANTTYPE,
                                  {NETDESC_PROP_TYPE, NETDESC_PROP_REDUNDANTADDRESS},
                                  "This type of board cannot be redundant."),
      CreateHexNumberRule(NETDESC_PROP_REDUNDANTADDRESS, NETDESC_CRIT_HASETHERNETADDRESS, 12, 12,
                          "The redundant address must be a 12-digit Ethernet address.", {.optionalAddress = true}),
      CreateIPAddressRule(NETDESC_PROP_REDUNDANTADDRESS, NETDESC_CRIT_HASIPADDRESS, ipMessage, {.emptyPartPasses = true}),
      CreateUseCountAcrossPropertiesRule({ThisTable()}, {NETDESC_PROP_ADDRESS, NETDESC_PROP_REDUNDANTADDRESS},
                                         NETDESC_CRIT_NONE, 1, "This address is being used by another board.",
                                         {.caseSensitive = true, .blank = Value(std::string())}),
      CreateNecessaryRowRule(NETDESC_CRIT_ISHD, NETDESC_CRIT_IS_RV_MX_SB_LX, {},
                             "In order to support an HD boards, there must be at least one RV, MX, SB, or LX board."),
      CreateNecessaryRowRule(NETDESC_CRIT_ISAUDIOPROCESSOR, NETDESC_CRIT_ISVIDEOPROCESSOR, {},
                             "In order to support audio processors, there must be at least one video processor."),
      CreateNecessaryRowRule(NETDESC_CRIT_IS_NP, NETDESC_CRIT_IS_RV_SB_MX, {},
                             "In order to support an NP board, there must be at least one RV, MX, or SB board."),
      CreateNecessaryRowRule(NETDESC_CRIT_IS_ES, NETDESC_CRIT_IS_RV_MX, {},
                             "In order to support an ES board, there must be at least one RV or MX."),
      CreateNecessaryRowRule(NETDESC_CRIT_IS_NPO, NETDESC_CRIT_IS_RV_MX, {},
                             "In order to support an NO board, there must be at least one RV or MX."),
  };
}

}  // namespace

const TableDescription& NetworkDescriptionTableDescription() {
  static const TableDescription d{
      .type = TABLE_NETWORKDESCRIPTION,
      .tableClass = "NetworkDescriptionTable",
      .rowClass = "NetworkDescriptionRow",
      .columns =
          {
              {NETDESC_PROP_NAME, "Name", ColumnKind::Text},
              {NETDESC_PROP_TYPE, "BoardType", ColumnKind::Long, int32_t{NETDESC_TYPE_NONE}, nullptr, {}, {}, false,
               {.enumerationMap = ENUM_NETDESC_BOARDTYPES}},
              {NETDESC_PROP_ADDRESS, "Address", ColumnKind::Text, {}, UpperCase},
              {NETDESC_PROP_REDUNDANTADDRESS, "RedundantAddress", ColumnKind::Text, {}, UpperCase},
              {NETDESC_HIDDEN_PREVIOUSTYPE, "PreviousType", ColumnKind::Long, int32_t{NETDESC_TYPE_NONE}, nullptr, {},
               {}, true},
              Link(NETDESC_HIDDEN_SERIALROW, "SerialRow"),
              Link(NETDESC_HIDDEN_TIMESTANDARDROW, "TimeStandardRow"),
              Link(NETDESC_HIDDEN_MASTERCONTROLDESCROW, "MasterControlDescRow"),
              Link(NETDESC_HIDDEN_DIGITALAUDIOSETUPROW, "DigitalAudioSetupRow"),
              {NETDESC_HIDDEN_REDUNDANTLINENUMBER, "RedundantLineNumber", ColumnKind::Integer, int16_t{0}, nullptr,
               {}, {}, true},
          },
      .criteria = Criteria(),
      .steps = Steps(),
      .hooks = {.onAdd = OnAdd, .beforeUpdate = BeforeUpdate, .afterDelete = AfterDelete},
  };
  return d;
}

Value BoardOnly(const Value& given) {
  return RowOfTypeOrNone(given, TABLE_NETWORKDESCRIPTION, "a network description row");
}

const BoardReader& TableBoardReader() {
  static const Reader reader;
  return reader;
}

int32_t BoardType(const IRow& board) {
  const DescribedRow* row = AsBoard(board);
  return row ? row->Integer(NETDESC_PROP_TYPE) : NETDESC_TYPE_NONE;
}

std::string BoardName(const IRow& board) {
  const DescribedRow* row = AsBoard(board);
  return row ? row->Text(NETDESC_PROP_NAME) : std::string();
}

std::shared_ptr<IRow> SerialRow(const IRow& board) {
  const DescribedRow* row = AsBoard(board);
  return row ? row->RowRef(NETDESC_HIDDEN_SERIALROW) : nullptr;
}

}  // namespace orin::model
