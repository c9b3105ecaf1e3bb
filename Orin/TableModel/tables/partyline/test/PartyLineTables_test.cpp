#include "Orin/TableModel/tables/partyline/PartyLineTables.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/test/FindingTexts.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::model {
namespace {

using fixtures::AddRow;

// What a finding says, in one line: "<row name>/<property>: <text>".
using test::FindingTexts;

// A serial row whose every read fails.
class BrokenSerialRow final : public IRow {
 public:
  int32_t Id() const override { return 99; }
  bool MeetsCriteria(int32_t) const override { return true; }
  std::string Name() const override { return "broken"; }
  void OnAdd() override {}
  void OnDelete() override {}
  std::shared_ptr<ITable> GetTable() const override { return nullptr; }
  void SetTable(const std::shared_ptr<ITable>&) override {}
  void Update(EventSources) override {}
  Value GetValue(int32_t) const override { throw std::runtime_error("unreadable"); }
  void SetValue(int32_t, const Value&) override {}
};

class PartyLines : public ::testing::Test {
 protected:
  PartyLines() : doc(Document::Create()), events(*doc) {}
  ~PartyLines() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  RowPtr Board(const std::string& name, int32_t type) {
    return AddRow(doc->Table(TABLE_NETWORKDESCRIPTION), {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  }
  void SetPair(const RowPtr& board, int32_t pair, int32_t protocol) {
    auto serial = SerialRow(*board);
    serial->SetValue(SERPROT_PROP_PROTOCOL1 + pair - 1, protocol);
    serial->Update(EVENTSOURCE_APPLICATION);
  }
  RowPtr Line(const RowPtr& board) {
    return AddRow(Descriptions(), {{PARTYLINEDESCRIPTION_PROP_BOARD, board ? Value(board) : Value(Value::RowRef())}});
  }
  TablePtr Descriptions() { return doc->Table(TABLE_PARTYLINEDESCRIPTION); }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(PartyLines, AnLXBoardNeedsThePartyLineProtocolOnItsFourthPortPair) {
  const std::string lxFinding = "Party line protocol must be defined on ports 7 and 8 of the chosen LX board.";
  struct Case {
    const char* name;
    int32_t type;
    int32_t pair3, pair4;  // -1: as the board's defaults leave it
    bool withSerialRow;
    bool finding;
  };
  const Case cases[] = {
      {"PL1", NETDESC_TYPE_PL, -1, SERPROT_PROTOCOL_NONE, true, false},  // a PL board is not checked
      {"LXPL", NETDESC_TYPE_LX, -1, SERPROT_PROTOCOL_PL, true, false},
      {"LXKPD", NETDESC_TYPE_LX, -1, SERPROT_PROTOCOL_KPD, true, true},
      {"LXNONE", NETDESC_TYPE_LX, -1, SERPROT_PROTOCOL_NONE, true, true},
      {"LXPAIR3", NETDESC_TYPE_LX, SERPROT_PROTOCOL_PL, SERPROT_PROTOCOL_KPD, true, true},  // only pair 4 counts
      {"LXBARE", NETDESC_TYPE_LX, -1, -1, false, true},  // no serial protocol row at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = Board(c.name, c.type);
    if (c.pair3 >= 0)
      SetPair(board, 3, c.pair3);
    if (c.pair4 >= 0)
      SetPair(board, 4, c.pair4);
    if (!c.withSerialRow)
      std::static_pointer_cast<DescribedRow>(board)->SetCell(NETDESC_HIDDEN_SERIALROW, Value(Value::RowRef()));
    auto line = Line(board);
    const auto findings = Descriptions()->Validate();
    if (c.finding) {
      ASSERT_EQ(findings.size(), 1u);
      EXPECT_EQ(findings[0].Description(), lxFinding);
      EXPECT_EQ(findings[0].ErrorType(), ERROR_TYPE_PARTYLINEREQUIRED);
      EXPECT_EQ(findings[0].Row(), line);
      EXPECT_EQ(findings[0].PropertyId(), PARTYLINEDESCRIPTION_PROP_BOARD);
    } else {
      EXPECT_TRUE(findings.empty());
    }
    Descriptions()->DeleteRow(line, EVENTSOURCE_APPLICATION);
  }
}

TEST_F(PartyLines, MissingBoardsComeFirstAndARowThatCannotBeReadIsSkipped) {
  auto lx = Board("LX1", NETDESC_TYPE_LX);
  auto broken = Board("LX2", NETDESC_TYPE_LX);
  std::static_pointer_cast<DescribedRow>(broken)->SetCell(NETDESC_HIDDEN_SERIALROW,
                                                          Value(RowPtr(std::make_shared<BrokenSerialRow>())));
  Line(lx);
  Line(nullptr);
  Line(broken);
  Line(lx);
  EXPECT_EQ(FindingTexts(Descriptions()->Validate()),
            (std::vector<std::string>{
                "/1: A board must be chosen.",
                "LX1/1: Party line protocol must be defined on ports 7 and 8 of the chosen LX board.",
                "LX1/1: Party line protocol must be defined on ports 7 and 8 of the chosen LX board.",
            }));
  EXPECT_EQ(trace.errors.size(), 1u) << "the unreadable row is reported";
}

TEST_F(PartyLines, DescriptionRowValuesAndTheFixedBaudRate) {
  auto row = Descriptions()->CreateRow();
  EXPECT_EQ(row->Name(), "");
  EXPECT_TRUE(row->GetValue(PARTYLINEDESCRIPTION_PROP_BOARD).IsRow());
  EXPECT_EQ(row->GetValue(PARTYLINEDESCRIPTION_PROP_BOARD).Row(), nullptr);
  EXPECT_EQ(CLong(row->GetValue(PARTYLINEDESCRIPTION_PROP_PROTOCOLTYPE)), PARTYLINE_PROTO_TYPE_SUPER);
  EXPECT_EQ(CLong(row->GetValue(PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER)), 3);
  EXPECT_EQ(CLong(row->GetValue(PARTYLINEDESCRIPTION_PROP_BAUDRATE)), SERPROT_BAUDRATE_38400);
  // Property 4 ignores a write silently; the name is read-only; 40000 is no 16-bit number.
  row->SetValue(PARTYLINEDESCRIPTION_PROP_BAUDRATE, int32_t{1});
  row->SetValue(PARTYLINEDESCRIPTION_PROP_NAME, "X");
  row->SetValue(PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER, int32_t{40000});
  row->SetValue(PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER + 3, int32_t{1});
  EXPECT_EQ(CLong(row->GetValue(PARTYLINEDESCRIPTION_PROP_BAUDRATE)), SERPROT_BAUDRATE_38400);
  EXPECT_EQ(row->Name(), "");
  EXPECT_EQ(CLong(row->GetValue(PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER)), 3);
  EXPECT_EQ(trace.assertions, (std::vector<std::string>{"Read-only property", "Non-existent property"}));
  EXPECT_EQ(trace.errors.size(), 1u);
  EXPECT_TRUE(row->MeetsCriteria(NETDESC_CRIT_IS_PL_LX));
}

TEST_F(PartyLines, TheBoardIsDroppedWhenDeletedOrRetypedAwayFromAPartyLineBoard) {
  auto pl = Board("PL1", NETDESC_TYPE_PL);
  auto lx = Board("LX1", NETDESC_TYPE_LX);
  auto onPl = Line(pl);
  auto onLx = Line(lx);
  events.Take();
  pl->SetValue(NETDESC_PROP_NAME, "PL9");
  pl->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(onPl->Name(), "PL9");
  lx->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_PL});  // still a party-line board
  lx->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(onLx->Name(), "LX1");
  lx->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_RV});
  lx->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(onLx->GetValue(PARTYLINEDESCRIPTION_PROP_BOARD).Row(), nullptr);
  const auto changed = events.Take({"RowChanged"});
  EXPECT_NE(std::find(changed.begin(), changed.end(), "RowChanged  TableModel"), changed.end());
  doc->Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(pl, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(onPl->Name(), "");
  EXPECT_TRUE(events.Take({"RowChanged"}).empty()) << "a deleted board is dropped silently";
  EXPECT_EQ(Descriptions()->Count(), 2);
}

TEST_F(PartyLines, NumbersAreThreeDigitTextsInRangeAndUnique) {
  auto inputs = doc->Table(TABLE_PARTYLINEINPUT);
  std::string cam = "CAM1";
  auto logical = LogicalInput(doc->Table(TABLE_LOGICALINPUT), cam, true);
  auto row = inputs->CreateRow();
  EXPECT_EQ(ToText(row->GetValue(PARTYLINEINPUT_PROP_PARTYLINEINPUT)), "000");
  struct Case {
    Value written;
    const char* read;
  };
  const Case cases[] = {{"012", "012"}, {int32_t{7}, "007"}, {int32_t{-1}, "-001"}, {int32_t{1000}, "1000"},
                        {"x", "1000"},  {"", "1000"},        {int32_t{249}, "249"}};
  for (const auto& c : cases) {
    row->SetValue(PARTYLINEINPUT_PROP_PARTYLINEINPUT, c.written);
    EXPECT_EQ(ToText(row->GetValue(PARTYLINEINPUT_PROP_PARTYLINEINPUT)), c.read) << ToText(c.written);
  }
  EXPECT_EQ(trace.errors.size(), 2u) << "a text that is no number is refused by the column";

  auto add = [&](int32_t number, bool withInput = true) {
    return AddRow(inputs, {{PARTYLINEINPUT_PROP_SWITCHERINPUT, withInput ? Value(logical) : Value(Value::RowRef())},
                           {PARTYLINEINPUT_PROP_PARTYLINEINPUT, number}});
  };
  add(0);
  add(249);
  add(7);
  add(7);
  add(300);
  add(300);
  add(-1, false);
  Line(Board("PL1", NETDESC_TYPE_PL));
  EXPECT_EQ(FindingTexts(inputs->Validate()),
            (std::vector<std::string>{
                "/1: An input must be chosen.",
                "CAM1/2: The party line input must be between 0 and 249.",
                "CAM1/2: The party line input must be between 0 and 249.",
                "/2: The party line input must be between 0 and 249.",
                "CAM1/2: There is another row that is using the same party line input number.",
                "CAM1/2: There is another row that is using the same party line input number.",
                "CAM1/2: There is another row that is using the same party line input number.",
                "CAM1/2: There is another row that is using the same party line input number.",
            }));
  // Deleting the logical input leaves the row in its table, without an announcement.
  events.Take();
  doc->Table(TABLE_LOGICALINPUT)->DeleteRow(logical, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(inputs->Item(Value(int32_t{1}))->Name(), "");
  EXPECT_EQ(events.Take({"RowChanged"}), std::vector<std::string>{});
  EXPECT_EQ(inputs->Count(), 7);
}

TEST_F(PartyLines, NumberTablesWithRowsNeedADescriptionRow) {
  std::string name = "TX1";
  auto out = LogicalOutput(doc->Table(TABLE_LOGICALOUTPUT), name, true);
  auto outputs = doc->Table(TABLE_PARTYLINEOUTPUT);
  auto levels = doc->Table(TABLE_PARTYLINELEVELS);
  const std::string needs =
      "-/-1: There must be at least one entry in the Party Line Description table in order to use this table.";
  EXPECT_TRUE(outputs->Validate().empty()) << "an empty table needs nothing";
  AddRow(outputs, {{PARTYLINEOUTPUT_PROP_SWITCHEROUTPUT, out}, {PARTYLINEOUTPUT_PROP_PARTYLINEOUTPUT, int32_t{4}}});
  AddRow(outputs, {{PARTYLINEOUTPUT_PROP_SWITCHEROUTPUT, out}, {PARTYLINEOUTPUT_PROP_PARTYLINEOUTPUT, int32_t{4}}});
  EXPECT_EQ(FindingTexts(outputs->Validate()),
            (std::vector<std::string>{
                "TX1/2: There is another row that is using the same party line output number.",
                "TX1/2: There is another row that is using the same party line output number.",
                needs,
            }));
  EXPECT_EQ(outputs->Validate().back().ErrorType(), ERROR_TYPE_FOREIGNROW);
  // Levels: 1 to 7, any number of rows, duplicates allowed; named after the switcher alone.
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto video = fixtures::AddLevel(*doc, "MCR", "VIDEO", rv, SWITDESC_DRIVER_BINARY, 1);
  auto audio = fixtures::AddLevel(*doc, "MCR", "AUDIO", rv, SWITDESC_DRIVER_BINARY, 2);
  for (int32_t n : {1, 7, 7, 0, 8})
    AddRow(levels, {{PARTYLINELEVEL_PROP_SWITCHERANDLEVEL, n == 8 ? audio : video},
                    {PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER, n}});
  auto fresh = AddRow(levels, {});
  fresh->SetValue(PARTYLINELEVEL_PROP_NAME, "X");
  EXPECT_TRUE(trace.Asserted("Read-only eProperty=0"));
  EXPECT_EQ(FindingTexts(levels->Validate()), (std::vector<std::string>{
                                                  "/1: A level must be chosen.",
                                                  "MCR/2: The party line level must be between 1 and 7.",
                                                  "MCR/2: The party line level must be between 1 and 7.",
                                                  "/2: The party line level must be between 1 and 7.",
                                                  needs,
                                              }));
  Line(nullptr);
  EXPECT_EQ(outputs->Validate().size(), 2u) << "any description row will do";
  doc->Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(video, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(levels->Validate().size(), 8u) << "four more rows lost their level";
}

}  // namespace
}  // namespace orin::model
