// The master-control set views on the master-control fixtures: their columns,
// lists, edit rules and the level fields' lists.
#include "Orin/Application/views/mastercontrol/MasterControlSetViews.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Orin/Application/fields/VantorSetFields.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/mastercontrol/VanMachControlSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;

class MasterControlSetViewsTest : public ViewsTest {
 protected:
  MasterControlSetViewsTest() { load("mc-sets"); }
};

std::vector<std::string> Headings(BaseView& view) {
  std::vector<std::string> v;
  for (int c = 1; c < view.FlexGrid->Cols(); ++c) v.push_back(view.FlexGrid->TextMatrix(0, c));
  return v;
}

TEST_F(MasterControlSetViewsTest, TheInputSetHasOneColumnPerLevelAndEffectLast) {
  auto view = open(TABLE_VANTORINPUTSET, "MC IN");
  ASSERT_TRUE(view);
  EXPECT_EQ(Headings(*view), (std::vector<std::string>{"Category", "Entry", "Mnemonic", "Video", "Audio 1", "Audio 2",
                                                       "Audio 3", "Audio 4", "Audio 5", "Audio 6", "Effect"}));
  for (int32_t p = 0; p <= 10; ++p) EXPECT_EQ(view->FieldByProperty(p)->Column(), p + 1) << p;
  EXPECT_NE(help(*view, VANTORINPUTSET_PROP_AUDIO1).find("Audio 1 level"), std::string::npos);
}

// Without a level set there are no level columns and nothing fails: Effect stays.
TEST_F(MasterControlSetViewsTest, AnInputSetWithoutALevelSetStillShowsEffect) {
  doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("MC IN")))
      ->SetValue(VANTORINPUTSET_TPROP_VANLEVELSET, Value(TablePtr()));
  auto view = open(TABLE_VANTORINPUTSET, "MC IN");
  ASSERT_TRUE(view);
  EXPECT_EQ(Headings(*view), (std::vector<std::string>{"Category", "Entry", "Mnemonic", "Effect"}));
}

// A level text the column does not list is kept: an edit elsewhere in the row writes it back unchanged.
TEST_F(MasterControlSetViewsTest, AnUnlistedLevelValueSurvivesAnEditOfItsRow) {
  auto set = doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("MC IN")));
  const auto before = set->Rows().front()->GetValue(VANTORINPUTSET_PROP_VIDEO);
  auto view = open(TABLE_VANTORINPUTSET, "MC IN");
  ASSERT_TRUE(view);
  edit(*view, 1, 3, "CAMERA1");
  command(*view, UserCommand::APPLY);
  const auto row = set->Rows().front();
  EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_MNEMONIC)), "CAMERA1");
  EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_VIDEO)), ToText(before));
}

TEST_F(MasterControlSetViewsTest, FixedRowSetsRefuseInsertAndDelete) {
  for (auto [type, name] :
       {std::pair{TABLE_VANTORLEVELSET, "MC LEVELS"}, std::pair{TABLE_VANTORTRANSTYPESET, "CUTS"}}) {
    auto view = open(type, name);
    ASSERT_TRUE(view) << name;
    EXPECT_FALSE(command(*view, UserCommand::INSERTROWS)) << name;
    EXPECT_FALSE(command(*view, UserCommand::DELETEROWS)) << name;
    EXPECT_FALSE(editable(*view, 1, 1)) << name;
  }
}

// The switcher input table and level a level row names on one side.
std::pair<TablePtr, RowPtr> SideOf(Document& doc, const RowPtr& levelRow, int32_t property) {
  auto level = levelRow->GetValue(property).Row();
  if (!level)
    return {};
  return {doc.Table(TABLE_SWITCHERINPUT, Value(ToText(level->GetValue(SWITDESC_PROP_SWITCHER)))), level};
}

