#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/network/SerialProtocolTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"

namespace orin::model {
namespace {

// Stand-ins for the tables the smart edit fills besides the serial protocol table.
std::string HolderName(const DescribedRow& r, std::string_view prefix, int32_t property) {
  auto board = r.RowRef(property);
  return std::string(prefix) + (board ? board->Name() : std::string("-"));
}

const TableDescription& TimeStandards() {
  static const TableDescription d{
      .type = TABLE_TIMESTANDARD,
      .tableClass = "TimeStandardStandInTable",
      .rowClass = "TimeStandardStandInRow",
      .columns = {{TIMESTANDARD_PROP_BOARD, "Board", ColumnKind::Row}},
      .hooks = {.name = [](const DescribedRow& r) { return HolderName(r, "TS ", TIMESTANDARD_PROP_BOARD); }},
  };
  return d;
}

const TableDescription& VideoReferences() {
  static const TableDescription d{.type = TABLE_VIDEOREFERENCE,
                                  .tableClass = "VideoReferenceStandInTable",
                                  .rowClass = "VideoReferenceStandInRow",
                                  .columns = {{0, "Name", ColumnKind::Text, std::string("VR")}}};
  return d;
}

const TableDescription& Channels() {
  static const TableDescription d{
      .type = TABLE_MASTERCONTROLDESC,
      .tableClass = "MasterControlDescStandInTable",
      .rowClass = "MasterControlDescStandInRow",
      .columns = {{MASTERCONTROLDESC_PROP_NAME, "Name", ColumnKind::Text},
                  {MASTERCONTROLDESC_PROP_VIDEOPROCESSOR, "VideoProcessor", ColumnKind::Row}},
  };
  return d;
}

const TableDescription& AudioSetups() {
  static const TableDescription d{
      .type = TABLE_DIGITALAUDIOSETUP,
      .tableClass = "DigitalAudioSetupStandInTable",
      .rowClass = "DigitalAudioSetupStandInRow",
      .columns = {{DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR, "DigitalAudioProcessor", ColumnKind::Row}},
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      return HolderName(r, "DAS ", DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR);
                    }},
  };
  return d;
}

class Boards : public ::testing::Test {
 protected:
  explicit Boards(bool withDependents = true) {
    catalog.Add(NetworkDescriptionTableDescription());
    catalog.Add(SerialProtocolTableDescription());
    if (withDependents) {
      for (const TableDescription* d : {&TimeStandards(), &VideoReferences(), &Channels(), &AudioSetups()})
        catalog.Add(*d);
    }
    doc = Document::Create(catalog);
    events.emplace(*doc);
  }
  ~Boards() override {
    events.reset();
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }

  TablePtr Table(TableTypes type) { return doc->Table(type); }
  RowPtr Add(const std::string& name, int32_t type, const RowPtr& before = nullptr) {
    auto row = Table(TABLE_NETWORKDESCRIPTION)->CreateRow();
    row->SetValue(NETDESC_PROP_NAME, name);
    row->SetValue(NETDESC_PROP_TYPE, type);
    Table(TABLE_NETWORKDESCRIPTION)->AddRow(row, EVENTSOURCE_APPLICATION, before);
    return row;
  }
  void Retype(const RowPtr& board, int32_t type) {
    board->SetValue(NETDESC_PROP_TYPE, type);
    board->Update(EVENTSOURCE_APPLICATION);
  }
  // The row events since the last call.
  std::vector<std::string> Events() { return events->Take(); }
  std::vector<std::string> Names(TableTypes type) {
    std::vector<std::string> names;
    for (const auto& row : Table(type)->Rows()) names.push_back(row->Name());
    return names;
  }
  // Port pairs as "protocol/baud" texts.
  static std::string Pairs(const RowPtr& serial) {
    std::string text;
    for (int16_t pair = 1; pair <= 8; ++pair) {
      text += (pair > 1 ? " " : "") + std::to_string(CLong(serial->GetValue(pair))) + "/" +
              std::to_string(CLong(serial->GetValue(pair + 8)));
    }
    return text;
  }

