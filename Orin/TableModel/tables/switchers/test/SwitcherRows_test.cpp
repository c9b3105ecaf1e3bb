#include "Orin/TableModel/tables/switchers/SwitcherRows.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"

namespace orin::model {
namespace {

// A stand-in for the path-finding groups: rows of the tie-line group table type.
const TableDescription& GroupStandIn() {
  static const TableDescription d{.type = TABLE_PATHFINDINGSEQ,
                                  .tableClass = "PathFindingSeqTable",
                                  .rowClass = "PathFindingSeqRow",
                                  .columns = {{0, "GroupName", ColumnKind::Text}}};
  return d;
}

const TableCatalog& CatalogWithGroups() {
  static const TableCatalog catalog = [] {
    TableCatalog c = TableCatalog::Standard();
    c.Add(GroupStandIn());
    return c;
  }();
  return catalog;
}

class SwitcherRows : public ::testing::Test {
 protected:
  SwitcherRows() : doc(Document::Create(CatalogWithGroups())), events(*doc) {}
  ~SwitcherRows() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  RowPtr Level(const std::string& switcher, const std::string& name, int32_t inputs = 16, int32_t outputs = 16,
               int32_t physical = 1, const RowPtr& board = nullptr) {
    auto levels = doc->Table(TABLE_SWITCHERDESCRIPTION);
    auto row = levels->CreateRow();
    row->SetValue(SWITDESC_PROP_SWITCHER, switcher);
    row->SetValue(SWITDESC_PROP_LEVEL, name);
    row->SetValue(SWITDESC_PROP_INPUTS, std::to_string(inputs));
    row->SetValue(SWITDESC_PROP_OUTPUTS, std::to_string(outputs));
    row->SetValue(SWITDESC_PROP_PHYSICALLEVEL, std::to_string(physical));
    if (board)
      row->SetValue(SWITDESC_PROP_BOARD, Value(board));
    levels->AddRow(row, EVENTSOURCE_APPLICATION);
    return row;
  }
  TablePtr Inputs(const std::string& switcher) { return doc->Table(TABLE_SWITCHERINPUT, Value(switcher)); }
  TablePtr Outputs(const std::string& switcher) { return doc->Table(TABLE_SWITCHEROUTPUT, Value(switcher)); }
  RowPtr Add(const TablePtr& table, const std::string& name,
             std::vector<std::pair<RowPtr, std::string>> levels = {}) {
    auto row = table->CreateRow();
    row->SetValue(SWITINP_PROP_NAME, name);
    table->AddRow(row, EVENTSOURCE_APPLICATION);
    for (const auto& [level, text] : levels) row->SetValue(level->Id(), text);
    return row;
  }
  std::vector<std::string> Texts(const std::vector<ErrorInfo>& findings) {
    std::vector<std::string> texts;
    for (const auto& f : findings) texts.push_back(f.Description());
    return texts;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(SwitcherRows, ANameSharedByTwoSwitchersIsOneLogicalInputThatLivesWhileARowCarriesIt) {
  Level("MCR", "VIDEO");
  Level("STUDIO", "VIDEO");
  events.Take({"Row", "Table"});
  auto first = Add(Inputs("MCR"), " CAM1 ");
  auto second = Add(Inputs("STUDIO"), "CAM1");
  auto logicals = doc->Table(TABLE_LOGICALINPUT);
  ASSERT_EQ(logicals->Count(), 1);
  EXPECT_EQ(LogicalRowOf(*first), LogicalRowOf(*second));
  EXPECT_EQ(first->Name(), "CAM1");
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"RowAdded CAM1 TableModel", "RowChanged CAM1 TableModel",
                                                     "RowAdded CAM1", "RowChanged CAM1 TableModel",
                                                     "RowChanged CAM1 TableModel", "RowAdded CAM1"}));

