#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/network/SerialProtocolTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"

namespace orin::model {
namespace {

class Switchers : public ::testing::Test {
 protected:
  Switchers() : doc(Document::Create()), events(*doc) {}
  ~Switchers() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Levels() { return doc->Table(TABLE_SWITCHERDESCRIPTION); }
  TablePtr SwitcherTable() { return doc->Table(TABLE_SWITCHER); }
  RowPtr Level(const std::string& switcher, const std::string& name, const RowPtr& board = nullptr) {
    auto row = Levels()->CreateRow();
    row->SetValue(SWITDESC_PROP_SWITCHER, switcher);
    row->SetValue(SWITDESC_PROP_LEVEL, name);
    if (board)
      row->SetValue(SWITDESC_PROP_BOARD, Value(board));
    Levels()->AddRow(row, EVENTSOURCE_APPLICATION);
    return row;
  }
  RowPtr Board(const std::string& name, int32_t type) {
    auto row = doc->Table(TABLE_NETWORKDESCRIPTION)->CreateRow();
    row->SetValue(NETDESC_PROP_NAME, name);
    row->SetValue(NETDESC_PROP_TYPE, type);
    doc->Table(TABLE_NETWORKDESCRIPTION)->AddRow(row, EVENTSOURCE_APPLICATION);
    return row;
  }
  std::vector<std::string> Log() { return events.Take({"Row", "Table"}); }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(Switchers, TheFirstLevelMakesTheSwitcherAndItsTablesAndOthersJoinIt) {
  auto video = Level("MCR", "VIDEO");
  EXPECT_EQ(Log(), (std::vector<std::string>{"RowAdded MCR TableModel", "TableAdded MCR TableModel",
                                              "TableAdded MCR TableModel", "RowAdded VIDEO (MCR)"}));
  auto audio = Level(" mcr ", "AUDIO");
  EXPECT_EQ(Log(), (std::vector<std::string>{"RowAdded AUDIO (MCR)"}));
  EXPECT_EQ(ToText(audio->GetValue(SWITDESC_PROP_SWITCHER)), "MCR");
  ASSERT_EQ(SwitcherTable()->Count(), 1);
  auto mcr = SwitcherTable()->Rows().front();
  EXPECT_EQ(orin::model::Levels(*mcr), (std::vector<RowPtr>{video, audio}));
  std::string name = "  Mcr ";
  EXPECT_EQ(Switcher(SwitcherTable(), name), mcr);
  EXPECT_EQ(name, "Mcr");
  name = "   ";
  EXPECT_EQ(Switcher(SwitcherTable(), name, true), nullptr);
  name = "STUDIO";
  EXPECT_EQ(Switcher(SwitcherTable(), name), nullptr);
  EXPECT_EQ(SwitcherTable()->Count(), 1);

  // The tables carry the switcher's name, also after a rename.
  auto inputs = doc->Table(TABLE_SWITCHERINPUT, Value("MCR"));
  auto outputs = doc->Table(TABLE_SWITCHEROUTPUT, Value("MCR"));
  ASSERT_NE(inputs, nullptr);
  ASSERT_NE(outputs, nullptr);
  EXPECT_EQ(SwitcherOf(inputs), mcr);
  mcr->SetValue(SWITCHER_PROP_NAME, "MASTER");
  EXPECT_EQ(AsIMultiTable(inputs)->Name(), "MASTER");
  EXPECT_EQ(doc->Table(TABLE_SWITCHEROUTPUT, Value("MASTER")), outputs);
  EXPECT_EQ(video->Name(), "VIDEO (MASTER)");
  // The frames: always used, never copied, no table-level values.
  EXPECT_TRUE(AsIMultiTable(inputs)->IsUsed());
  EXPECT_TRUE(AsIMultiTable(inputs)->MeetsCriteria(77));
  EXPECT_EQ(AsIMultiTable(inputs)->Copy("X", 0, nullptr), nullptr);
  EXPECT_TRUE(trace.Asserted("Cannot copy table."));
  trace.Clear();
  EXPECT_TRUE(inputs->GetValue(SWITCHERIO_HIDDEN_SWITCHER).IsEmpty());
  EXPECT_TRUE(trace.Asserted("Non-existent property"));
  EXPECT_EQ(inputs->TableType(), TABLE_SWITCHERINPUT);
  EXPECT_EQ(outputs->TableType(), TABLE_SWITCHEROUTPUT);
}

// A switcher's levels, asked between changes of every kind that can alter them: each answer
// follows the tables as they are at that moment.
TEST_F(Switchers, LevelsFollowEveryChangeBetweenAsks) {
  auto video = Level("MCR", "VIDEO");
  auto studio = Level("STUDIO", "VIDEO");
  auto audio = Level("MCR", "AUDIO");
  auto mcr = SwitcherOf(doc->Table(TABLE_SWITCHERINPUT, Value("MCR")));
  auto st = SwitcherOf(doc->Table(TABLE_SWITCHERINPUT, Value("STUDIO")));
  ASSERT_NE(mcr, nullptr);
  ASSERT_NE(st, nullptr);
  using Rows = std::vector<RowPtr>;
  const auto levels = [](const RowPtr& switcher) { return orin::model::Levels(*switcher); };
  EXPECT_EQ(levels(mcr), (Rows{video, audio}));
  EXPECT_EQ(levels(st), (Rows{studio}));

  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"a level moves to the other switcher", [&] { audio->SetValue(SWITDESC_PROP_SWITCHER, "STUDIO"); }},
      {"a level is added", [&] { Level("MCR", "KEY"); }},
      {"a level is deleted", [&] { Levels()->DeleteRow(video, EVENTSOURCE_APPLICATION); }},
      {"a switcher is renamed", [&] { mcr->SetValue(SWITCHER_PROP_NAME, "MASTER"); }},
      {"a level moves to the end", [&] {
         std::dynamic_pointer_cast<DescribedTable>(Levels())->MoveToBottom(studio);
       }},
      {"a switcher is deleted", [&] { SwitcherTable()->DeleteRow(st, EVENTSOURCE_APPLICATION); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    for (const auto& switcher : {mcr, st}) {
      if (!switcher->GetTable())
        continue;  // deleted
      Rows expected;
      for (const auto& level : Levels()->Rows()) {
        if (ToText(level->GetValue(SWITDESC_PROP_SWITCHER)) == switcher->Name())
          expected.push_back(level);
      }
      EXPECT_EQ(levels(switcher), expected) << "after " << what << ", switcher " << switcher->Name();
    }
  }
  EXPECT_EQ(levels(mcr), (Rows{FindLevel(Levels(), "MASTER", "KEY")}));
  EXPECT_EQ(ToText(studio->GetValue(SWITDESC_PROP_SWITCHER)), "");
}

// A switcher found by name, and its tables by the switcher's name, after each change that can
// alter the answer; each lookup asked a few times between changes, so that the answers of an
// unchanged Document come from its index. Each answer is what a walk finds: the first switcher
// in table order whose name equals the name ignoring case, the first table of exactly that name.
TEST_F(Switchers, SwitchersAndTheirTablesAreFoundByNameAfterEveryChange) {
  const auto folded = [](std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  const auto walkSwitcher = [&](const std::string& name) -> RowPtr {
    for (const auto& row : SwitcherTable()->Rows())
      if (folded(row->Name()) == folded(name))
        return row;
    return nullptr;
  };
  const auto walkTable = [&](int32_t type, const std::string& name) -> TablePtr {
    for (const auto& table : *doc->MultiTableCollection(type))
      if (AsIMultiTable(table)->Name() == name)
        return table;
    return nullptr;
  };
  Level("MCR", "VIDEO");
  Level("STUDIO", "VIDEO");
  auto mcr = walkSwitcher("MCR");
  auto studio = walkSwitcher("STUDIO");
  ASSERT_NE(mcr, nullptr);
  ASSERT_NE(studio, nullptr);
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"a level names a new switcher in lower case", [&] { Level("edit", "VIDEO"); }},
      {"a level names a switcher in another case", [&] { Level("Studio", "KEY"); }},
      {"a switcher is renamed", [&] { mcr->SetValue(SWITCHER_PROP_NAME, "MASTER"); }},
      {"a level names the old name", [&] { Level("mcr", "AUDIO"); }},
      {"a switcher of another case is added before the first", [&] {
         auto row = SwitcherTable()->CreateRow();
         row->SetValue(SWITCHER_PROP_NAME, "studio");
         SwitcherTable()->AddRow(row, EVENTSOURCE_APPLICATION, studio);
       }},
      {"the first switcher moves to the end", [&] {
         std::dynamic_pointer_cast<DescribedTable>(SwitcherTable())->MoveToBottom(walkSwitcher("STUDIO"));
       }},
      {"a switcher is deleted", [&] { SwitcherTable()->DeleteRow(studio, EVENTSOURCE_APPLICATION); }},
      {"a renamed switcher takes back its name", [&] { mcr->SetValue(SWITCHER_PROP_NAME, "MCR"); }},
  };
  const std::vector<std::string> names = {"MCR", "mcr", "MASTER", "STUDIO", "Studio", "studio", "EDIT", "edit"};
  for (const auto& [what, change] : changes) {
    change();
    for (int ask = 0; ask < 4; ++ask) {
      for (const auto& name : names) {
        std::string trimmed = name;
        EXPECT_EQ(Switcher(SwitcherTable(), trimmed), walkSwitcher(name)) << what << ": " << name;
        for (int32_t type : {TABLE_SWITCHERINPUT, TABLE_SWITCHEROUTPUT})
          EXPECT_EQ(doc->Table(type, Value(name)), walkTable(type, name)) << what << ": " << name;
      }
    }
  }
  // The level naming the old name made a switcher of its own, named as the level gave it; the
  // first switcher, renamed back, is found before it. A switcher row added to the table by hand
  // has no tables.
  std::string name = "mcr";
  EXPECT_EQ(Switcher(SwitcherTable(), name), mcr);
  EXPECT_EQ(doc->TableNames(TABLE_SWITCHERINPUT), (std::vector<std::string>{"MCR", "edit", "mcr"}));
}

TEST_F(Switchers, CleanupDeletesTheSwitchersNoLevelNames) {
  auto video = Level("MCR", "VIDEO");
  auto studio = Level("STUDIO", "VIDEO");
  Log();
  Cleanup(SwitcherTable());
  EXPECT_TRUE(Log().empty());
  Levels()->DeleteRow(studio, EVENTSOURCE_APPLICATION);
  Log();
  Cleanup(SwitcherTable());
  EXPECT_EQ(Log(), (std::vector<std::string>{"RowDeleted STUDIO TableModel", "TableDeleted STUDIO TableModel",
                                              "TableDeleted STUDIO TableModel"}));
  EXPECT_EQ(doc->TableNames(TABLE_SWITCHERINPUT), (std::vector<std::string>{"MCR"}));
  // A level naming the switcher in another case keeps it, though it is not among its levels.
  auto mcr = SwitcherTable()->Rows().front();
  auto other = SwitcherTable()->CreateRow();
  other->SetValue(SWITCHER_PROP_NAME, "mcr");
  SwitcherTable()->AddRow(other, EVENTSOURCE_APPLICATION);
  Cleanup(SwitcherTable());
  EXPECT_EQ(SwitcherTable()->Count(), 2);
  EXPECT_TRUE(orin::model::Levels(*other).empty());
  // Deleting the switcher leaves the level without one, silently.
  Log();
  SwitcherTable()->DeleteRow(mcr, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Log(), (std::vector<std::string>{"RowDeleted MCR", "TableDeleted MCR TableModel",
                                              "TableDeleted MCR TableModel"}));
  EXPECT_EQ(ToText(video->GetValue(SWITDESC_PROP_SWITCHER)), "");
  EXPECT_EQ(video->Name(), "VIDEO");
}

TEST(SwitcherLevelCriteria, BoardTypeAndDriverDecide) {
  auto doc = Document::Create();
  test::TraceRecorder trace;
  auto boards = doc->Table(TABLE_NETWORKDESCRIPTION);
  struct Case {
    int32_t boardType;  // -1: no board
    int32_t driver;
    std::set<int32_t> met;
  } cases[] = {
      {-1, SWITDESC_DRIVER_NONE, {0, 7, 9, 11, 47, 48}},
      {NETDESC_TYPE_RV, SWITDESC_DRIVER_BINARY, {0, 1, 7, 10, 28, 29, 30, 39, 41, 45, 47, 49}},
      {NETDESC_TYPE_LX, SWITDESC_DRIVER_BINARY, {0, 3, 7, 10, 28, 29, 30, 39, 40, 45, 47, 49}},
      {NETDESC_TYPE_AA, SWITDESC_DRIVER_PELLAM, {0, 5, 6, 8, 9, 12, 13, 15, 29, 30, 45, 47, 48, 49}},
      {NETDESC_TYPE_HD, SWITDESC_DRIVER_LEITCH, {0, 4, 6, 8, 9, 11, 13, 14, 31, 47, 48}},
      {NETDESC_TYPE_SB, SWITDESC_DRIVER_SWP08R, {0, 2, 7, 9, 11, 13, 45, 47, 48, 50}},
      {NETDESC_TYPE_CP, SWITDESC_DRIVER_NP_LAN, {0, 7, 9, 11, 43, 45, 46, 47, 48}},
  };
  for (const auto& c : cases) {
    auto level = DescribedRow::Create(SwitcherDescriptionTableDescription());
    if (c.boardType >= 0) {
      auto board = boards->CreateRow();
      board->SetValue(NETDESC_PROP_TYPE, c.boardType);
      level->SetValue(SWITDESC_PROP_BOARD, Value(board));
    }
    level->SetValue(SWITDESC_PROP_DRIVER, c.driver);
    for (int32_t id = 0; id <= 50; ++id)
      EXPECT_EQ(level->MeetsCriteria(id), c.met.count(id) == 1)
          << "board " << c.boardType << " driver " << c.driver << " criterion " << id;
  }
  EXPECT_TRUE(trace.assertions.empty());
  auto level = DescribedRow::Create(SwitcherDescriptionTableDescription());
  EXPECT_TRUE(level->MeetsCriteria(51));
  EXPECT_TRUE(trace.Asserted("Unidentified CriteriaId"));
  // The ES device number: 65 to 74 with the ES LAN driver, blank with any other.
  level->SetValue(SWITDESC_PROP_DRIVER, int32_t{SWITDESC_DRIVER_ES_LAN});
  for (auto [text, valid] : std::vector<std::pair<std::string, bool>>{
           {"64", false}, {"65", true}, {"74", true}, {"75", false}, {"", false}}) {
    level->SetValue(SWITDESC_PROP_3LI, text);
    EXPECT_EQ(level->MeetsCriteria(SWITDESC_CRIT_VALID_ESDEVICE_NUM), valid) << text;
  }
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

TEST(SwitcherLevelRow, NumbersAsTextAndRefusedReferences) {
  test::TraceRecorder trace;
  auto level = DescribedRow::Create(SwitcherDescriptionTableDescription());
  EXPECT_EQ(level->Name(), "");
  EXPECT_EQ(ToText(level->GetValue(SWITDESC_PROP_3LI)), "");
  EXPECT_EQ(ToText(level->GetValue(SWITDESC_PROP_QL700OFFTIME)), "");
  struct Case {
    std::string given, threeStage, offTime;
  } cases[] = {{"12", "12", "12"},  {" 12 ", "12", "12"}, {"", "", ""},           {"  ", "", ""},
               {"abc", "", ""},     {"-1", "", ""},       {"40000", "40000", ""}};
  for (const auto& c : cases) {
    level->SetValue(SWITDESC_PROP_3LI, c.given);
    level->SetValue(SWITDESC_PROP_QL700OFFTIME, c.given);
    EXPECT_EQ(ToText(level->GetValue(SWITDESC_PROP_3LI)), c.threeStage) << c.given;
    EXPECT_EQ(ToText(level->GetValue(SWITDESC_PROP_QL700OFFTIME)), c.offTime) << c.given;
  }
  EXPECT_TRUE(trace.errors.empty());
  // Only a board row is a board; only a level is a follow level.
  auto other = DescribedRow::Create(SwitcherDescriptionTableDescription());
  level->SetValue(SWITDESC_PROP_BOARD, Value(std::static_pointer_cast<IRow>(other)));
  level->SetValue(SWITDESC_PROP_FOLLOWLEVEL, "x");
  EXPECT_EQ(trace.errors.size(), 2u);
  EXPECT_EQ(level->GetValue(SWITDESC_PROP_BOARD).Row(), nullptr);
  EXPECT_TRUE(level->GetValue(16).IsEmpty());
  EXPECT_TRUE(trace.Asserted("Non-existent property"));
}

TEST_F(Switchers, BoardsAndFollowedLevelsAreFollowed) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto video = Level("MCR", "VIDEO", rv);
  auto audio = Level("MCR", "AUDIO", rv);
  audio->SetValue(SWITDESC_PROP_FOLLOWLEVEL, Value(video));
  int changed = 0;
  ScopedConnection listening(
      std::dynamic_pointer_cast<DescribedRow>(video)->Events().OnChanged.Connect([&] { ++changed; }));
  Log();
  // A router-capable type keeps the board and still announces the level.
  rv->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(video->GetValue(SWITDESC_PROP_BOARD).Row(), rv);
  EXPECT_EQ(changed, 1);
  // One that is not drops it, announced with TableModel.
  rv->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_CP});
  rv->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(video->GetValue(SWITDESC_PROP_BOARD).Row(), nullptr);
  EXPECT_EQ(changed, 2);
  auto log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "RowChanged VIDEO (MCR) TableModel"), log.end());
  // Deleting the followed level clears the follow level silently.
  Levels()->DeleteRow(video, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(audio->GetValue(SWITDESC_PROP_FOLLOWLEVEL).Row(), nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"RowDeleted VIDEO (MCR)"}));
  // Deleting the board clears it and announces the level.
  Levels()->DeleteRow(audio, EVENTSOURCE_APPLICATION);
  auto lx = Board("LX1", NETDESC_TYPE_LX);
  auto third = Level("MCR", "THIRD", lx);
  Log();
  doc->Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(lx, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(third->GetValue(SWITDESC_PROP_BOARD).Row(), nullptr);
  log = Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "RowChanged THIRD (MCR) TableModel"), log.end());
  EXPECT_EQ(FindLevel(Levels(), "MCR", "THIRD"), third);
  EXPECT_EQ(FindLevel(Levels(), "mcr", "THIRD"), nullptr);
}