  test::TraceRecorder trace;
  TableCatalog catalog;
  std::shared_ptr<Document> doc;
  std::optional<fixtures::EventLog> events;
};

const std::string kAllNone = "0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0";
const std::string kLx = "15/6 15/6 15/6 15/6 0/0 0/0 0/0 0/0";
const std::string kAllKpd = "15/6 15/6 15/6 15/6 15/6 15/6 15/6 15/6";

TEST(BoardCriteria, EachTypeMeetsItsCriteria) {
  struct Case {
    int32_t type;
    std::set<int32_t> met;  // among 0 to 32
  } cases[] = {
      {NETDESC_TYPE_NONE, {0}},
      {NETDESC_TYPE_END, {0, 2, 13, 14}},
      {99, {0, 2, 13, 14}},
      {-1, {0, 2, 13, 14}},
      {NETDESC_TYPE_PC, {0, 3, 4, 13, 14}},
      {NETDESC_TYPE_MX, {0, 1, 2, 4, 13, 14, 15, 28, 29, 30, 31}},
      {NETDESC_TYPE_CP, {0, 2, 19}},
      {NETDESC_TYPE_DA, {0, 1, 2, 5, 21}},
      {NETDESC_TYPE_LX, {0, 1, 2, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 31}},
      {NETDESC_TYPE_HD, {0, 1, 2, 4, 6, 13, 14, 17, 20}},
      {NETDESC_TYPE_NPO, {0, 3, 13, 15, 32}},
      {NETDESC_TYPE_RV, {0, 1, 2, 4, 13, 14, 15, 22, 23, 24, 28, 30, 31}},
      {NETDESC_TYPE_M, {0, 1, 2, 4, 13, 14, 15}},
      {NETDESC_TYPE_MN, {0, 3, 13, 26}},
  };
  test::TraceRecorder trace;
  for (const auto& c : cases) {
    auto row = DescribedRow::Create(NetworkDescriptionTableDescription());
    row->SetValue(NETDESC_PROP_TYPE, c.type);
    for (int32_t id = 0; id <= 32; ++id)
      EXPECT_EQ(row->MeetsCriteria(id), c.met.count(id) == 1) << "type " << c.type << " criterion " << id;
  }
  EXPECT_TRUE(trace.assertions.empty());
  auto cp = DescribedRow::Create(NetworkDescriptionTableDescription());
  cp->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_CP});
  cp->SetValue(NETDESC_PROP_REDUNDANTADDRESS, "00a0");
  EXPECT_TRUE(cp->MeetsCriteria(NETDESC_CRIT_HASREDUNDANTADDRESS));
  EXPECT_FALSE(cp->MeetsCriteria(NETDESC_CRIT_ISREDUNDANTTYPE));
  for (int32_t id : {33, -1}) {
    trace.Clear();
    EXPECT_TRUE(cp->MeetsCriteria(id));
    EXPECT_TRUE(trace.Asserted("Unidentified CriteriaId"));
  }
}