  // A rename through the second shows in both; each row is announced once.
  second->SetValue(SWITINP_PROP_NAME, "CAMERA 1");
  second->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(first->Name(), "CAMERA 1");
  EXPECT_EQ(ToText(first->GetValue(SWITINP_PROP_NAME)), "CAMERA 1");
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"RowChanged CAMERA 1", "RowChanged CAMERA 1",
                                                     "RowChanged CAMERA 1 TableModel"}));

  Inputs("MCR")->DeleteRow(first, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(logicals->Count(), 1);
  EXPECT_EQ(first->Id(), 0);
  Inputs("STUDIO")->DeleteRow(second, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(logicals->Count(), 0);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"RowDeleted CAMERA 1", "RowDeleted CAMERA 1",
                                                     "RowDeleted CAMERA 1 TableModel"}));
}

TEST_F(SwitcherRows, LevelTextsAreReadBackInTheirOwnForm) {
  auto video = Level("MCR", "VIDEO");
  auto row = Add(Inputs("MCR"), "CAM1");
  auto groups = doc->Table(TABLE_PATHFINDINGSEQ);
  auto group = groups->CreateRow();
  group->SetValue(0, "TIE");
  groups->AddRow(group, EVENTSOURCE_APPLICATION);
  auto board = doc->Table(TABLE_NETWORKDESCRIPTION)->CreateRow();
  doc->Table(TABLE_NETWORKDESCRIPTION)->AddRow(board, EVENTSOURCE_APPLICATION);

  struct Case {
    Value given;
    std::string read;
    bool primary, indirect, refused;
  };
  const std::vector<Case> cases = {
      {Value(" 7p "), "007P", true, false, false}, {Value("12i"), "012I", false, true, false},
      {Value("5"), "005", false, false, false},    {Value("1234"), "1234", false, false, false},
      {Value("-3"), "-003", false, false, false},  {Value("2.5P"), "002P", true, false, false},
      {Value("40000"), "002P", true, false, true}, {Value("abc"), "", false, false, false},
      {Value("7P"), "007P", true, false, false},   {Value("P"), "", false, false, false},
      {Value("7P"), "007P", true, false, false},   {Value(), "", false, false, false},
      {Value(board), "", false, false, true},  // not a tie-line group: refused, the entry kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToText(c.given.IsRow() ? Value("a board") : c.given));
    trace.Clear();
    row->SetValue(video->Id(), c.given);
    EXPECT_EQ(ToText(row->GetValue(video->Id())), c.read);
    EXPECT_EQ(!trace.errors.empty(), c.refused);
    InputEntry entry;
    if (!c.read.empty()) {
      ASSERT_TRUE(InputEntryOf(*row, video->Id(), entry));
      EXPECT_EQ(entry.primary, c.primary);
      EXPECT_EQ(entry.indirect, c.indirect);
    } else {
      EXPECT_TRUE(IsEmpty(*row, video->Id()));
    }
  }
  row->SetValue(video->Id(), Value(group));
  EXPECT_EQ(row->GetValue(video->Id()).Row(), group);
  EXPECT_TRUE(IsTieLineGroup(*row, video->Id()));

  // Outputs: the number the text begins with; blank clears; beyond 16 bits refused.
  auto out = Add(Outputs("MCR"), "OUT1");
  for (const auto& [given, read] : std::vector<std::pair<std::string, std::string>>{
           {" 7 ", "007"}, {"x9", "000"}, {"12abc", "012"}, {"70000", "012"}, {"  ", ""}}) {
    out->SetValue(video->Id(), given);
    EXPECT_EQ(ToText(out->GetValue(video->Id())), read) << given;
  }
}

