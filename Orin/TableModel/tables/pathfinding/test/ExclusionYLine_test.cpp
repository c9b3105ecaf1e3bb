#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/pathfinding/ExclusionTable.h"
#include "Orin/TableModel/tables/pathfinding/YLineTable.h"
#include "Orin/TableModel/tables/pathfinding/test/VideoLevelSet.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"

namespace orin::model {
namespace {

using namespace fixtures;
using Texts = std::vector<std::string>;

// Findings as "<row position> <property>: <text>".
Texts ListedByPosition(const std::vector<ErrorInfo>& findings) {
  Texts texts;
  for (const auto& f : findings) {
    int32_t position = 0, n = 0;
    for (const auto& row : f.Table()->Rows()) {
      ++n;
      if (row == f.Row())
        position = n;
    }
    texts.push_back(std::to_string(position) + " " + std::to_string(f.PropertyId()) + ": " + f.Description());
  }
  return texts;
}

// MCR has inputs CAM1 and CAM2 and output PGM; STUDIO has input CAM1 and output MON.
class ExclusionsAndYLines : public test::VideoLevelSet {
 protected:
  ExclusionsAndYLines() {
    cam1 = LogicalRowOf(*AddSwitcherRow(*doc, TABLE_SWITCHERINPUT, "MCR", "CAM1"));
    camRow = AddSwitcherRow(*doc, TABLE_SWITCHERINPUT, "MCR", "CAM2");
    cam2 = LogicalRowOf(*camRow);
    pgm = LogicalRowOf(*AddSwitcherRow(*doc, TABLE_SWITCHEROUTPUT, "MCR", "PGM"));
    AddSwitcherRow(*doc, TABLE_SWITCHERINPUT, "STUDIO", "CAM1");
    mon = LogicalRowOf(*AddSwitcherRow(*doc, TABLE_SWITCHEROUTPUT, "STUDIO", "MON"));
  }

  RowPtr cam1, cam2, camRow, pgm, mon;
};

TEST_F(ExclusionsAndYLines, ExclusionsReportDuplicatesAndMissingReferences) {
  auto exclusions = doc->Table(TABLE_EXCLUSION);
  AddExclusion(*doc, cam1, pgm);
  AddExclusion(*doc, cam1, mon);  // same input, another output: fine
  AddExclusion(*doc, cam1, pgm);
  auto blank = AddExclusion(*doc, nullptr, nullptr);
  EXPECT_EQ(exclusions->Rows()[1]->Name(), "CAM1");
  EXPECT_EQ(blank->Name(), "");
  EXPECT_TRUE(blank->GetValue(EXCLUSION_PROP_SWITCHERINPUT).IsRow());
  EXPECT_EQ(ListedByPosition(exclusions->Validate()),
            (Texts{"4 1: An input must be chosen.", "4 2: An output must be chosen.",
                   "1 1: There is another row with the same input and output.",
                   "1 2: There is another row with the same input and output.",
                   "3 1: There is another row with the same input and output.",
                   "3 2: There is another row with the same input and output."}));
  // Only logical rows of the right kind are taken; the name cannot be written.
  blank->SetValue(EXCLUSION_PROP_SWITCHERINPUT, Value(pgm));
  blank->SetValue(EXCLUSION_PROP_SWITCHEROUTPUT, "PGM");
  blank->SetValue(EXCLUSION_PROP_NAME, "CAM9");
  EXPECT_FALSE(blank->GetValue(EXCLUSION_PROP_SWITCHERINPUT).Row());
  EXPECT_FALSE(blank->GetValue(EXCLUSION_PROP_SWITCHEROUTPUT).Row());
  EXPECT_TRUE(trace.Asserted("Read-only property"));

  // The last switcher row of CAM2 goes: so does the logical input, and its
  // exclusion stays with the input cleared and nothing announced.
  auto excluded = AddExclusion(*doc, cam2, mon);
  EventLog events(*doc);
  camRow->GetTable()->DeleteRow(camRow, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(events.Take(), (Texts{"RowDeleted CAM2", "RowDeleted CAM2 TableModel"}));
  EXPECT_EQ(exclusions->Count(), 5);
  EXPECT_FALSE(excluded->GetValue(EXCLUSION_PROP_SWITCHERINPUT).Row());
  EXPECT_EQ(excluded->GetValue(EXCLUSION_PROP_SWITCHEROUTPUT).Row(), mon);
  EXPECT_EQ(ListedByPosition(exclusions->Validate())[1], "5 1: An input must be chosen.");
}

TEST_F(ExclusionsAndYLines, AYLineNeedsTheInputAndOutputOfItsLevelsSwitcher) {
  auto ylines = doc->Table(TABLE_YLINE);
  AddYLine(*doc, studio, cam1, mon);  // both of STUDIO
  AddYLine(*doc, studio, cam2, pgm);  // both of MCR only
  AddYLine(*doc, mcr, cam1, mon);     // the output of STUDIO only
  AddYLine(*doc, nullptr, nullptr, nullptr);
  EXPECT_EQ(ylines->Rows()[0]->Name(), "STUDIO");
  EXPECT_EQ(ToText(ylines->Rows()[2]->GetValue(YLINE_PROP_NAME)), "MCR");
  const std::string input = "The input must appear in the Switcher Input table for the Switcher specified in the Level field.";
  const std::string output =
      "The output must appear in the Switcher Output table for the Switcher specified in the Level field.";
  EXPECT_EQ(ListedByPosition(ylines->Validate()),
            (Texts{"4 1: A level must be chosen.", "4 2: An input must be chosen.", "4 3: An output must be chosen.",
                   "2 2: " + input, "2 3: " + output, "3 3: " + output}));
  // A switcher without its tables skips that row (traced) and the next rows are checked.
  ylines->DeleteRow(ylines->Rows()[3], EVENTSOURCE_APPLICATION);
  doc->DeleteTable(TABLE_SWITCHERINPUT, Value("STUDIO"), EVENTSOURCE_APPLICATION);  // CAM1 stays with MCR
  trace.Clear();
  EXPECT_EQ(ListedByPosition(ylines->Validate()), (Texts{"3 3: " + output}));
  EXPECT_EQ(trace.errors.size(), 2u);
  // A deleted level leaves the row nameless and reported.
  doc->Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(mcr, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(ylines->Rows()[2]->Name(), "");
  EXPECT_EQ(ListedByPosition(ylines->Validate()), (Texts{"3 1: A level must be chosen."}));
}

}  // namespace
}  // namespace orin::model