TEST(BoardRow, ValuesAreConvertedAndHiddenColumnsAreOutOfReach) {
  test::TraceRecorder trace;
  auto row = DescribedRow::Create(NetworkDescriptionTableDescription());
  row->SetValue(NETDESC_PROP_TYPE, "15");
  EXPECT_EQ(BoardType(*row), NETDESC_TYPE_RV);
  row->SetValue(NETDESC_PROP_TYPE, 2.5);
  EXPECT_EQ(BoardType(*row), 2);
  EXPECT_TRUE(trace.errors.empty());
  row->SetValue(NETDESC_PROP_TYPE, "RV");
  EXPECT_EQ(BoardType(*row), 2);
  EXPECT_EQ(trace.errors.size(), 1u);
  row->SetValue(NETDESC_PROP_NAME, "main rack");
  row->SetValue(NETDESC_PROP_ADDRESS, "00a0b1c2d3e4");
  row->SetValue(NETDESC_PROP_REDUNDANTADDRESS, "00a0b1c2d3ef");
  EXPECT_EQ(ToText(row->GetValue(NETDESC_PROP_NAME)), "main rack");
  EXPECT_EQ(BoardName(*row), "main rack");
  EXPECT_EQ(ToText(row->GetValue(NETDESC_PROP_ADDRESS)), "00A0B1C2D3E4");
  EXPECT_EQ(ToText(row->GetValue(NETDESC_PROP_REDUNDANTADDRESS)), "00A0B1C2D3EF");
  EXPECT_EQ(row->GetValue(NETDESC_PROP_TYPE).Type(), Value::vbLong);
  // The import's redundant line number is library-only.
  row->SetCell(NETDESC_HIDDEN_REDUNDANTLINENUMBER, int16_t{3});
  EXPECT_EQ(row->Integer(NETDESC_HIDDEN_REDUNDANTLINENUMBER), 3);
  for (int32_t id : {4, int32_t{NETDESC_HIDDEN_REDUNDANTLINENUMBER}, int32_t{NETDESC_HIDDEN_SERIALROW}}) {
    trace.Clear();
    EXPECT_TRUE(row->GetValue(id).IsEmpty());
    row->SetValue(id, 1);
    EXPECT_EQ(trace.assertions, (std::vector<std::string>{"Non-existent property", "Non-existent property"}));
  }
  EXPECT_EQ(row->Integer(NETDESC_HIDDEN_REDUNDANTLINENUMBER), 3);
  EXPECT_EQ(SerialRow(*row), nullptr);
}