TEST_F(SwitcherRows, DeletingALevelDropsItsEntriesAndItsColumn) {
  auto video = Level("MCR", "VIDEO");
  auto audio = Level("MCR", "AUDIO");
  auto row = Add(Inputs("MCR"), "CAM1", {{video, "1P"}, {audio, "2P"}});
  auto out = Add(Outputs("MCR"), "OUT1", {{video, "3"}});
  const int32_t videoId = video->Id();
  doc->Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(video, EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(IsEmpty(*row, videoId));
  EXPECT_TRUE(IsEmpty(*out, videoId));
  EXPECT_EQ(ToText(row->GetValue(audio->Id())), "002P");
  auto switcher = SwitcherOf(Inputs("MCR"));
  EXPECT_EQ(Levels(*switcher), (std::vector<RowPtr>{audio}));
}

TEST_F(SwitcherRows, EntriesStayWithTheLogicalInputWhileAnotherSwitcherCarriesIt) {
  auto video = Level("MCR", "VIDEO");
  Level("STUDIO", "VIDEO");
  auto first = Add(Inputs("MCR"), "CAM1", {{video, "7P"}});
  Add(Inputs("STUDIO"), "CAM1");
  Inputs("MCR")->DeleteRow(first, EVENTSOURCE_APPLICATION);
  auto again = Add(Inputs("MCR"), "CAM1");
  EXPECT_EQ(ToText(again->GetValue(video->Id())), "007P");
  // A row without a name yet has no logical input: its level writes change nothing.
  auto unnamed = Inputs("MCR")->CreateRow();
  trace.Clear();
  unnamed->SetValue(video->Id(), "5");
  EXPECT_FALSE(trace.errors.empty());
  EXPECT_EQ(doc->Table(TABLE_LOGICALINPUT)->Count(), 1);
}

TEST_F(SwitcherRows, OutputsShareTheirSecurityFieldsThroughTheLogicalOutput) {
  Level("MCR", "VIDEO");
  Level("STUDIO", "VIDEO");
  auto a = Add(Outputs("MCR"), "OUT1");
  auto b = Add(Outputs("STUDIO"), "OUT1");
  a->SetValue(SWITOUT_PROP_PASSWORD, "12");
  a->SetValue(SWITOUT_PROP_SECURITYTYPE, int32_t{NETDESC_TYPE_NONE});
  EXPECT_EQ(ToText(b->GetValue(SWITOUT_PROP_PASSWORD)), "12");
  b->SetValue(SWITOUT_PROP_PASSWORD, "none");
  EXPECT_EQ(ToText(a->GetValue(SWITOUT_PROP_PASSWORD)), "");
  EXPECT_EQ(doc->Table(TABLE_LOGICALOUTPUT)->Count(), 1);
}

TEST_F(SwitcherRows, TheTablesCheckTheirEntriesAcrossLevels) {
  auto board = doc->Table(TABLE_NETWORKDESCRIPTION)->CreateRow();
  board->SetValue(NETDESC_PROP_NAME, "RV1");
  doc->Table(TABLE_NETWORKDESCRIPTION)->AddRow(board, EVENTSOURCE_APPLICATION);
  auto video = Level("MCR", "VIDEO", 16, 16, 1);
  auto key = Level("MCR", "KEY", 0, 16, 1);
  struct Case {
    std::string name;
    std::function<void()> make;
    std::vector<std::string> inputs, outputs;
  };
  const std::vector<Case> cases = {
      {"an indirect without a primary",
       [&] {
         Add(Inputs("MCR"), "A", {{video, "5I"}});
         Add(Inputs("MCR"), "B", {{video, "6P"}, {key, ""}});
         Add(Inputs("MCR"), "C", {{video, "6I"}});
       },
       {"There is no corresponding primary for this indirect."},
       {}},
      {"a duplicate primary",
       [&] {
         Add(Inputs("MCR"), "A", {{video, "7P"}});
         Add(Inputs("MCR"), "B", {{video, "7p"}});
       },
       {"A primary physical input's name must be unique within each level.",
        "A primary physical input's name must be unique within each level."},
       {}},
      {"an input beyond the level's size",
       [&] {
         Add(Inputs("MCR"), "A", {{video, "15"}});
         Add(Inputs("MCR"), "B", {{video, "16"}, {key, "1P"}});
       },
       {"The physical input 016 on level \"VIDEO\" must be less than 16. See #In in the Switcher Description table.",
        "The physical input 001 on level \"KEY\" is invalid. Number of inputs is 0. See #In in the Switcher "
        "Description table."},
       {}},
      {"a security board with a type",
       [&] {
         auto out = Add(Outputs("MCR"), "OUT1");
         out->SetValue(SWITOUT_PROP_BOARD, Value(board));
         out->SetValue(SWITOUT_PROP_SECURITYTYPE, int32_t{NETDESC_TYPE_M});
       },
       {},
       {"Either the security board or the security type must be left blank.",
        "Either the security board or the security type must be left blank."}},
      {"an output used on two levels that share board and physical level",
       [&] { Add(Outputs("MCR"), "OUT1", {{video, "3"}, {key, "3"}}); },
       {},
       {std::string("Physical outputs must be unique within a level. When 2 or more levels have the same Plvl and are "
                    "connected to the same board, physical outputs must be unique among the combined level columns."),
        std::string("Physical outputs must be unique within a level. When 2 or more levels have the same Plvl and are "
                    "connected to the same board, physical outputs must be unique among the combined level "
                    "columns.")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& t : {Inputs("MCR"), Outputs("MCR")})
      for (const auto& r : t->Rows()) t->DeleteRow(r, EVENTSOURCE_APPLICATION);
    c.make();
    EXPECT_EQ(Texts(Inputs("MCR")->Validate()), c.inputs);
    EXPECT_EQ(Texts(Outputs("MCR")->Validate()), c.outputs);
  }
}

// An output used twice across a group's level columns is reported on each cell
// that holds it, column by column and rows in table order; another group (here
// another physical level) counts apart.
TEST_F(SwitcherRows, UniqueOutputsAreCountedAcrossTheLevelGroupColumnByColumn) {
  auto video = Level("MCR", "VIDEO", 16, 16, 1);
  auto key = Level("MCR", "KEY", 16, 16, 1);
  auto audio = Level("MCR", "AUDIO", 16, 16, 2);
  auto a = Add(Outputs("MCR"), "A", {{video, "-4"}, {key, "5"}, {audio, "5"}});
  auto b = Add(Outputs("MCR"), "B", {{video, "5"}, {key, "-4"}, {audio, "6"}});
  Add(Outputs("MCR"), "C", {{video, "7"}, {audio, "7"}});
  std::vector<std::pair<RowPtr, int32_t>> cells;
  for (const auto& f : Outputs("MCR")->Validate()) {
    EXPECT_EQ(f.ErrorType(), ERROR_TYPE_USECOUNTACROSSPROPERTIES);
    cells.emplace_back(f.Row(), f.PropertyId());
  }
  EXPECT_EQ(cells, (std::vector<std::pair<RowPtr, int32_t>>{
                       {a, video->Id()}, {b, video->Id()}, {a, key->Id()}, {b, key->Id()}}));
}

TEST_F(SwitcherRows, TheLevelTextGrammar) {
  EXPECT_TRUE(IsLongNumber(" -12.5 "));
  EXPECT_FALSE(IsLongNumber("1e3"));
  EXPECT_FALSE(IsLongNumber("0x10"));
  EXPECT_FALSE(IsLongNumber("3000000000"));
  EXPECT_EQ(ParseInputLevelText("2.5").number, 2);
  EXPECT_EQ(ParseInputLevelText("3.5").number, 4);
  EXPECT_THROW(ParseInputLevelText("32768P"), ConversionError);
  EXPECT_EQ(ParseInputLevelText("-32768P").number, -32768);
  EXPECT_EQ(*ParseOutputLevelText("  -4x"), -4);
}

}  // namespace
}  // namespace orin::model