// The Video column of a facility channel's input set: the external inputs of
// the level by name, the internal ones marked " i" and keyed apart; a bracket
// that deletes a listed input rebuilds the list once and resets only the cells
// of that input; a bracket on another table rebuilds nothing.
TEST_F(MasterControlSetViewsTest, TheInputLevelFieldListsTheLevelAndResetsOnlyAnInputThatLeft) {
  load("facility");
  auto set = doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("F1IN")));
  ASSERT_TRUE(set);
  auto levelRow = set->GetValue(VANTORINPUTSET_TPROP_VANLEVELSET).Table()->Rows().front();
  auto [extInputs, extLevel] = SideOf(*doc_, levelRow, VANTORLEVELSET_PROP_EXTLEVEL);
  auto [intInputs, intLevel] = SideOf(*doc_, levelRow, VANTORLEVELSET_PROP_INTLEVEL);
  ASSERT_TRUE(extInputs && intInputs);
  // The channel's own switcher gets two inputs on the level and one off it.
  const std::string mc = ToText(intLevel->GetValue(SWITDESC_PROP_SWITCHER));
  orin::model::fixtures::AddSwitcherRow(*doc_, TABLE_SWITCHERINPUT, mc, "KEY1", {{intLevel, "1P"}});
  orin::model::fixtures::AddSwitcherRow(*doc_, TABLE_SWITCHERINPUT, mc, "GRAPHICS", {{intLevel, "2P"}});
  orin::model::fixtures::AddSwitcherRow(*doc_, TABLE_SWITCHERINPUT, mc, "SPARE", {});
  auto view = open(TABLE_VANTORINPUTSET, "F1IN");
  ASSERT_TRUE(view);
  auto video = std::dynamic_pointer_cast<VantorInputSetField>(view->FieldByProperty(VANTORINPUTSET_PROP_VIDEO));
  ASSERT_TRUE(video);
  int32_t external = 0, internal = 0;
  for (const auto& row : extInputs->Rows())
    if (!IsEmpty(*row, extLevel->Id())) {
      EXPECT_EQ(video->Item(row->Id()), row->Name());
      ++external;
    }
  for (const auto& row : intInputs->Rows())
    if (!IsEmpty(*row, intLevel->Id())) {
      std::string name = row->Name();
      const std::string marked = Global::Append_i(name);
      EXPECT_EQ(video->Item(-row->Id()), marked);
      EXPECT_EQ(marked.substr(marked.size() - 2), " i");
      ++internal;
    }
  EXPECT_GT(external, 0);
  EXPECT_EQ(internal, 2);
  EXPECT_EQ(video->Item(-intInputs->Rows().front()->Id()), "KEY1     i") << "a short name in ten characters";
  EXPECT_EQ(video->Count(), external + internal);

  const int column = video->Column();
  const std::string first = shown(*view, 1, column), second = shown(*view, 2, column);
  ASSERT_NE(first, second);
  RowPtr gone;
  for (const auto& row : extInputs->Rows())
    if (row->Name() == first)
      gone = row;
  ASSERT_TRUE(gone) << first;
  const int32_t builds = video->Builds();
  struct Case {
    const char* name;
    std::function<void()> change;
    int32_t rebuilds;
    std::string firstAfter;
  };
  const Case cases[] = {
      {"another table",
       [&] {
         auto categories = set->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table();
         auto row = categories->Rows().front();
         row->SetValue(0, Value(std::string("NEWS2")));
         row->Update(EVENTSOURCE_APPLICATION);
       },
       0, first},
      {"the input deleted", [&] { extInputs->DeleteRow(gone, EVENTSOURCE_APPLICATION); }, 1, ""},
  };
  int32_t expected = builds;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc_->BeginChanges();
    c.change();
    doc_->EndChanges();
    expected += c.rebuilds;
    EXPECT_EQ(video->Builds(), expected);
    EXPECT_EQ(shown(*view, 1, column).find_first_not_of(' ') == std::string::npos ? "" : shown(*view, 1, column),
              c.firstAfter);
    EXPECT_EQ(shown(*view, 2, column), second) << "a listed input of another row stays";
  }
}

