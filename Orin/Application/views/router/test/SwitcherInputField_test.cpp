// The level column of a switcher's inputs: its list of the groups that arrive at
// the level, the three value forms of a cell, the length and mask on writes, and
// one list rebuild per change bracket that touched the groups.
#include <gtest/gtest.h>

#include "Orin/Application/fields/SwitcherInputTextAndComboField.h"
#include "Orin/Application/fields/modFields.h"
#include "Orin/Application/fields/test/FieldFixture.h"
#include "Orin/Application/shell/frmInvalidOM.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::editor {
namespace {

using namespace orin::model;
using orin::model::Value;

class SwitcherInputFieldTest : public testing::FieldFixture {
 protected:
  SwitcherInputFieldTest() {
    video = orin::model::fixtures::AddLevel(*doc, "MCR", "VIDEO", nullptr, SWITDESC_DRIVER_BINARY, 1);
    other = orin::model::fixtures::AddLevel(*doc, "MCR", "KEY", nullptr, SWITDESC_DRIVER_BINARY, 2);
    groups = doc->Table(TABLE_PATHFINDINGSEQ);
    field = modFields::CreateSwitcherInputTextAndComboField(groups, video->Id(), 5, "9pppp");
    field->SetColumn(1);
    field->SetName("VIDEO");
    field->SetWidthInCharacters(15);
  }
  ~SwitcherInputFieldTest() override { field->Shutdown(); }
  RowPtr group(const std::string& name, const RowPtr& destination) {
    return orin::model::fixtures::AddGroup(*doc, name, other, 1, destination, 1, 1);
  }
  void place() { field->InitializeColumn(doc, grid); }
  std::string cell(int row) const { return grid.TextMatrix(row, 1); }
  // Changes a group's destination level or name inside one bracket.
  void change(const RowPtr& row, int32_t property, const Value& v) {
    doc->BeginChanges();
    row->SetValue(property, v);
    row->Update(EVENTSOURCE_APPLICATION);
    doc->EndChanges();
  }

