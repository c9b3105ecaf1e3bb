#include <gtest/gtest.h>

#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6350.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"

namespace orin::model {
namespace {

using Texts = std::vector<std::string>;
using fixtures::AddPanelSet;
using fixtures::AddRow;

class PanelSets : public ::testing::Test {
 protected:
  PanelSets() : doc(Document::Create()), events(*doc) {}
  ~PanelSets() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Categories(const std::string& name, int32_t type, const Texts& names) {
    auto set = AddPanelSet(*doc, TABLE_CATEGORYSET, name, type);
    for (const auto& n : names) AddRow(set, {{CATEGORYSET_PROP_NAME, n}});
    return set;
  }
  static Texts Column(const TablePtr& set, int32_t property) {
    Texts texts;
    for (const auto& row : set->Rows()) texts.push_back(ToText(row->GetValue(property)));
    return texts;
  }
  static Texts Findings(const TablePtr& set) {
    Texts texts;
    for (const auto& f : set->Validate())
      texts.push_back((f.Row() ? f.Row()->Name() : std::string("-")) + " " + std::to_string(f.PropertyId()) + " " +
                      f.Description());
    return texts;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(PanelSets, CopyingAnInputSetCutsMnemonicsToTheNewTypeAndKeepsAutomaticOnes) {
  auto cats = Categories("C7100", CPCATSETTYPE_7100_IN, {"CAMERAS", "TAPES"});
  auto set = AddPanelSet(*doc, TABLE_INPUTSET, "MCR", CPINPSETTYPE_7100, cats);
  AddRow(set, {{INPUTSET_PROP_CATEGORY, Value(cats->Item(Value(int32_t{2})))},
               {INPUTSET_PROP_NAME, "CAMERA 1"},
               {INPUTSET_PROP_LOGICALINPUT, Value(fixtures::Input(*doc, "CAM1"))}});
  AddRow(set, {{INPUTSET_PROP_NAME, "set="}, {INPUTSET_PROP_LOGICALINPUT, Value(fixtures::Input(*doc, "CAMERAS12"))}});
  EXPECT_EQ(Column(set, INPUTSET_PROP_NAME), (Texts{"CAMERA 1", "CAMERAS1"}));

  struct Case {
    int32_t type;
    Texts names, raw;
  };
  for (const auto& c : std::vector<Case>{{CPINPSETTYPE_6100, {"CAME", "CAME"}, {"CAME", "set="}},
                                         {CPINPSETTYPE_SERIAL, {"", ""}, {"", "set="}},
                                         {0, {"CAMERA 1", "CAMERAS1"}, {"CAMERA 1", "set="}}}) {
    auto copy = doc->CopyTable(AsIMultiTable(set), "COPY", EVENTSOURCE_APPLICATION, c.type, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Column(copy, INPUTSET_PROP_NAME), c.names) << c.type;
    Texts raw;
    for (const auto& row : copy->Rows()) raw.push_back(RawName(row));
    EXPECT_EQ(raw, c.raw) << c.type;
    // No category set passed: the copy keeps the source's and its categories.
    EXPECT_EQ(copy->GetValue(INPUTSET_TPROP_CATEGORYSET).Table(), cats);
    // (a serial set's rows take its first category when they are added)
    const int32_t category = c.type == CPINPSETTYPE_SERIAL ? 1 : 2;
    EXPECT_EQ(copy->Rows()[0]->GetValue(INPUTSET_PROP_CATEGORY).Row(), cats->Item(Value(category))) << c.type;
  }
  // A category set with one category: the second category has no counterpart.
  auto small = Categories("C6100", CPCATSETTYPE_6100_IN, {"CAM"});
  auto moved = doc->CopyTable(AsIMultiTable(set), "MOVED", EVENTSOURCE_APPLICATION, CPINPSETTYPE_6100, small);
  EXPECT_EQ(moved->GetValue(INPUTSET_TPROP_CATEGORYSET).Table(), small);
  EXPECT_EQ(moved->Rows()[0]->GetValue(INPUTSET_PROP_CATEGORY).Row(), nullptr);
}

TEST_F(PanelSets, TheAutomaticMnemonicRoundTripsAndASerialSetTakesItsFirstCategory) {
  auto cats = Categories("SER", CPCATSETTYPE_SERIAL_IN, {"ALL", "OTHER", "THIRD"});
  auto set = AddPanelSet(*doc, TABLE_INPUTSET, "S", CPINPSETTYPE_7100, cats);
  auto row = AddRow(set, {{INPUTSET_PROP_NAME, "ABC"}});
  EXPECT_EQ(row->GetValue(INPUTSET_PROP_AUTOMNEMONIC).Number(), 0);
  row->SetValue(INPUTSET_PROP_AUTOMNEMONIC, true);
  EXPECT_EQ(RawName(row), "set=");
  EXPECT_EQ(ToText(row->GetValue(INPUTSET_PROP_NAME)), "");  // no logical input
  row->SetValue(INPUTSET_PROP_NAME, "XYZ");                 // ignored while automatic
  EXPECT_EQ(RawName(row), "set=");
  auto cam = fixtures::Input(*doc, "CAMERAS12 ");
  row->SetValue(INPUTSET_PROP_LOGICALINPUT, Value(cam));
  EXPECT_EQ(ToText(row->GetValue(INPUTSET_PROP_NAME)), "CAMERAS1");
  EXPECT_EQ(row->Name(), "CAMERAS1");
  row->SetValue(INPUTSET_PROP_AUTOMNEMONIC, false);
  EXPECT_EQ(RawName(row), "");  // the explicit name is gone, not restored
  row->SetValue(INPUTSET_PROP_NAME, "set=");
  EXPECT_TRUE(row->GetValue(INPUTSET_PROP_AUTOMNEMONIC).Number() != 0);

  set->SetValue(INPUTSET_TPROP_CPSETTYPE, CPINPSETTYPE_SERIAL);
  EXPECT_EQ(ToText(row->GetValue(INPUTSET_PROP_NAME)), "");  // width 0
  auto serialRow = AddRow(set, {{INPUTSET_PROP_CATEGORY, Value(cats->Item(Value(int32_t{3})))}});
  EXPECT_EQ(serialRow->GetValue(INPUTSET_PROP_CATEGORY).Row(), cats->Item(Value(int32_t{1})));
  // Without a category set the row keeps what it had; the error is reported.
  set->SetValue(INPUTSET_TPROP_CATEGORYSET, Value());
  auto kept = AddRow(set, {{INPUTSET_PROP_CATEGORY, Value(cats->Item(Value(int32_t{2})))}});
  EXPECT_EQ(kept->GetValue(INPUTSET_PROP_CATEGORY).Row(), cats->Item(Value(int32_t{2})));
  EXPECT_FALSE(trace.errors.empty());
}

TEST_F(PanelSets, AYNStringFollowsItsLevels) {
  auto a = fixtures::AddPlainLevel(*doc, "SW", "A");
  auto b = fixtures::AddPlainLevel(*doc, "SW", "B");
  fixtures::AddPlainLevel(*doc, "SW", "C");
  auto set = AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ", CPSEQSETTYPE_7100);
  auto row = AddRow(set, {});
  EXPECT_EQ(ToText(row->GetValue(SEQUENCESET_PROP_LEVELS)), "NNN");
  for (const auto& [written, read] : std::vector<std::pair<std::string, std::string>>{
           {"NYY", "NYY"}, {"nYy", "NYN"}, {"YYYYY", "YYY"}, {"", "NNN"}, {"Y", "YNN"}, {"Y N", "YNN"}}) {
    row->SetValue(SEQUENCESET_PROP_LEVELS, written);
    EXPECT_EQ(ToText(row->GetValue(SEQUENCESET_PROP_LEVELS)), read) << written;
  }
  row->SetValue(SEQUENCESET_PROP_LEVELS, "NYY");
  auto levels = doc->Table(TABLE_SWITCHERDESCRIPTION);
  auto d = fixtures::AddPlainLevel(*doc, "SW", "D");
  EXPECT_EQ(ToText(row->GetValue(SEQUENCESET_PROP_LEVELS)), "NYYN");  // inserted
  levels->DeleteRow(d, EVENTSOURCE_APPLICATION);
  std::dynamic_pointer_cast<DescribedTable>(levels)->MoveToBottom(a);
  EXPECT_EQ(ToText(row->GetValue(SEQUENCESET_PROP_LEVELS)), "YYN");  // moved: B, C, A
  levels->DeleteRow(b, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(ToText(row->GetValue(SEQUENCESET_PROP_LEVELS)), "YN");  // deleted: C, A
  // A row without a Document records its assertion, reads empty and keeps its selection.
  auto loose = set->CreateRow();
  loose->SetTable(nullptr);
  loose->SetValue(SEQUENCESET_PROP_LEVELS, "YY");
  EXPECT_TRUE(trace.Asserted("m_oBaseRow.Document is Nothing"));
  EXPECT_EQ(ToText(loose->GetValue(SEQUENCESET_PROP_LEVELS)), "");
  loose->SetTable(set);
  EXPECT_EQ(ToText(loose->GetValue(SEQUENCESET_PROP_LEVELS)), "NN");
  row->SetValue(SEQUENCESET_PROP_LEVELS, "YY");
  loose->SetTable(nullptr);
  row->SetTable(nullptr);
  row->SetValue(SEQUENCESET_PROP_LEVELS, "NN");  // refused: the selection stays
  row->SetTable(set);
  EXPECT_EQ(ToText(row->GetValue(SEQUENCESET_PROP_LEVELS)), "YY");
}

TEST_F(PanelSets, DeletingALogicalInputRemovesTheRowsThatNameItInOrder) {
  auto cam = fixtures::Input(*doc, "CAM1");
  auto mon = fixtures::Output(*doc, "MON1");
  auto inputs = AddPanelSet(*doc, TABLE_INPUTSET, "IN", CPINPSETTYPE_7100);
  auto in6350 = AddPanelSet(*doc, TABLE_INPUTSET6350, "P");
  auto sequences = AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ", CPSEQSETTYPE_7100);
  auto overrides = AddPanelSet(*doc, TABLE_OVERRIDESET, "OVR", CPOVERSETTYPE_7100);
  AddRow(inputs, {{INPUTSET_PROP_NAME, "CAM"}, {INPUTSET_PROP_LOGICALINPUT, Value(cam)}});
  AddRow(inputs, {{INPUTSET_PROP_NAME, "OTHER"}});
  AddRow(in6350, {{INPUTSET6350_PROP_GROUPNAME, "G"}, {INPUTSET6350_PROP_INPUT, Value(cam)}});
  AddRow(sequences, {{SEQUENCESET_PROP_NAME, "SEQ1"},
                     {SEQUENCESET_PROP_LOGICALINPUT, Value(cam)},
                     {SEQUENCESET_PROP_LOGICALOUTPUT, Value(mon)}});
  AddRow(overrides, {{OVERRIDESET_PROP_NAME, "OVR1"}, {OVERRIDESET_PROP_LOGICALINPUT, Value(cam)}});
  events.Take();
  // The logical input announces a change: the input set row follows; the others do not.
  cam->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(events.Take(), (Texts{"RowChanged CAM1", "RowChanged CAM TableModel"}));
  doc->Table(TABLE_LOGICALINPUT)->DeleteRow(cam, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(events.Take(), (Texts{"RowDeleted CAM1", "RowDeleted CAM TableModel", "RowDeleted G TableModel",
                                  "RowDeleted SEQ1 TableModel", "RowDeleted OVR1 TableModel"}));
  EXPECT_EQ(Column(inputs, INPUTSET_PROP_NAME), (Texts{"OTHER"}));
  EXPECT_EQ(in6350->Count() + sequences->Count() + overrides->Count(), 0);
  // The output's deletion takes its sequence rows too.
  AddRow(sequences, {{SEQUENCESET_PROP_NAME, "SEQ2"}, {SEQUENCESET_PROP_LOGICALOUTPUT, Value(mon)}});
  doc->Table(TABLE_LOGICALOUTPUT)->DeleteRow(mon, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(sequences->Count(), 0);
}

TEST_F(PanelSets, ALevelSetNamedByAnOutputRowIsUsedAndIsClearedWhenDeleted) {
  auto levels = AddPanelSet(*doc, TABLE_LEVELSET, "LEV", CPLEVSETTYPE_7100);
  auto cats = Categories("C", CPCATSETTYPE_7100_OUT, {"M"});
  auto outputs = AddPanelSet(*doc, TABLE_OUTPUTSET, "OUT", CPOUTSETTYPE_7100, cats);
  EXPECT_FALSE(AsIMultiTable(levels)->IsUsed());
  EXPECT_TRUE(AsIMultiTable(cats)->IsUsed());  // held by the output set
  auto row = AddRow(outputs, {{OUTPUTSET_PROP_NAME, "X"}, {OUTPUTSET_PROP_LEVELSET, Value(levels)}});
  EXPECT_TRUE(AsIMultiTable(levels)->IsUsed());
  // Only level sets are taken; the cell keeps its set.
  row->SetValue(OUTPUTSET_PROP_LEVELSET, Value(cats));
  EXPECT_EQ(row->GetValue(OUTPUTSET_PROP_LEVELSET).Table(), levels);
  events.Take();
  doc->DeleteTable(TABLE_LEVELSET, Value("LEV"), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row->GetValue(OUTPUTSET_PROP_LEVELSET).Table(), nullptr);
  EXPECT_EQ(events.Take(), Texts{});  // nothing announced for the row
  doc->DeleteTable(TABLE_CATEGORYSET, Value("C"), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(outputs->GetValue(OutputSET_TPROP_CATEGORYSET).Table(), nullptr);
  EXPECT_EQ(row->GetValue(OUTPUTSET_PROP_CATEGORY).Row(), nullptr);
}

TEST_F(PanelSets, ButtonsAreTextOutsideAndNumbersInside) {
  auto outputs = AddPanelSet(*doc, TABLE_OUTPUTSET, "OUT", CPOUTSETTYPE_7100);
  auto row = AddRow(outputs, {});
  for (const auto& [written, read] : std::vector<std::pair<std::string, std::string>>{
           {"  ", ""}, {"-1", ""}, {"abc", ""}, {"40000", ""}, {" 7 ", "7"}, {"2.5", "2"}, {"3.5", "4"}, {"0", "0"}}) {
    row->SetValue(OUTPUTSET_PROP_BUTTON, written);
    EXPECT_EQ(ToText(row->GetValue(OUTPUTSET_PROP_BUTTON)), read) << written;
  }
  EXPECT_TRUE(row->MeetsCriteria(OUTPUTSET_CRIT_BUTTON_IS_NOT_BLANK));
  row->SetValue(OUTPUTSET_PROP_BUTTON, "");
  EXPECT_FALSE(row->MeetsCriteria(OUTPUTSET_CRIT_BUTTON_IS_NOT_BLANK));
}

TEST_F(PanelSets, SixtyThreeFiftyEntriesHoldACommandOrALogicalRow) {
  auto mon = fixtures::Output(*doc, "MON1");
  auto set = AddPanelSet(*doc, TABLE_OUTPUTSET6350, "P");
  auto row = AddRow(set, {{OUTPUTSET6350_PROP_ALIASNAME, "A"}});
  EXPECT_EQ(row->GetValue(OUTPUTSET6350_PROP_OUTPUT).Number(), CP6350COMMAND_NONE);
  row->SetValue(OUTPUTSET6350_PROP_OUTPUT, Value(mon));
  EXPECT_EQ(row->GetValue(OUTPUTSET6350_PROP_OUTPUT).Row(), mon);
  // Neither a command nor a logical output: refused, the cell keeps its row.
  for (const Value& bad : {Value(fixtures::Input(*doc, "CAM1")), Value("x")}) {
    row->SetValue(OUTPUTSET6350_PROP_OUTPUT, bad);
    EXPECT_EQ(row->GetValue(OUTPUTSET6350_PROP_OUTPUT).Row(), mon);
  }
  row->SetValue(OUTPUTSET6350_PROP_OUTPUT, int32_t{7});
  EXPECT_EQ(row->GetValue(OUTPUTSET6350_PROP_OUTPUT).Number(), 7);
  row->SetValue(OUTPUTSET6350_PROP_OUTPUT, int32_t{CP6350COMMAND_LOGICAL});  // a code without a row reads none
  EXPECT_TRUE(row->GetValue(OUTPUTSET6350_PROP_OUTPUT).IsRow());
  EXPECT_EQ(row->GetValue(OUTPUTSET6350_PROP_OUTPUT).Row(), nullptr);
  row->SetValue(OUTPUTSET6350_PROP_OUTPUT, Value(Value::RowRef()));
  EXPECT_EQ(row->GetValue(OUTPUTSET6350_PROP_OUTPUT).Number(), CP6350COMMAND_NONE);
  // The copy keeps the kind whatever type is asked, with the assertions.
  row->SetValue(OUTPUTSET6350_PROP_OUTPUT, Value(mon));
  auto copy = doc->CopyTable(AsIMultiTable(set), "Q", EVENTSOURCE_APPLICATION, CPOUTSETTYPE_7100,
                             Categories("C", 0, {}));
  EXPECT_TRUE(trace.Asserted("eCPSetType must be 6350"));
  EXPECT_TRUE(trace.Asserted("There is no CategorySet for this table"));
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ(copy->Rows()[0]->GetValue(OUTPUTSET6350_PROP_OUTPUT).Row(), mon);
  doc->Table(TABLE_LOGICALOUTPUT)->DeleteRow(mon, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(set->Count() + copy->Count(), 0);
}

TEST_F(PanelSets, EachKindChecksItsRowsAsItsSetTypeAsks) {
  fixtures::FillPanelSets(*doc);
  auto findings = [&](int32_t type, const std::string& name) { return Findings(doc->Table(type, Value(name))); };
  EXPECT_EQ(findings(TABLE_INPUTSET, "STUDIO6100"),
            (Texts{"VTR 1 A category must be chosen.",
                   "CAME 1 There is another row with the same category and entry number.",
                   "CAME 2 There is another row with the same category and entry number.",
                   "CAM1 1 There is another row with the same category and entry number.",
                   "CAM1 2 There is another row with the same category and entry number.",
                   "VTR 3 An input must be chosen."}));
  EXPECT_EQ(findings(TABLE_INPUTSET, "MCR7100"), Texts{});
  EXPECT_EQ(findings(TABLE_LEVELSET, "LEVELS"),
            (Texts{" 0 The mnemonic cannot be left blank.", "AUD 1 A level must be chosen."}));
  EXPECT_EQ(findings(TABLE_OUTPUTSET, "MONITORS"),
            (Texts{"MON1 5 There is another row with the same button number.",
                   "MON2 5 There is another row with the same button number.",
                   "SPARE 5 The button numbers for output sets of type CP7100 should range from 1 to 160.",
                   "SPARE 3 An output must be chosen."}));
  EXPECT_EQ(findings(TABLE_OUTPUTSET, "SERIAL"),
            (Texts{" 1 There is another row with the same entry number.",
                   " 1 There is another row with the same entry number."}));
  EXPECT_EQ(findings(TABLE_OVERRIDESET, "OVERRIDES"),
            (Texts{" 0 The mnemonic cannot be left blank", " 1 An input must be chosen."}));
  EXPECT_EQ(findings(TABLE_SEQUENCESET, "SEQUENCES"), (Texts{"VTR>MON 3 At least one level must be selected."}));
  EXPECT_EQ(findings(TABLE_INPUTSET6350, "PANEL6350"), (Texts{"SPARE 2 An input must be chosen.",
                                                              "CMDS 1 The alias cannot be left blank."}));
  // The same output set as a type without buttons, then as a serial set.
  auto outputs = doc->Table(TABLE_OUTPUTSET, Value("MONITORS"));
  outputs->SetValue(OutputSET_TPROP_CPSETTYPE, CPOUTSETTYPE_560);
  const Texts none = findings(TABLE_OUTPUTSET, "MONITORS");
  ASSERT_EQ(none.size(), 6u);
  EXPECT_EQ(none[2], "MON1 5 The button column is not applicable for output sets of type CP 560. All values in the "
                     "button column should be blank.");
  outputs->SetValue(OutputSET_TPROP_CPSETTYPE, CPOUTSETTYPE_SERIAL);
  EXPECT_EQ(findings(TABLE_OUTPUTSET, "MONITORS"), (Texts{"SPARE 3 An output must be chosen."}));
  // The sequence set's criterion: 8-character mnemonics but for the 6100 type.
  auto sequences = AsIMultiTable(doc->Table(TABLE_SEQUENCESET, Value("SEQUENCES")));
  EXPECT_TRUE(sequences->MeetsCriteria(CPSEQSET_CRIT_IS_8_CHAR));
  doc->Table(TABLE_SEQUENCESET, Value("SEQUENCES"))->SetValue(SEQUENCESET_TPROP_CPSETTYPE, CPSEQSETTYPE_6100);
  EXPECT_FALSE(sequences->MeetsCriteria(CPSEQSET_CRIT_IS_8_CHAR));
  EXPECT_TRUE(sequences->MeetsCriteria(CPSEQSET_CRIT_NONE));
}

TEST_F(PanelSets, ACopyAnnouncesItsRowsBeforeTheSetAndKeepsLevelsAndFlags) {
  auto a = fixtures::AddPlainLevel(*doc, "SW", "A");
  fixtures::AddPlainLevel(*doc, "SW", "B");
  auto cam = fixtures::Input(*doc, "CAM1");
  auto overrides = AddPanelSet(*doc, TABLE_OVERRIDESET, "OVR", CPOVERSETTYPE_7100);
  AddRow(overrides, {{OVERRIDESET_PROP_NAME, "CAMERA12"},
                     {OVERRIDESET_PROP_LOGICALINPUT, Value(cam)},
                     {OVERRIDESET_PROP_EDIT, true},
                     {OVERRIDESET_PROP_LEVELS, "NY"}});
  auto levels = AddPanelSet(*doc, TABLE_LEVELSET, "LEV", CPLEVSETTYPE_7100);
  AddRow(levels, {{LEVELSET_PROP_NAME, "VIDEO123"}, {LEVELSET_PROP_SWITCHERDESCRIPTION, Value(a)}});
  events.Take({"Row", "Table"});
  auto copy = doc->CopyTable(AsIMultiTable(overrides), "SHORT", EVENTSOURCE_APPLICATION, CPOVERSETTYPE_6100, nullptr);
  EXPECT_EQ(events.Take({"Row", "Table"}), (Texts{"RowAdded CAME TableModel", "TableAdded SHORT"}));
  auto row = copy->Rows()[0];
  EXPECT_EQ(row->GetValue(OVERRIDESET_PROP_LOGICALINPUT).Row(), cam);
  EXPECT_TRUE(row->GetValue(OVERRIDESET_PROP_EDIT).Number() != 0);
  EXPECT_EQ(ToText(row->GetValue(OVERRIDESET_PROP_LEVELS)), "NY");
  auto levelCopy = doc->CopyTable(AsIMultiTable(levels), "L6100", EVENTSOURCE_APPLICATION, CPLEVSETTYPE_6100, nullptr);
  EXPECT_EQ(Column(levelCopy, LEVELSET_PROP_NAME), Texts{"VIDE"});
  // A deleted level leaves the level set row in place without a level.
  doc->Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(a, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(levelCopy->Rows()[0]->GetValue(LEVELSET_PROP_SWITCHERDESCRIPTION).Row(), nullptr);
  EXPECT_EQ(levelCopy->Count(), 1);
}

}  // namespace
}  // namespace orin::model