// An output the column does not list (Audio 1 of a level set without an
// external audio level) shows by its name and is written back unchanged when
// another cell of its row is applied.
TEST_F(MasterControlSetViewsTest, AnUnlistedOutputShowsByNameAndSurvivesAnEditOfItsRow) {
  load("facility");
  auto set = doc_->Table(TABLE_VANTOROUTPUTSET, Value(std::string("F1OUT")));
  ASSERT_TRUE(set);
  const auto kept = set->Rows().front()->GetValue(VANTOROUTPUTSET_PROP_AUDIO1).Row();
  ASSERT_TRUE(kept);
  auto view = open(TABLE_VANTOROUTPUTSET, "F1OUT");
  ASSERT_TRUE(view);
  auto audio = view->FieldByProperty(VANTOROUTPUTSET_PROP_AUDIO1);
  const int video = view->FieldByProperty(VANTOROUTPUTSET_PROP_VIDEO)->Column();
  EXPECT_EQ(shown(*view, 1, audio->Column()), kept->Name());
  const std::string other = shown(*view, 2, video);
  ASSERT_TRUE(pick(*view, 1, video, other));
  command(*view, UserCommand::APPLY);
  const auto row = set->Rows().front();
  EXPECT_EQ(row->GetValue(VANTOROUTPUTSET_PROP_VIDEO).Row()->Name(), other);
  EXPECT_EQ(row->GetValue(VANTOROUTPUTSET_PROP_AUDIO1).Row(), kept);
}

// The level fields are counted live under their names: one per level column
// while the view is open, none after it closed.
TEST_F(MasterControlSetViewsTest, TheLevelFieldsAreCountedWhileTheirViewIsOpen) {
  load("facility");
  for (auto [type, set, counter] : {std::tuple{TABLE_VANTORINPUTSET, "F1IN", "VantorInputSetField"},
                                    std::tuple{TABLE_VANTOROUTPUTSET, "F1OUT", "VantorOutputSetField"}}) {
    SCOPED_TRACE(counter);
    const auto before = TraceFilter().Count(counter);
    auto view = open(type, set);
    ASSERT_TRUE(view);
    EXPECT_EQ(TraceFilter().Count(counter), before + 7);
    view.reset();
    main_->CloseAllViews();
    DeferredRelease::Flush();
    EXPECT_EQ(TraceFilter().Count(counter), before);
  }
}

std::vector<std::string> ListOf(BaseView& view, int col) {
  std::vector<std::string> v;
  for (const auto& e : view.FlexGrid->listEntries(col)) v.push_back(e.text);
  return v;
}

// The level set: its seven rows in order, the mnemonic read-only, the external
// list without the processor's levels and the internal list with only them.
TEST_F(MasterControlSetViewsTest, TheLevelSetListsEachSideByBoardInItsSevenRows) {
  auto view = open(TABLE_VANTORLEVELSET, "MC LEVELS");
  ASSERT_TRUE(view);
  std::vector<std::string> rows;
  for (int r = 1; r <= view->LastRow(); ++r) rows.push_back(shown(*view, r, 1));
  EXPECT_EQ(rows,
            (std::vector<std::string>{"Video", "Audio 1", "Audio 2", "Audio 3", "Audio 4", "Audio 5", "Audio 6"}));
  EXPECT_FALSE(editable(*view, 1, 1));
  const auto external = ListOf(*view, 2), internal = ListOf(*view, 3);
  auto holds = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  EXPECT_TRUE(holds(external, "VIDEO (HOUSE)"));
  EXPECT_FALSE(holds(external, "VIDEO (MC)"));
  EXPECT_TRUE(holds(internal, "VIDEO (MC)"));
  EXPECT_TRUE(holds(internal, "AUDIO (MC)"));
  EXPECT_FALSE(holds(internal, "VIDEO (HOUSE)"));
}