  std::shared_ptr<Document> doc = Document::Create();
  RowPtr video, other;
  TablePtr groups;
  std::shared_ptr<SwitcherInputTextAndComboField> field;
};

TEST_F(SwitcherInputFieldTest, WithoutQualifyingRowsTheColumnIsPlainText) {
  group("ELSEWHERE", other);
  place();
  EXPECT_EQ(field->Count(), 0);
  EXPECT_EQ(grid.ColComboList(1), "");
  EXPECT_FALSE(field->IsInComboList(Value("ELSEWHERE")));
  EXPECT_EQ(field->EditMask(), "") << "the mask is tested on writes, not while typing";
  EXPECT_EQ(field->InputMask(), "9pppp");
  EXPECT_EQ(grid.ColWidth(1), 1120) << "15 characters and the list button";
}

TEST_F(SwitcherInputFieldTest, TheListIsSortedByNameAndHoldsTheLevelsGroups) {
  auto tlb = group("TLB", video);
  auto tla = group("TLA", video);
  group("KEYS", other);
  place();
  EXPECT_EQ(grid.ColComboList(1), "|#" + std::to_string(tla->Id()) + ";TLA|#" + std::to_string(tlb->Id()) + ";TLB");
  EXPECT_EQ(field->NewEnum(), (std::vector<int32_t>{tlb->Id(), tla->Id()})) << "table order";
  EXPECT_EQ(field->Item(Value(tla->Id())), "TLA");
}

// Value get and let, in the three forms, on one cell.
TEST_F(SwitcherInputFieldTest, CellsReadAndWriteInTheThreeForms) {
  auto tie = group("TIE", video);
  auto twin = group("TIE", video);  // a second row of one name: the first wins
  auto moved = group("MOVED", other);
  place();
  const std::string tieId = std::to_string(tie->Id());
  struct Read {
    std::string cell;      // the cell's text
    std::string data;      // Value as cell data, as text
    std::string om;        // Value as the model's: a row's name in <>, "none" for no row, or the text
    std::string trimmed;   // the cell afterwards
  };
  auto om = [](const Value& v) {
    if (v.IsRow())
      return v.Row() ? "<" + v.Row()->Name() + ">" : std::string("none");
    return ToText(v);
  };
  const Read reads[] = {
      {tieId, tieId, "<TIE>", tieId},                    // a listed row's Id: that row
      {"12", "12", "12", "12"},                          // a physical input, with groups listed
      {"12p", "12p", "12p", "12p"},                      // out of the list
      {"", "", "", ""},                                  // an empty cell: the empty text
      {" 7p ", "7p", "7p", "7p"},                        // trimmed, in place
      {"TIE", tieId, "<TIE>", "TIE"},                    // a listed name: its first row
      {std::to_string(moved->Id()), std::to_string(moved->Id()), "<MOVED>", std::to_string(moved->Id())},
  };
  for (const auto& r : reads) {
    grid.SetTextMatrix(1, 1, r.cell);
    EXPECT_EQ(ToText(field->Value(grid, 1, VALUE_TYPE_DATA)), r.data) << r.cell;
    EXPECT_EQ(om(field->Value(grid, 1, VALUE_TYPE_OM)), r.om) << r.cell;
    EXPECT_EQ(cell(1), r.trimmed) << r.cell;
  }
  EXPECT_TRUE(field->IsInComboList(Value("TIE")));
  EXPECT_TRUE(field->IsInComboList(Value(tie->Id())));
  EXPECT_FALSE(field->IsInComboList(Value("tie")));

  struct Write {
    int32_t type;
    Value given;
    std::string cell;  // "" keeps the content before (set to "kept")
  };
  const Write writes[] = {
      {VALUE_TYPE_OM, Value(twin), std::to_string(twin->Id())},
      {VALUE_TYPE_DATA, Value(tie->Id()), tieId},
      {VALUE_TYPE_TEXT, Value("TIE"), tieId},
      {VALUE_TYPE_OM, Value("123456"), "kept"},
      {VALUE_TYPE_OM, Value("12x"), "kept"},
      {VALUE_TYPE_TEXT, Value("1234p"), "1234p"},
      {VALUE_TYPE_DATA, Value(""), ""},
  };
  for (const auto& w : writes) {
    grid.SetTextMatrix(1, 1, "kept");
    field->SetValue(grid, 1, w.type, w.given);
    EXPECT_EQ(cell(1), w.cell) << ToText(w.given) << " type " << w.type;
  }
}

TEST_F(SwitcherInputFieldTest, ARefusedWriteIsReportedWithItsReason) {
  place();
  modGlobal::g_bInOMUpdate = modGlobal::g_bShowInvalidOM = true;
  std::vector<std::string> reasons;
  for (int i = 0; i < 2; ++i)
    ui_.expectForm("frmInvalidOM", [&](platform::ui::ModalForm& form) {
      auto& w = static_cast<frmInvalidOM&>(form);
      reasons.push_back(w.Label2[frmInvalidOM::RowTable].Caption() + " " + w.Label2[frmInvalidOM::RowReason].Caption());
      w.btnOK_Click();
    });
  field->SetValue(grid, 1, VALUE_TYPE_OM, Value("123456"));
  field->SetValue(grid, 1, VALUE_TYPE_OM, Value("12x"));
  modGlobal::g_bInOMUpdate = modGlobal::g_bShowInvalidOM = false;
  EXPECT_EQ(reasons, (std::vector<std::string>{"SwitcherInputTextAndComboField Maximum Length exceeded (5).",
                                               "SwitcherInputTextAndComboField Mismatches Edit Mask: \"9pppp\"."}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SwitcherInputFieldTest, TheListFollowsTheGroupsOncePerBracket) {
  auto tie = group("TIE", video);
  auto away = group("AWAY", other);
  group("GONE", video);
  place();
  const int32_t before = field->Builds();
  grid.SetTextMatrix(1, 1, std::to_string(tie->Id()));
  // Moved to and from the level and renamed in one bracket: one rebuild.
  doc->BeginChanges();
  away->SetValue(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL, Value(video));
  away->Update(EVENTSOURCE_APPLICATION);
  tie->SetValue(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL, Value(other));
  tie->Update(EVENTSOURCE_APPLICATION);
  doc->EndChanges();
  EXPECT_EQ(field->Builds(), before + 1);
  EXPECT_TRUE(field->IsInComboList(Value("AWAY")));
  EXPECT_FALSE(field->IsInComboList(Value("TIE")));
  // The moved group's cell keeps its key and still reads back as that group.
  EXPECT_EQ(cell(1), std::to_string(tie->Id()));
  const Value moved = field->Value(grid, 1, VALUE_TYPE_OM);
  ASSERT_TRUE(moved.IsRow());
  EXPECT_EQ(moved.Row(), tie);
  change(away, PATHFINDINGSEQ_PROP_GROUPNAME, Value("AWAY2"));
  EXPECT_TRUE(field->IsInComboList(Value("AWAY2")));
  // Another table's change rebuilds nothing.
  const int32_t now = field->Builds();
  change(other, SWITDESC_PROP_LEVEL, Value("KEY2"));
  EXPECT_EQ(field->Builds(), now);
  // A deleted group: no row, never its Id as a physical input.
  doc->BeginChanges();
  groups->DeleteRow(tie, EVENTSOURCE_APPLICATION);
  doc->EndChanges();
  const Value gone = field->Value(grid, 1, VALUE_TYPE_OM);
  ASSERT_TRUE(gone.IsRow());
  EXPECT_FALSE(gone.Row());
}

}  // namespace
}  // namespace orin::editor