TEST_F(Boards, TheSmartEditKeepsTheDependentRowsInStep) {
  // An RV board into an empty set: its serial row, its time standard row and the
  // set's video reference row, all before the board's own announcement.
  auto rv1 = Add("RV1", NETDESC_TYPE_RV);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowAdded RV1 TableModel", "RowAdded TS RV1 TableModel",
                                                 "RowAdded VR TableModel", "RowAdded RV1"}));
  ASSERT_NE(SerialRow(*rv1), nullptr);
  EXPECT_EQ(Pairs(SerialRow(*rv1)), kAllNone);
  auto rv2 = Add("RV2", NETDESC_TYPE_RV);
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"RowAdded RV2 TableModel", "RowAdded TS RV2 TableModel", "RowAdded RV2"}));
  EXPECT_EQ(Table(TABLE_VIDEOREFERENCE)->Count(), 1);

  // LX: pairs 1 to 4 at KPD/38400.
  auto lx = Add("LX1", NETDESC_TYPE_LX);
  EXPECT_EQ(Pairs(SerialRow(*lx)), kLx);
  Events();

  // A1, B, C, then a PC between A1 and B: its serial row goes between A1's and C's.
  auto a1 = Add("A1", NETDESC_TYPE_LX);
  auto b = Add("B", NETDESC_TYPE_CP);
  auto c = Add("C", NETDESC_TYPE_SI);
  EXPECT_EQ(SerialRow(*b), nullptr);
  Add("PC", NETDESC_TYPE_PC, b);
  EXPECT_EQ(Names(TABLE_SERIALPROTOCOL), (std::vector<std::string>{"RV1", "RV2", "LX1", "A1", "PC", "C"}));
  EXPECT_EQ(Names(TABLE_NETWORKDESCRIPTION), (std::vector<std::string>{"RV1", "RV2", "LX1", "A1", "PC", "B", "C"}));
  Events();

  // LX→SI rewrites all eight pairs; a change of name only keeps the user's values
  // and still announces the serial row.
  Retype(lx, NETDESC_TYPE_SI);
  EXPECT_EQ(Pairs(SerialRow(*lx)), kAllKpd);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowChanged LX1 TableModel", "RowChanged LX1"}));
  SerialRow(*lx)->SetValue(1, int32_t{SERPROT_PROTOCOL_ASC});
  lx->SetValue(NETDESC_PROP_NAME, "SI1");
  lx->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(CLong(SerialRow(*lx)->GetValue(1)), SERPROT_PROTOCOL_ASC);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowChanged SI1 TableModel", "RowChanged SI1"}));

  // AV→DA: the serial and channel rows go, an audio setup row comes; DA→CP removes it.
  auto av = Add("AV1", NETDESC_TYPE_AV);
  EXPECT_EQ(Names(TABLE_MASTERCONTROLDESC), (std::vector<std::string>{"CHAN01"}));
  Events();
  Retype(av, NETDESC_TYPE_DA);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowDeleted AV1 TableModel", "RowDeleted CHAN01 TableModel",
                                                 "RowAdded DAS AV1 TableModel", "RowChanged AV1"}));
  EXPECT_EQ(SerialRow(*av), nullptr);
  Retype(av, NETDESC_TYPE_CP);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowDeleted DAS AV1 TableModel", "RowChanged AV1"}));

  // RV→LX: the time standard row goes, the serial row stays with the LX defaults,
  // the video reference stays.
  Retype(rv1, NETDESC_TYPE_LX);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowChanged RV1 TableModel", "RowDeleted TS RV1 TableModel",
                                                 "RowChanged RV1"}));
  EXPECT_EQ(Pairs(SerialRow(*rv1)), kLx);
  EXPECT_EQ(Table(TABLE_VIDEOREFERENCE)->Count(), 1);

  // Type NONE: everything the smart edit made goes; the board stays.
  Retype(rv2, NETDESC_TYPE_NONE);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowDeleted RV2 TableModel", "RowDeleted TS RV2 TableModel",
                                                 "RowChanged RV2"}));
  EXPECT_EQ(SerialRow(*rv2), nullptr);

  // A next board without a serial row: the assertion, and the new row at the end.
  Table(TABLE_SERIALPROTOCOL)->DeleteRow(SerialRow(*c), EVENTSOURCE_APPLICATION);
  trace.Clear();
  Add("LX2", NETDESC_TYPE_LX, c);
  EXPECT_TRUE(trace.Asserted("Board C not found in Serial Protocol table"));
  EXPECT_EQ(Names(TABLE_SERIALPROTOCOL).back(), "LX2");
  (void)a1;
}

TEST_F(Boards, ARowTheUserDeletedIsNotMadeAgain) {
  auto rv = Add("RV1", NETDESC_TYPE_RV);
  auto serial = SerialRow(*rv);
  Table(TABLE_SERIALPROTOCOL)->DeleteRow(serial, EVENTSOURCE_APPLICATION);
  Events();
  rv->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowChanged RV1"}));
  EXPECT_EQ(SerialRow(*rv), serial);  // the link still holds the deleted row
  EXPECT_EQ(serial->Id(), 0);
  EXPECT_EQ(Table(TABLE_SERIALPROTOCOL)->Count(), 0);
}