// The output set: no insert or delete, the mnemonic read-only, and the audio
// cells of the ISO rows (grid rows 6 and 7) read-only while their video stays editable.
TEST_F(MasterControlSetViewsTest, TheOutputSetsIsoRowsTakeNoAudio) {
  load("facility");
  auto view = open(TABLE_VANTOROUTPUTSET, "F1OUT");
  ASSERT_TRUE(view);
  EXPECT_FALSE(command(*view, UserCommand::INSERTROWS));
  EXPECT_FALSE(command(*view, UserCommand::DELETEROWS));
  struct Case {
    int row, col;
    bool editable;
  };
  for (const auto& c :
       {Case{1, 1, false}, Case{5, 3, true}, Case{6, 2, true}, Case{6, 3, false}, Case{7, 8, false}, Case{7, 2, true}})
    EXPECT_EQ(editable(*view, c.row, c.col), c.editable) << c.row << "," << c.col;
  EXPECT_EQ(shown(*view, 6, 1), "ISO 1");
  EXPECT_EQ(shown(*view, 7, 1), "ISO 2");
}

// The fill/key lists follow the rows of the input set of the same name: a row
// added, renamed or deleted in a bracket shows in both lists after it; a change
// to another table leaves them as they were.
TEST_F(MasterControlSetViewsTest, TheFillKeyListsFollowTheirInputSetsRows) {
  auto inputs = doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("MC IN")));
  auto view = open(TABLE_VANTORFILLKEYSET, "MC IN");
  ASSERT_TRUE(view);
  auto holds = [&](const std::string& text) {
    for (int col : {1, 2}) {
      const auto list = ListOf(*view, col);
      if (std::none_of(list.begin(), list.end(), [&](const std::string& e) { return e.rfind(text, 0) == 0; }))
        return false;
    }
    return true;
  };
  ASSERT_TRUE(holds("CAM1 ["));
  RowPtr added;
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* present;
    const char* absent;
  };
  const Case cases[] = {
      {"a row added",
       [&] {
         added = inputs->CreateRow();
         added->SetValue(VANTORINPUTSET_PROP_MNEMONIC, Value(std::string("NEWCAM")));
         added->SetValue(VANTORINPUTSET_PROP_ENTRY, Value(int16_t{9}));
         inputs->AddRow(added, EVENTSOURCE_APPLICATION);
       },
       "NEWCAM [", nullptr},
      {"a row renamed",
       [&] {
         added->SetValue(VANTORINPUTSET_PROP_MNEMONIC, Value(std::string("OLDCAM")));
         added->Update(EVENTSOURCE_APPLICATION);
       },
       "OLDCAM [", "NEWCAM ["},
      {"another table changed",
       [&] {
         auto levels = doc_->Table(TABLE_VANTORLEVELSET, Value(std::string("MC LEVELS")))->Rows().back();
         levels->Update(EVENTSOURCE_APPLICATION);
       },
       "OLDCAM [", nullptr},
      {"the row deleted", [&] { inputs->DeleteRow(added, EVENTSOURCE_APPLICATION); }, "CAM1 [", "OLDCAM ["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc_->BeginChanges();
    c.change();
    doc_->EndChanges();
    EXPECT_TRUE(holds(c.present));
    if (c.absent) {
      EXPECT_FALSE(holds(c.absent));
    }
  }
}

