#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/pathfinding/test/VideoLevelSet.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"

namespace orin::model {
namespace {

using namespace fixtures;
using Texts = std::vector<std::string>;

// Findings as "<row name> <property>: <text>".
Texts Listed(const std::vector<ErrorInfo>& findings) {
  Texts texts;
  for (const auto& f : findings)
    texts.push_back((f.Row() ? f.Row()->Name() : std::string("-")) + " " + std::to_string(f.PropertyId()) + ": " +
                    f.Description());
  return texts;
}

class PathFinding : public test::VideoLevelSet {
 protected:
  TablePtr Groups() { return doc->Table(TABLE_PATHFINDINGSEQ); }
  TablePtr Lines() { return doc->Table(TABLE_PATHFINDINGNONSEQ); }
};

TEST_F(PathFinding, LinesResolveThroughTheFirstMovedLineAndStayWithinSixteenBits) {
  struct Moved {
    int32_t line, output, input;
  };
  struct Case {
    const char* name;
    int32_t output, input, count;
    std::vector<Moved> moved;
    std::vector<int16_t> outputs, inputs;  // empty for a group out of range
  };
  const Case cases[] = {
      {"plain", 10, 20, 3, {}, {10, 11, 12}, {20, 21, 22}},
      {"moved line", 10, 20, 3, {{1, 50, 60}}, {10, 50, 12}, {20, 60, 22}},
      {"first of two moves wins", 10, 20, 3, {{1, 50, 60}, {1, 70, 80}}, {10, 50, 12}, {20, 60, 22}},
      {"a move past the count is never read", 10, 20, 2, {{2, 50, 60}}, {10, 11}, {20, 21}},
      {"top edge", 32765, -32768, 3, {}, {32765, 32766, 32767}, {-32768, -32767, -32766}},
      {"past the top edge", 32766, 0, 3, {}, {}, {}},
      {"moved past 16 bits", 0, 0, 2, {{1, 40000, 1}}, {}, {}},
      {"no lines", 10, 20, 0, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto group = AddGroup(*doc, "G", mcr, c.output, studio, c.input, c.count);
    for (const auto& m : c.moved) AddMovedLine(*doc, group, m.line, m.output, m.input);
    // A line of another group on the same line number changes nothing here.
    AddMovedLine(*doc, AddGroup(*doc, "OTHER", studio, 1000, mcr, 1000, 3), 1, 999, 999);
    const TieLines lines(*doc);
    const auto& g = lines.Groups().front();
    EXPECT_EQ(g.outputs, c.outputs);
    EXPECT_EQ(g.inputs, c.inputs);
    const bool outOfRange = c.count > 0 && c.outputs.empty();
    EXPECT_EQ(g.outOfRange, outOfRange);
    const LevelUse use = GroupInputUseForLevel(*Groups(), *studio);
    EXPECT_EQ(use.numbers, c.inputs);
    Texts sixteen;
    for (const auto& f : Groups()->Validate()) {
      if (f.ErrorType() == ERROR_TYPE_NOTINNUMERICRANGE)
        sixteen.push_back(f.Row()->Name() + " " + std::to_string(f.PropertyId()) + ": " + f.Description());
    }
    EXPECT_EQ(sixteen, outOfRange ? Texts{"G 5: The lines of this group run past the physical numbers -32768 to 32767."}
                                  : Texts{});
    for (const auto& row : Groups()->Rows()) Groups()->DeleteRow(row, EVENTSOURCE_APPLICATION);
    EXPECT_EQ(Lines()->Count(), 0);  // the moved lines went with their groups
  }
}

TEST_F(PathFinding, TheGroupRowTakesNumbersAndLevelsOnlyAndFollowsItsLevels) {
  auto group = AddGroup(*doc, "TIE", mcr, 7, studio, 1234, 4);
  EXPECT_EQ(ToText(group->GetValue(PATHFINDINGSEQ_PROP_PHYSICALOUTPUT)), "007");
  EXPECT_EQ(ToText(group->GetValue(PATHFINDINGSEQ_PROP_PHYSICALINPUT)), "1234");
  group->SetValue(PATHFINDINGSEQ_PROP_PHYSICALOUTPUT, "-7");
  EXPECT_EQ(ToText(group->GetValue(PATHFINDINGSEQ_PROP_PHYSICALOUTPUT)), "-007");
  // Refused values leave the cell as it was.
  for (const auto& [property, value] : std::vector<std::pair<int32_t, Value>>{
           {PATHFINDINGSEQ_PROP_COUNT, int32_t{40000}},
           {PATHFINDINGSEQ_PROP_COUNT, "four"},
           {PATHFINDINGSEQ_PROP_PHYSICALINPUT, "abc"},
           {PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL, "VIDEO"},
           {PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL, Value(group)}}) {
    const Value before = group->GetValue(property);
    group->SetValue(property, value);
    EXPECT_TRUE(ValueEquals(group->GetValue(property), before).value_or(false)) << ToText(value);
  }
  group->SetValue(PATHFINDINGSEQ_PROP_COUNT, int32_t{32767});
  EXPECT_EQ(CLong(group->GetValue(PATHFINDINGSEQ_PROP_COUNT)), 32767);
  group->SetValue(PATHFINDINGSEQ_PROP_COUNT, "4");
  // A moved line takes groups only, numbers only, and shows its group's name, read-only.
  auto line = AddMovedLine(*doc, group, 1, 7, 7);
  line->SetValue(PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP, Value(mcr));
  line->SetValue(PATHFINDINGNONSEQ_PROP_LINENUMBER, "two");
  line->SetValue(PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT, "012");
  line->SetValue(PATHFINDINGNONSEQ_PROP_NAME, "OTHER");
  EXPECT_EQ(line->GetValue(PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP).Row(), group);
  EXPECT_EQ(CLong(line->GetValue(PATHFINDINGNONSEQ_PROP_LINENUMBER)), 1);
  EXPECT_EQ(ToText(line->GetValue(PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT)), "012");
  EXPECT_EQ(ToText(line->GetValue(PATHFINDINGNONSEQ_PROP_NAME)), "TIE");
  EXPECT_TRUE(trace.Asserted("Read-only property"));
  // The switcher-input view offers a group in the column of its destination level only.
  EXPECT_TRUE(group->MeetsCriteria(PATHFINDINGSEQ_CRIT_NONE));
  EXPECT_TRUE(group->MeetsCriteria(studio->Id()));
  EXPECT_FALSE(group->MeetsCriteria(mcr->Id()));
  EXPECT_FALSE(group->MeetsCriteria(987654));
  // A deleted level is cleared silently; the group stays.
  EventLog events(*doc);
  doc->Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(studio, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(events.Take(), Texts{"RowDeleted VIDEO (STUDIO)"});
  EXPECT_FALSE(group->GetValue(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL).Row());
  EXPECT_EQ(group->GetValue(PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL).Row(), mcr);
  EXPECT_EQ(Groups()->Count(), 1);
  EXPECT_EQ(Listed(Groups()->Validate()), Texts{"TIE 3: A destination level must be chosen."});
}

// A group whose third line lands on STUDIO's named input CAM3 and one whose third
// line leaves from MCR's named output PGM: both sides report; a moved line clears it.
TEST_F(PathFinding, ACollisionIsReportedFromBothSidesUntilTheLineMoves) {
  AddSwitcherRow(*doc, TABLE_SWITCHERINPUT, "STUDIO", "CAM3", {{studio, "12"}});
  AddSwitcherRow(*doc, TABLE_SWITCHEROUTPUT, "MCR", "PGM", {{mcr, "20"}});
  auto tie1 = AddGroup(*doc, "TIE1", mcr, 10, studio, 10, 4);
  auto tie2 = AddGroup(*doc, "TIE2", mcr, 18, studio, 40, 4);
  const std::string conflict = " This error could be due to a conflict in Non-Sequential Pathfinding.";
  const std::string output = "The physical output 020 is also being used by \"PGM\" in the Switcher Output table.";
  const std::string input = "The physical input 012 is also being used by \"CAM3\" in the Switcher Input table.";
  EXPECT_EQ(Listed(Groups()->Validate()), (Texts{"TIE2 1: " + output + conflict, "TIE2 2: " + output + conflict,
                                                 "TIE1 3: " + input + conflict, "TIE1 4: " + input + conflict}));
  const auto inputs = doc->Table(TABLE_SWITCHERINPUT, Value("STUDIO"));
  const auto outputs = doc->Table(TABLE_SWITCHEROUTPUT, Value("MCR"));
  const auto found = inputs->Validate();
  ASSERT_EQ(Listed(found), Texts{"CAM3 " + std::to_string(studio->Id()) +
                                 ": This physical input is also being used by the \"TIE1\" path finding group."});
  EXPECT_EQ(found[0].ErrorType(), ERROR_TYPE_PATHFINDINGCONFLICT);
  EXPECT_EQ(Listed(outputs->Validate()),
            Texts{"PGM " + std::to_string(mcr->Id()) +
                  ": This physical output is also being used by the \"TIE2\" path finding group."});

  // Moved to numbers nobody uses, the lines collide no more.
  auto moved1 = AddMovedLine(*doc, tie1, 2, 14, 14);
  auto moved2 = AddMovedLine(*doc, tie2, 2, 22, 44);
  EXPECT_EQ(Listed(Groups()->Validate()), Texts{});
  EXPECT_EQ(Listed(inputs->Validate()), Texts{});
  EXPECT_EQ(Listed(outputs->Validate()), Texts{});
  EXPECT_EQ(Listed(Lines()->Validate()), Texts{});
  // Moved onto the named numbers, the moved lines themselves are reported.
  moved1->SetValue(PATHFINDINGNONSEQ_PROP_PHYSICALINPUT, "012");
  moved2->SetValue(PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT, 20);
  moved2->SetValue(PATHFINDINGNONSEQ_PROP_LINENUMBER, 4);
  EXPECT_EQ(Listed(Lines()->Validate()),
            (Texts{"TIE2 2: The line number field must be between 0 and 3 for this path finding group.",
                   "TIE2 3: " + output, "TIE1 4: " + input}));

  // A switcher without its input table is skipped (traced); the next level is still checked.
  AddSwitcherRow(*doc, TABLE_SWITCHEROUTPUT, "STUDIO", "MON");
  AddGroup(*doc, "BACK", studio, 0, mcr, 0, 1);
  doc->DeleteTable(TABLE_SWITCHERINPUT, Value("MCR"), EVENTSOURCE_APPLICATION);
  trace.Clear();
  EXPECT_EQ(Listed(Groups()->Validate()), (Texts{"TIE2 1: " + output + conflict, "TIE2 2: " + output + conflict,
                                                 "TIE1 3: " + input + conflict, "TIE1 4: " + input + conflict}));
  EXPECT_EQ(trace.errors.size(), 1u);
}

// A and B feed the same inputs of D (locked); C takes A's second output elsewhere.
TEST_F(PathFinding, ALockedGroupMayNotShareALineWithAnotherGroup) {
  auto rv = doc->Table(TABLE_NETWORKDESCRIPTION)->Rows().front();
  auto y = AddLevel(*doc, "MCR", "KEY", rv, SWITDESC_DRIVER_BINARY, 3);
  auto e = AddLevel(*doc, "STUDIO", "KEY", rv, SWITDESC_DRIVER_BINARY, 4);
  AddGroup(*doc, "A", mcr, 20, studio, 10, 2);
  AddGroup(*doc, "B", y, 30, studio, 10, 2);
  AddGroup(*doc, "C", mcr, 21, e, 5, 1);
  const std::string sharing = "Locked groups that use the same inputs cannot share outputs with any other group.";
  EXPECT_EQ(Listed(Groups()->Validate()),
            (Texts{"A 1: This group's lines have a partial overlap with the lines from the \"C\" group.",
                   "A 2: This group's lines have a partial overlap with the lines from the \"C\" group.",
                   "C 1: This group's lines have a partial overlap with the lines from the \"A\" group.",
                   "C 2: This group's lines have a partial overlap with the lines from the \"A\" group.",
                   "A 1: " + sharing, "A 2: " + sharing}));
  // A third group on the same inputs makes three locked pairs: A is entered twice.
  AddGroup(*doc, "D", y, 40, studio, 10, 2);
  Texts shared;
  for (const auto& f : Groups()->Validate()) {
    if (f.ErrorType() == ERROR_TYPE_LOCKEDGROUPSHARING)
      shared.push_back(f.Row()->Name());
  }
  EXPECT_EQ(shared, (Texts{"A", "A", "A", "A"}));
}

TEST_F(PathFinding, DeletingAGroupTakesItsLinesAndLogicalInputEntriesWithIt) {
  auto tie = AddGroup(*doc, "TIE", mcr, 10, studio, 10, 4);
  auto other = AddGroup(*doc, "OTHER", studio, 10, mcr, 10, 4);
  AddMovedLine(*doc, tie, 1, 30, 30);
  AddMovedLine(*doc, other, 1, 31, 31);
  AddMovedLine(*doc, tie, 2, 32, 32);
  auto feed = AddSwitcherRow(*doc, TABLE_SWITCHERINPUT, "STUDIO", "FEED");
  feed->SetValue(studio->Id(), Value(tie));
  AddSwitcherRow(*doc, TABLE_SWITCHERINPUT, "STUDIO", "CAM1", {{studio, "1"}});
  EXPECT_TRUE(IsTieLineGroup(*feed, studio->Id()));
  EventLog events(*doc);
  Groups()->DeleteRow(tie, EVENTSOURCE_APPLICATION);
  // The group, then each of its lines (named after no group any more), then the
  // logical input that had the group, and the switcher row that shows it.
  EXPECT_EQ(events.Take(), (Texts{"RowDeleted TIE", "RowDeleted  TableModel", "RowDeleted  TableModel",
                                  "RowChanged FEED TableModel", "RowChanged FEED TableModel"}));
  EXPECT_TRUE(IsEmpty(*feed, studio->Id()));
  ASSERT_EQ(Lines()->Count(), 1);
  EXPECT_EQ(Lines()->Rows().front()->Name(), "OTHER");
  EXPECT_FALSE(tie->GetValue(PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL).Row());
}

TEST_F(PathFinding, TheFixtureBreaksEveryCheckOfBothTables) {
  auto set = Document::Create();
  FillPathFinding(*set);
  // Each finding as "<group> <property>", texts being tested above.
  Texts found;
  for (const auto& f : set->Table(TABLE_PATHFINDINGSEQ)->Validate())
    found.push_back(f.Row()->Name() + " " + std::to_string(f.PropertyId()));
  EXPECT_EQ(found, (Texts{" 0",      "DUP 0",    "DUP 0",    " 1",       " 3",       " 5",       "BIG 5",
                          "TIE2 1",  "TIE2 2",   "TIE2 1",   "TIE2 2",   "TIE1 3",   "TIE1 4",   "TIE2 3",
                          "TIE2 4",  "LOCKA 1",  "LOCKA 2",  "LOCKC 1",  "LOCKC 2",  "TIE2 3",   "TIE2 4",
                          "OVER 3",  "OVER 4",   "LOCKA 1",  "LOCKA 2"}));
  EXPECT_EQ(Listed(set->Table(TABLE_PATHFINDINGNONSEQ)->Validate()),
            (Texts{" 1: The group name cannot be left empty.",
                   "TIE2 2: The line number field must be between 0 and 3 for this path finding group.",
                   "TIE2 3: The physical output 001 is also being used by \"MON1\" in the Switcher Output table.",
                   "TIE2 4: The physical input 001 is also being used by \"CAM1\" in the Switcher Input table."}));
  int16_t cancel = 0;
  set->Shutdown(cancel);
}

}  // namespace
}  // namespace orin::model