TEST_F(Boards, DeletingABoardDeletesItsRowsAfterItsOwnAnnouncement) {
  auto hd = Add("HD1", NETDESC_TYPE_HD);
  auto rv = Add("RV1", NETDESC_TYPE_RV);
  Add("HD2", NETDESC_TYPE_HD);
  EXPECT_EQ(Names(TABLE_MASTERCONTROLDESC), (std::vector<std::string>{"CHAN01", "CHAN02"}));
  // The user deleted the RV's time standard row: it is skipped without a report.
  auto standards = Table(TABLE_TIMESTANDARD);
  standards->DeleteRow(standards->Rows().front(), EVENTSOURCE_APPLICATION);
  Events();
  trace.Clear();
  Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(rv, EVENTSOURCE_APPLICATION);
  // The serial row dropped its board on the board's deletion before it went.
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowDeleted RV1", "RowDeleted <unnamed> TableModel"}));
  EXPECT_TRUE(trace.errors.empty());
  EXPECT_EQ(Table(TABLE_VIDEOREFERENCE)->Count(), 1);
  // The lowest free channel name, compared exactly.
  Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(hd, EVENTSOURCE_APPLICATION);
  auto lower = Table(TABLE_MASTERCONTROLDESC)->CreateRow();
  lower->SetValue(MASTERCONTROLDESC_PROP_NAME, "chan01");
  Table(TABLE_MASTERCONTROLDESC)->AddRow(lower, EVENTSOURCE_APPLICATION);
  Add("HD3", NETDESC_TYPE_HD);
  EXPECT_EQ(Names(TABLE_MASTERCONTROLDESC), (std::vector<std::string>{"CHAN02", "chan01", "CHAN01"}));
}

TEST_F(Boards, AnMxBoardGetsASerialRowWithEveryPairNone) {
  auto mx = Add("MX1", NETDESC_TYPE_MX);
  EXPECT_TRUE(trace.Asserted("Invalid BoardType"));
  ASSERT_NE(SerialRow(*mx), nullptr);
  EXPECT_EQ(Pairs(SerialRow(*mx)), kAllNone);
}