// The machine-control set lists the machine-control entries of In devices
// only, sorted; deleting an entry the set names blanks its cell.
TEST_F(MasterControlSetViewsTest, TheMachineControlSetListsInDevicesAndBlanksADeletedOne) {
  load("facility");
  auto view = open(TABLE_VANMACHCONTROLSET, "F1MCH");
  ASSERT_TRUE(view);
  auto list = ListOf(*view, 1);
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const std::string& e) { return e.find_first_not_of(' ') == std::string::npos; }),
             list.end());
  std::vector<std::string> in;
  for (const auto& row : doc_->Table(TABLE_MACHINECONTROL)->Rows())
    if (CLong(row->GetValue(MACHINECONTROL_PROP_INOUT)) == MCINOUT_IN)
      in.push_back(row->Name());
  std::sort(in.begin(), in.end());
  EXPECT_FALSE(in.empty());
  EXPECT_EQ(list, in);
  EXPECT_LT(in.size(), doc_->Table(TABLE_MACHINECONTROL)->Rows().size()) << "the fixture has devices of other kinds";
  const auto set = doc_->Table(TABLE_VANMACHCONTROLSET, Value(std::string("F1MCH")));
  const auto entry = set->Rows().front()->GetValue(VANMACHCONTROLSET_PROP_MACHINECONTROLROW).Row();
  ASSERT_TRUE(entry);
  EXPECT_EQ(shown(*view, 1, 1), entry->Name());
  doc_->BeginChanges();
  doc_->Table(TABLE_MACHINECONTROL)->DeleteRow(entry, EVENTSOURCE_APPLICATION);
  doc_->EndChanges();
  EXPECT_EQ(shown(*view, 1, 1).find_first_not_of(' '), std::string::npos) << shown(*view, 1, 1);
  EXPECT_EQ(shown(*view, 2, 1), set->Rows()[1]->GetValue(VANMACHCONTROLSET_PROP_MACHINECONTROLROW).Row()->Name());
}

// The transition-type set: its caption, no insert or delete, and the Delete key
// on a whole row clearing its editable cells while the board stays.
TEST_F(MasterControlSetViewsTest, ATransitionTypeRowIsClearedNotDeleted) {
  auto view = open(TABLE_VANTORTRANSTYPESET, "CUTS");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Form->Caption(), "Vantor TransitionType Set - CUTS");
  const int rows = view->LastRow();
  const auto types = ListOf(*view, 5);
  const auto type = std::find_if(types.begin(), types.end(),
                                 [](const std::string& t) { return t.find_first_not_of(' ') != std::string::npos; });
  ASSERT_NE(type, types.end());
  ASSERT_TRUE(pick(*view, 1, 5, *type));
  ASSERT_EQ(shown(*view, 1, 5), *type);
  const std::string board = shown(*view, 1, 1);
  view->FlexGrid->Select(1, 1, 1, view->LastColumn());
  press(*view, platform::ui::keys::Delete);
  EXPECT_EQ(view->LastRow(), rows) << "no row is deleted";
  EXPECT_EQ(shown(*view, 1, 1), board);
  EXPECT_EQ(shown(*view, 1, 5).find_first_not_of(' '), std::string::npos) << shown(*view, 1, 5);
}

// Both sides of a level row on one switcher: an input on the level gets two
// entries, the external one keyed by its row id, the internal by its negation.
TEST_F(MasterControlSetViewsTest, AnInputOnBothSidesOfOneSwitcherKeepsTwoEntries) {
  load("facility");
  auto set = doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("F1IN")));
  auto levelRow = set->GetValue(VANTORINPUTSET_TPROP_VANLEVELSET).Table()->Rows().front();
  auto intLevel = levelRow->GetValue(VANTORLEVELSET_PROP_INTLEVEL).Row();
  ASSERT_TRUE(intLevel);
  levelRow->SetValue(VANTORLEVELSET_PROP_EXTLEVEL, Value(intLevel));
  const std::string mc = ToText(intLevel->GetValue(SWITDESC_PROP_SWITCHER));
  auto key1 = orin::model::fixtures::AddSwitcherRow(*doc_, TABLE_SWITCHERINPUT, mc, "KEY1", {{intLevel, "1P"}});
  auto view = open(TABLE_VANTORINPUTSET, "F1IN");
  ASSERT_TRUE(view);
  auto video = std::dynamic_pointer_cast<VantorInputSetField>(view->FieldByProperty(VANTORINPUTSET_PROP_VIDEO));
  ASSERT_TRUE(video);
  EXPECT_EQ(video->Count(), 2);
  EXPECT_EQ(video->Item(key1->Id()), "KEY1");
  EXPECT_EQ(video->Item(-key1->Id()), "KEY1     i");
}

}  // namespace
}  // namespace orin::editor::testing