// --- the level rules ------------------------------------------------------------------

// A set with one valid level (a binary level on an LX board), changed by a case
// so that it breaks one rule.
struct LevelSet {
  std::shared_ptr<Document> doc = Document::Create();
  RowPtr Board(int32_t type, const std::string& name = "B", int32_t protocol = SERPROT_PROTOCOL_NONE) {
    auto boards = doc->Table(TABLE_NETWORKDESCRIPTION);
    auto row = boards->CreateRow();
    row->SetValue(NETDESC_PROP_NAME, name);
    row->SetValue(NETDESC_PROP_TYPE, type);
    boards->AddRow(row, EVENTSOURCE_APPLICATION);
    if (protocol != SERPROT_PROTOCOL_NONE)
      SerialRow(*row)->SetValue(1, protocol);
    return row;
  }
  RowPtr Level(const RowPtr& board, int32_t driver, std::vector<std::pair<int32_t, Value>> cells = {},
               const std::string& name = "L") {
    auto levels = doc->Table(TABLE_SWITCHERDESCRIPTION);
    auto row = levels->CreateRow();
    row->SetValue(SWITDESC_PROP_SWITCHER, "S");
    row->SetValue(SWITDESC_PROP_LEVEL, name);
    row->SetValue(SWITDESC_PROP_BOARD, Value(board));
    row->SetValue(SWITDESC_PROP_DRIVER, driver);
    row->SetValue(SWITDESC_PROP_PHYSICALLEVEL, int16_t{1});
    for (auto& [property, value] : cells) row->SetValue(property, value);
    levels->AddRow(row, EVENTSOURCE_APPLICATION);
    return row;
  }
  std::vector<std::string> Findings() {
    std::vector<std::string> out;
    for (const auto& f : doc->Table(TABLE_SWITCHERDESCRIPTION)->Validate())
      out.push_back(std::to_string(f.PropertyId()) + " " + std::to_string(f.ErrorType()) + " " + f.Description());
    return out;
  }
  ~LevelSet() {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
};

TEST(SwitcherLevelRules, EachRuleReportsTheLevelThatBreaksIt) {
  const Value five = Value(std::string("5"));
  using F = std::function<void(LevelSet&)>;
  const int32_t binary = SWITDESC_DRIVER_BINARY, lawo = SWITDESC_DRIVER_LAWO_LAN;
  auto lx = [](LevelSet& s) { return s.Board(NETDESC_TYPE_LX); };
  auto mx = [](LevelSet& s) { return s.Board(NETDESC_TYPE_MX); };
  struct Case {
    int rule;
    F build;
    std::vector<std::string> findings;  // "property errortype text"
  };
  const std::string blank3 = "Three-stage routing cannot be used with this type of level.";
  std::vector<Case> cases = {
      {0, [&](LevelSet& s) { s.Level(lx(s), binary); }, {}},
      {1, [&](LevelSet& s) { s.Level(lx(s), binary, {{SWITDESC_PROP_SWITCHER, ""}}); },
       {"0 4 The Switcher name cannot be left blank."}},
      {2, [&](LevelSet& s) { s.Level(lx(s), binary, {{SWITDESC_PROP_LEVEL, ""}}); },
       {"1 4 The Level name cannot be left blank."}},
      {3,
       [&](LevelSet& s) {
         auto b = lx(s);
         s.Level(b, binary);
         s.Level(b, binary);
       },
       std::vector<std::string>(2, "0 x There is another level with the same name in this switcher.")},
      {4, [&](LevelSet& s) { s.Level(nullptr, binary); }, {"5 4 The level must be connected to a control board."}},
      {5, [&](LevelSet& s) { s.Level(lx(s), SWITDESC_DRIVER_ZMRPROT, {{SWITDESC_PROP_PHYSICALLEVEL, int16_t{0}}}); },
       {"8 x The Physical Level for entries with drivers set to ZMR Confirm All or ZMR Prot must have a value of 1 to "
        "127 inclusive."}},
      {6, [&](LevelSet& s) { s.Level(lx(s), binary, {{SWITDESC_PROP_PHYSICALLEVEL, int16_t{128}}}); },
       {"8 x The Physical Level for entries with drivers set to Bin Confirm All or Binary Prot must have a value of 1 "
        "to 127 inclusive."}},
      {7,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_RV), binary, {{SWITDESC_PROP_PHYSICALLEVEL, int16_t{256}}});
       },
       {"8 x The Physical Level for entries with drivers set to Bin Confirm All or Binary Prot must have a value of 1 "
        "to 255 inclusive."}},
      {8,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_AV), binary, {{SWITDESC_PROP_INPUTS, int16_t{0}}, {SWITDESC_PROP_OUTPUTS, 7}});
       },
       {"6 x Video processors have 16 inputs."}},
      {9,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_AV), binary, {{SWITDESC_PROP_INPUTS, 16}, {SWITDESC_PROP_OUTPUTS, 0}});
       },
       {"7 x Video processors have 7 outputs."}},
      {10,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_AA), binary, {{SWITDESC_PROP_INPUTS, 0}, {SWITDESC_PROP_OUTPUTS, 5}});
       },
       {"6 x Audio processors have 20 inputs."}},
      {11,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_AA), binary, {{SWITDESC_PROP_INPUTS, 20}, {SWITDESC_PROP_OUTPUTS, 0}});
       },
       {"7 x Audio processors have 5 outputs."}},
      {12,
       [&](LevelSet& s) {
         auto av = s.Board(NETDESC_TYPE_AV);
         for (const char* name : {"V1", "V2"})
           s.Level(av, binary, {{SWITDESC_PROP_INPUTS, 16}, {SWITDESC_PROP_OUTPUTS, 7}}, name);
       },
       std::vector<std::string>(
           2, "5 x Video processors and digital audio processors have only one internal level.")},
      {13,
       [&](LevelSet& s) {
         auto aa = s.Board(NETDESC_TYPE_AA);
         for (const char* name : {"A1", "A2", "A3"})
           s.Level(aa, binary, {{SWITDESC_PROP_INPUTS, 20}, {SWITDESC_PROP_OUTPUTS, 5}}, name);
       },
       std::vector<std::string>(3, "5 x Analog audio processors have only two internal levels.")},
      {14,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_AV), SWITDESC_DRIVER_ZMRPROT,
                 {{SWITDESC_PROP_INPUTS, 16}, {SWITDESC_PROP_OUTPUTS, 7}});
       },
       {"10 x This type of Board requires a Binary driver."}},
      {15, [&](LevelSet& s) { s.Level(s.Board(NETDESC_TYPE_RV), SWITDESC_DRIVER_ZMRPROT); }, {}},
      {16,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_LX, "B", SERPROT_PROTOCOL_LCH), SWITDESC_DRIVER_LEITCH);
       },
       {}},
      {17, [&](LevelSet& s) { s.Level(s.Board(NETDESC_TYPE_SB, "B", SERPROT_PROTOCOL_QWF), SWITDESC_DRIVER_QWF); },
       {}},
      {38, [&](LevelSet& s) { s.Level(mx(s), lawo, {{SWITDESC_PROP_3LI, five}}); }, {"11 x " + blank3}},
      {39, [&](LevelSet& s) { s.Level(mx(s), lawo, {{SWITDESC_PROP_3LO, five}}); }, {"12 x " + blank3}},
      {40,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_MX, "B", SERPROT_PROTOCOL_ALP), SWITDESC_DRIVER_ALPHA,
                 {{SWITDESC_PROP_VERTICALINTERVAL, true}});
       },
       {"2 x Vertical interval cannot be enabled for serial levels."}},
      {41, [&](LevelSet& s) { s.Level(mx(s), lawo, {{SWITDESC_PROP_VERTICALINTERVAL, true}}); },
       {"2 x Vertical interval cannot be enabled for LAN levels."}},
      {42, [&](LevelSet& s) { s.Level(mx(s), lawo, {{SWITDESC_PROP_REVERSESWITCHING, true}}); },
       {"3 x Reverse switching is only used for QL-700 or QL-700A levels."}},
      {43,
       [&](LevelSet& s) {
         s.Level(s.Board(NETDESC_TYPE_MX, "B", SERPROT_PROTOCOL_ALP), SWITDESC_DRIVER_ALPHA,
                 {{SWITDESC_PROP_AUDIO, int32_t{SWITDESC_AUDIO_NORMAL}}});
       },
       {"14 x All levels except Bin Confirm All, Binary, Kestle, ES_LAN, LAWO_LAN, and Pellam must have <None> for "
        "audio mode."}},
      {44, [&](LevelSet& s) { s.Level(mx(s), lawo, {{SWITDESC_PROP_AUDIO, int32_t{SWITDESC_AUDIO_AUDIO}}}); },
       {"14 x Only Pellam levels support the optional Audio mode."}},
      {45,
       [&](LevelSet& s) {
         auto level = s.Level(lx(s), binary);
         level->SetValue(SWITDESC_PROP_FOLLOWLEVEL, Value(level));
       },
       {"9 x A level cannot specify itself as a follow level."}},
      {46, [&](LevelSet& s) { s.Level(s.Board(NETDESC_TYPE_RV), binary, {{SWITDESC_PROP_3LI, five}}); },
       {"11 x Ravelin boards using the ES_LAN driver, Option 1 must contain an ES-Device number between 65 and 74 "
        "inclusively.  Option 1 must be left blank for all other drivers"}},
      {47, [&](LevelSet& s) { s.Level(s.Board(NETDESC_TYPE_RV), binary, {{SWITDESC_PROP_3LO, five}}); },
       {"12 x Three stage routing is not supported for Ravelin."}},
      {48, [&](LevelSet& s) { s.Level(s.Board(NETDESC_TYPE_SB), binary, {{SWITDESC_PROP_3LI, five}}); },
       {"11 x Three stage routing is not supported for Brackenby."}},
      {49, [&](LevelSet& s) { s.Level(s.Board(NETDESC_TYPE_SB), binary, {{SWITDESC_PROP_3LO, five}}); },
       {"12 x Three stage routing is not supported for Brackenby."}},
      {50,
       [&](LevelSet& s) {
         s.Board(NETDESC_TYPE_NPO, "S");
         s.Level(mx(s), SWITDESC_DRIVER_NP_LAN, {{SWITDESC_PROP_QL700OFFTIME, five}});
       },
       {"15 x QL700 Off Time is not supported for Native Protocol."}},
      {51,
       [&](LevelSet& s) {
         s.Board(NETDESC_TYPE_ES, "S");
         s.Level(mx(s), SWITDESC_DRIVER_ES_LAN, {{SWITDESC_PROP_QL700OFFTIME, five}});
       },
       {"15 x QL700 Off Time is not supported for ES Lan Protocol."}},
      {52, [&](LevelSet& s) { s.Level(mx(s), SWITDESC_DRIVER_NONE); }, {"10 x Select a valid driver."}},
      {53,
       [&](LevelSet& s) {
         s.Board(NETDESC_TYPE_ES, "S");
         s.Level(mx(s), SWITDESC_DRIVER_NP_LAN);
       },
       {"0 x A NP_LAN driver requires the name of the Switcher be the same as the Native Protocol board from the "
        "Network Description table."}},
      {54, [&](LevelSet& s) { s.Level(mx(s), SWITDESC_DRIVER_ES_LAN); },
       {"0 x An ES_LAN driver requires the name of the Switcher be the same as the ES-LAN board from the Network "
        "Description table."}},
  };
  // Rules 15 to 17: two findings, on the board and on the driver.
  const char* kUnsupported[] = {
      "An RV type of board can use an Alpha, Binary, Binary Confirm All, DataTek, QL700B, Kestle, ES Bus, TNP, LMB, "
      "WKN, WknStar, NV, Utah12, Utah96, or Pellam  type drivers only",
      "A LX type of board can use an 40-Vex, Alpha, Binary, Binary Confirm All, DataTek, QL700B, Kestle, ES Bus, TNP, "
      "Lumbard, MVD, WKN, WknStar, NV, QWF, Sony, Pellam, ZMR Confirm All, ZMR Prot, Utah12, Utah96, or Vistek type "
      "drivers only",
      "An SB type of board can use a Alpha, Binary, Binary Confirm All, DataTek, QL700B, Kestle, ES Bus, TNP, LMB, "
      "WKN, WknStar, NV Pellam, ZMR Confirm All, ZMR Prot, or Utah96 type driver only"};
  for (auto& c : cases) {
    if (c.rule >= 15 && c.rule <= 17)
      c.findings = {std::string("5 x ") + kUnsupported[c.rule - 15], std::string("10 x ") + kUnsupported[c.rule - 15]};
  }
  // Rules 18 to 37: a serial driver on a board without its protocol.
  const std::pair<int32_t, const char*> kDrivers[] = {
      {SWITDESC_DRIVER_40VEX, "40-Vex"},   {SWITDESC_DRIVER_ALPHA, "Alpha"},
      {SWITDESC_DRIVER_DATATEK, "Datatek"}, {SWITDESC_DRIVER_KESTLE, "Kestle"},
      {SWITDESC_DRIVER_ESBUS, "ES-Bus"},   {SWITDESC_DRIVER_LUMBARD, "Lumbard"},
      {SWITDESC_DRIVER_LEITCH, "Leitch"},  {SWITDESC_DRIVER_TNP, "TNP (TWG Native Protocol)"},
      {SWITDESC_DRIVER_MVD, "MVD"},        {SWITDESC_DRIVER_WELKIN_STAR, "Welkin Star"},
      {SWITDESC_DRIVER_NVISION, "NVision"}, {SWITDESC_DRIVER_NVT, "Novotronic"},
      {SWITDESC_DRIVER_WKN, "Welkin"},     {SWITDESC_DRIVER_QWF, "QWF"},
      {SWITDESC_DRIVER_SONY, "Sony"},      {SWITDESC_DRIVER_PELLAM, "Pellam"},
      {SWITDESC_DRIVER_VISTEK, "Vistek"},  {SWITDESC_DRIVER_UTAH12, "Utah-12"},
      {SWITDESC_DRIVER_UTAH96, "Utah-96"}, {SWITDESC_DRIVER_SWP08R, "SWP08"},
  };
  int rule = 18;
  for (const auto& [driver, word] : kDrivers) {
    const int32_t d = driver;
    cases.push_back({rule++, [&, d](LevelSet& s) { s.Level(mx(s), d); },
                     {std::string("5 x The Board must have a port that supports the protocol of a ") + word +
                      " driver."}});
  }
  for (const auto& c : cases) {
    LevelSet set;
    c.build(set);
    auto found = set.Findings();
    // The error type is checked once per kind below; here the property and the text.
    for (auto& f : found) f = f.substr(0, f.find(' ')) + " x" + f.substr(f.find(' ', f.find(' ') + 1));
    auto expected = c.findings;
    if (c.rule == 3)
      expected = {"0 x There is another level with the same name in this switcher.",
                  "1 x There is another level with the same name in this switcher.",
                  "0 x There is another level with the same name in this switcher.",
                  "1 x There is another level with the same name in this switcher."};
    for (auto& e : expected) e = e.substr(0, e.find(' ')) + " x" + e.substr(e.find(' ', e.find(' ') + 1));
    EXPECT_EQ(found, expected) << "rule " << c.rule;
  }
}