TEST(BoardDeletion, ARowThatCannotBeDeletedLeavesTheLaterLinksToGo) {
  test::TraceRecorder trace;
  static const TableDescription refusingSerial = [] {
    TableDescription d = SerialProtocolTableDescription();
    d.fixedRows = FixedRows{.deleteRefusal = "Serial rows stay"};
    return d;
  }();
  TableCatalog catalog;
  catalog.Add(NetworkDescriptionTableDescription());
  catalog.Add(refusingSerial);
  catalog.Add(TimeStandards());
  catalog.Add(VideoReferences());
  auto doc = Document::Create(catalog);
  auto boards = doc->Table(TABLE_NETWORKDESCRIPTION);
  auto rv = boards->CreateRow();
  rv->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_RV});
  boards->AddRow(rv, EVENTSOURCE_APPLICATION);
  ASSERT_EQ(doc->Table(TABLE_TIMESTANDARD)->Count(), 1);
  boards->DeleteRow(rv, EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(trace.Asserted("Serial rows stay"));
  EXPECT_EQ(doc->Table(TABLE_SERIALPROTOCOL)->Count(), 1);
  EXPECT_EQ(doc->Table(TABLE_TIMESTANDARD)->Count(), 0);
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

class BoardsWithoutDependents : public Boards {
 protected:
  BoardsWithoutDependents() : Boards(false) {}
};

TEST_F(BoardsWithoutDependents, StepsForMissingTablesAreSkippedAndTraced) {
  auto rv = Add("RV1", NETDESC_TYPE_RV);
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowAdded RV1 TableModel", "RowAdded RV1"}));
  EXPECT_TRUE(trace.Asserted("eTable=" + std::to_string(TABLE_TIMESTANDARD)));
  EXPECT_TRUE(trace.errors.empty());
  Retype(rv, NETDESC_TYPE_DA);
  EXPECT_TRUE(trace.Asserted("eTable=" + std::to_string(TABLE_DIGITALAUDIOSETUP)));
  EXPECT_EQ(Events(), (std::vector<std::string>{"RowDeleted RV1 TableModel", "RowChanged RV1"}));
}

// --- validation ---------------------------------------------------------------

struct BoardSpec {
  std::string name;
  int32_t type;
  std::string address;
  std::string redundant = {};
};

std::vector<std::string> Validate(const TablePtr& table, const std::vector<BoardSpec>& boards) {
  for (const auto& b : boards) {
    auto row = table->CreateRow();
    row->SetValue(NETDESC_PROP_NAME, b.name);
    row->SetValue(NETDESC_PROP_TYPE, b.type);
    row->SetValue(NETDESC_PROP_ADDRESS, b.address);
    row->SetValue(NETDESC_PROP_REDUNDANTADDRESS, b.redundant);
    table->AddRow(row, EVENTSOURCE_APPLICATION);
  }
  std::vector<std::string> found;
  for (const auto& f : table->Validate())
    found.push_back((f.Row() ? f.Row()->Name() : std::string("-")) + " " + std::to_string(f.PropertyId()) + " " +
                    f.Description());
  return found;
}

TEST_F(Boards, EachBoardRuleReportsItsViolation) {
  const std::string mac = "00A0B1C2D3E4";
  struct Case {
    std::vector<BoardSpec> boards;
    std::vector<std::string> findings;
  } cases[] = {
      {{}, {}},
      {{{"", 0, ""}},
       {" 0 The board's name cannot be left blank.", " 1 The board's type must be specified.",
        " 2 The board's address cannot be left blank."}},
      {{{"Main", NETDESC_TYPE_CP, mac}, {"main", NETDESC_TYPE_CP, "00A0B1C2D3E5"}}, {}},
      {{{"Main", NETDESC_TYPE_CP, mac}, {"Main", NETDESC_TYPE_CP, "00A0B1C2D3E5"}},
       {"Main 0 There is another board with the same name.", "Main 0 There is another board with the same name."}},
      {{{"RV1", NETDESC_TYPE_RV, "00a0b1c2d3e4"}}, {}},
      {{{"RV1", NETDESC_TYPE_RV, "00A0B1C2D3"}}, {"RV1 2 This type of board requires a 12-digit Ethernet address."}},
      {{{"RV1", NETDESC_TYPE_RV, mac, "00A0B1C2D3E"}},
       {"RV1 3 The redundant address must be a 12-digit Ethernet address."}},
      {{{"CP1", NETDESC_TYPE_CP, mac, "00A0B1C2D3EF"}},
       {"CP1 1 This type of board cannot be redundant.", "CP1 3 This type of board cannot be redundant."}},
      {{{"PC1", NETDESC_TYPE_PC, "10.0.0"}}, {"PC1 2 This type of board requires an IP address."}},
      {{{"PC1", NETDESC_TYPE_PC, "10.0.0.256"}}, {"PC1 2 This type of board requires an IP address."}},
      {{{"PC1", NETDESC_TYPE_PC, "10.0.0.1"}}, {}},
      {{{"NO1", NETDESC_TYPE_NPO, "10.0.0.1", "10.0"}, {"RV1", NETDESC_TYPE_RV, mac}},
       {"NO1 3 This type of board requires an IP address."}},
      // An empty group ends the redundant address's test as passed: a blank one, one with two
      // dots together and one with a leading dot pass; the address itself is held to four groups.
      {{{"NO1", NETDESC_TYPE_NPO, "10.0.0.1"}, {"RV1", NETDESC_TYPE_RV, mac}}, {}},
      {{{"NO1", NETDESC_TYPE_NPO, "10.0.0.1", "10..0.9"}, {"RV1", NETDESC_TYPE_RV, mac}}, {}},
      {{{"NO1", NETDESC_TYPE_NPO, "10.0.0.1", ".1.2.3"}, {"RV1", NETDESC_TYPE_RV, mac}}, {}},
      {{{"NO1", NETDESC_TYPE_NPO, "10..0.1", "10.0.0.2"}, {"RV1", NETDESC_TYPE_RV, mac}},
       {"NO1 2 This type of board requires an IP address."}},
      {{{"RV1", NETDESC_TYPE_RV, mac}, {"RV2", NETDESC_TYPE_RV, "00A0B1C2D3E5", mac}},
       {"RV1 2 This address is being used by another board.", "RV2 3 This address is being used by another board."}},
      {{{"HD1", NETDESC_TYPE_HD, mac}},
       {"HD1 -1 In order to support an HD boards, there must be at least one RV, MX, SB, or LX board."}},
      {{{"HD1", NETDESC_TYPE_HD, mac}, {"LX1", NETDESC_TYPE_LX, "00A0B1C2D3E5"}}, {}},
      {{{"AA1", NETDESC_TYPE_AA, mac}},
       {"AA1 -1 In order to support audio processors, there must be at least one video processor."}},
      {{{"NP1", NETDESC_TYPE_NP, "10.0.0.1"}},
       {"NP1 -1 In order to support an NP board, there must be at least one RV, MX, or SB board."}},
      {{{"ES1", NETDESC_TYPE_ES, "10.0.0.1"}, {"ES2", NETDESC_TYPE_ES, "10.0.0.2"}},
       {"ES1 -1 In order to support an ES board, there must be at least one RV or MX.",
        "ES2 -1 In order to support an ES board, there must be at least one RV or MX."}},
      {{{"ES1", NETDESC_TYPE_ES, "10.0.0.1"}, {"RV1", NETDESC_TYPE_RV, mac}}, {}},
      {{{"NO1", NETDESC_TYPE_NPO, "10.0.0.1"}},
       {"NO1 -1 In order to support an NO board, there must be at least one RV or MX."}},
  };
  int n = 0;
  for (const auto& c : cases) {
    auto table = Table(TABLE_NETWORKDESCRIPTION);
    while (table->Count() > 0) table->DeleteRow(table->Rows().front(), EVENTSOURCE_APPLICATION);
    EXPECT_EQ(Validate(table, c.boards), c.findings) << "case " << n;
    ++n;
  }
}

// --- the serial protocol table's checks -----------------------------------------

class SerialChecks : public Boards {
 protected:
  // A board of that type whose serial row holds the given protocol/baud pairs from pair 1.
  RowPtr Board(const std::string& name, int32_t type, std::vector<std::pair<int32_t, int32_t>> pairs = {}) {
    auto board = Add(name, type);
    auto serial = SerialRow(*board);
    for (size_t i = 0; i < pairs.size(); ++i) {
      serial->SetValue(static_cast<int32_t>(i + 1), pairs[i].first);
      serial->SetValue(static_cast<int32_t>(i + 9), pairs[i].second);
    }
    return board;
  }
  std::vector<std::string> Findings() {
    std::vector<std::string> found;
    for (const auto& f : Table(TABLE_SERIALPROTOCOL)->Validate())
      found.push_back((f.Row() ? f.Row()->Name() : std::string("-")) + " " + std::to_string(f.PropertyId()) + " " +
                      std::to_string(f.ErrorType()) + " " + f.Description());
    return found;
  }
};

TEST_F(SerialChecks, AnEmptyTableAndTheDefaultsPass) {
  EXPECT_TRUE(Findings().empty());
  Board("RV1", NETDESC_TYPE_RV);
  Board("LX1", NETDESC_TYPE_LX);
  Board("SI1", NETDESC_TYPE_SI);
  Board("PC1", NETDESC_TYPE_PC);
  Board("HD1", NETDESC_TYPE_HD);
  EXPECT_TRUE(Findings().empty());
}

TEST_F(SerialChecks, ProtocolsAndBaudRatesThatDoNotFit) {
  constexpr int32_t kNone = SERPROT_BAUDRATE_NONE, k9600 = SERPROT_BAUDRATE_9600, k38400 = SERPROT_BAUDRATE_38400,
                    k230 = SERPROT_BAUDRATE_230400;
  // Remote router protocols twice on one RV board: pairs 1 and 5; TNP at 230K passes there.
  Board("RV1", NETDESC_TYPE_RV,
        {{SERPROT_PROTOCOL_TNP, k230}, {SERPROT_PROTOCOL_PLM, SERPROT_BAUDRATE_19200}, {0, kNone}, {0, kNone},
         {SERPROT_PROTOCOL_TNP, k230}});
  // ...but not on an SI board.
  Board("SI1", NETDESC_TYPE_SI, {{SERPROT_PROTOCOL_TNP, k230}});
  Board("SB1", NETDESC_TYPE_SB, {{SERPROT_PROTOCOL_ALP, k38400}});
  Board("M1", NETDESC_TYPE_M, {{SERPROT_PROTOCOL_NONE, k38400}});
  Board("LX1", NETDESC_TYPE_LX,
        {{SERPROT_PROTOCOL_KPD, k38400}, {SERPROT_PROTOCOL_KPD, k38400}, {SERPROT_PROTOCOL_PL, k9600},
         {SERPROT_PROTOCOL_PL, k9600}});
  Board("PL1", NETDESC_TYPE_PL, {{SERPROT_PROTOCOL_NONE, kNone}});
  Board("V1", NETDESC_TYPE_V, {{SERPROT_PROTOCOL_NONE, kNone}});
  Board("S1", NETDESC_TYPE_S, {{SERPROT_PROTOCOL_DEC, k38400}});
  auto lost = Board("LX2", NETDESC_TYPE_LX, {{99, k38400}});
  // A row whose board is gone is passed over by every check.
  auto orphan = Table(TABLE_SERIALPROTOCOL)->CreateRow();
  orphan->SetValue(1, int32_t{SERPROT_PROTOCOL_DEC});
  Table(TABLE_SERIALPROTOCOL)->AddRow(orphan, EVENTSOURCE_APPLICATION);
  trace.Clear();
  EXPECT_EQ(Findings(),
            (std::vector<std::string>{
                "SI1 1 1 Remote router protocols are not allowed.",
                "LX1 3 1 LX boards can only support party line protocol on ports 7 and 8.",
                "PL1 1 1 Only DXC or DX2 protocols are allowed.",
                "V1 1 1 Only KPD protocol is allowed.",
                "RV1 1 3 A remote router protocol can only be used once for this board.",
                "RV1 5 3 A remote router protocol can only be used once for this board.",
                "SI1 9 2 The chosen baud rate is not appropriate for the currently selected protocol.",
                "M1 9 2 The chosen baud rate is not appropriate for the currently selected protocol.",
                "S1 9 2 The chosen baud rate is not appropriate for the currently selected protocol.",
                "LX2 9 2 The chosen baud rate is not appropriate for the currently selected protocol.",
            }));
  EXPECT_TRUE(trace.Asserted("eProtocol=26"));
  EXPECT_TRUE(trace.Asserted("eProtocol=99"));
  EXPECT_TRUE(trace.errors.empty());
  (void)lost;
}

TEST_F(SerialChecks, MissingOrMisorderedControlBoards) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto sb = Board("SB1", NETDESC_TYPE_SB);
  Board("LX1", NETDESC_TYPE_LX);
  auto serial = Table(TABLE_SERIALPROTOCOL);
  // Swapped: one order finding, although later positions differ too.
  auto first = SerialRow(*rv);
  serial->DeleteRow(first, EVENTSOURCE_APPLICATION);
  auto again = serial->CreateRow();
  again->SetValue(SERPROT_PROP_BOARD, Value(rv));
  serial->AddRow(again, EVENTSOURCE_APPLICATION, SerialRow(*sb) == nullptr ? nullptr : serial->Rows().back());
  const std::string order =
      "- -1 52 The order of RV, SB, and LX boards in the Serial Protocol table must be the same as the order in the "
      "Network Description table. ";
  EXPECT_EQ(Findings(), (std::vector<std::string>{order}));
  serial->DeleteRow(again, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Findings(), (std::vector<std::string>{"- -1 52 The Serial Protocol table must have an entry for every RV, "
                                                  "SB, and LX board which exists in the Network Description table. "}));
}

}  // namespace
}  // namespace orin::model