TEST(SwitcherLevelRules, TheLastBoardOfTheSwitchersNameDecides) {
  for (bool npoLast : {false, true}) {
    LevelSet set;
    set.Board(npoLast ? NETDESC_TYPE_ES : NETDESC_TYPE_NPO, "S");
    set.Board(npoLast ? NETDESC_TYPE_NPO : NETDESC_TYPE_ES, "S");
    set.Level(set.Board(NETDESC_TYPE_MX), SWITDESC_DRIVER_NP_LAN);
    set.Level(set.Board(NETDESC_TYPE_MX, "M2"), SWITDESC_DRIVER_NP_LAN, {{SWITDESC_PROP_SWITCHER, "s"}}, "L2");
    // "s" joins switcher S, so both levels read "S".
    EXPECT_EQ(set.Findings().size(), npoLast ? 0u : 2u) << npoLast;
  }
}

TEST(SwitcherLevelRules, FindingsFollowTheRuleOrderWithTheirErrorTypes) {
  LevelSet set;
  set.Level(nullptr, SWITDESC_DRIVER_ALPHA, {{SWITDESC_PROP_DRIVER, int32_t{SWITDESC_DRIVER_NONE}}});
  auto found = set.Findings();
  EXPECT_EQ(found, (std::vector<std::string>{"5 " + std::to_string(ERROR_TYPE_NOTLEGALVALUE) +
                                                 " The level must be connected to a control board.",
                                             "10 " + std::to_string(ERROR_TYPE_NOTLEGALVALUE) +
                                                 " Select a valid driver."}));
}

}  // namespace
}  // namespace orin::model
