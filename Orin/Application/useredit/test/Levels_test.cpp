// The level selection dialog and the per-level flags column on the panel-sets
// fixture (levels VIDEO, AUDIO and KEY of switcher MCR; sequence set SEQUENCES
// with rows CAM>MON "NYY" and VTR>MON "nyy"), and the field factories.

#include <gtest/gtest.h>

#include <functional>

#include "Orin/Application/fields/CharacterToggleField.h"
#include "Orin/Application/fields/ColumnEditorSlots.h"
#include "Orin/Application/fields/frmListSelect.h"
#include "Orin/Application/fields/modFields.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/test/FactsFixture.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::editor::testing {
namespace {

using orin::model::Value;
constexpr int32_t kSequences = orin::model::TABLE_SEQUENCESET;
constexpr int32_t kLevels = orin::model::SEQUENCESET_PROP_LEVELS;

class LevelsTest : public FactsTest {
 protected:
  LevelsTest() { load("panel-sets"); }
  orin::model::TablePtr switchers() { return doc_->Table(orin::model::TABLE_SWITCHERDESCRIPTION); }
  void addLevel(const std::string& level) {
    orin::model::fixtures::AddRow(
        switchers(), {{orin::model::SWITDESC_PROP_SWITCHER, "MCR"}, {orin::model::SWITDESC_PROP_LEVEL, level}});
  }
  // The Levels column's texts, row by row, and each row's own flags.
  std::string column(BaseView& v) {
    std::string out;
    const int32_t col = v.ColumnOfPropertyId(kLevels);
    for (int32_t r = 1; r <= v.LastRow(); ++r) out += v.FlexGrid->TextMatrix(r, col) + ",";
    return out;
  }
  std::string flagsOfRows(BaseView& v) {
    std::string out;
    for (int32_t r = 1; r <= v.LastRow(); ++r) {
      auto record = v.RowRecord(r);
      out += (record && record->IRow() ? orin::model::ToText(record->IRow()->GetValue(kLevels)) : "-") + ",";
    }
    return out;
  }
};

TEST_F(LevelsTest, TheDialogTogglesOneCharacterPerLevel) {
  struct Case {
    std::string current;
    std::vector<int> clicks;
    int button;  // 0 OK, 1 Cancel, 2 the close box
    std::vector<bool> preselected;
    std::string tag;
  };
  const Case cases[] = {
      {"", {}, 0, {false, false, false}, "NNN"},
      {"YNY", {}, 0, {true, false, true}, "YNY"},
      {"YNY", {1}, 0, {true, false, true}, "YYY"},
      {"YNY", {1, 1}, 0, {true, false, true}, "YNY"},
      {"ynY", {}, 0, {false, false, true}, "ynY"},
      {"ynY", {0, 0}, 0, {false, false, true}, "NnY"},
      {"YNY", {1}, 1, {true, false, true}, ""},
      {"YNY", {1}, 2, {true, false, true}, ""},
      // A shorter text grows with "N" up to the item clicked; a longer one keeps its tail.
      {"Y", {2}, 0, {true, false, false}, "YNY"},
      {"NNNNY", {0}, 0, {false, false, false}, "YNNNY"},
  };
  auto dialog = std::make_shared<frmListSelect>();
  dialog->SetTableToList(switchers());
  for (const auto& c : cases) {
    dialog->SetCurrentText(c.current);
    ui_.expectForm("frmListSelect", [&](platform::ui::ModalForm& f) {
      auto& d = dynamic_cast<frmListSelect&>(f);
      EXPECT_EQ(d.Caption(), "Level Select");
      ASSERT_EQ(d.lstToggleList.ListCount(), 3);
      EXPECT_EQ(d.lstToggleList.List(0) + d.lstToggleList.List(1) + d.lstToggleList.List(2),
                "VIDEO (MCR)AUDIO (MCR)KEY (MCR)");
      for (int i = 0; i < 3; ++i) EXPECT_EQ(d.lstToggleList.Selected(i), c.preselected[i]) << c.current << i;
      for (int k : c.clicks) d.lstToggleList.clickItem(k);
      if (c.button == 0)
        d.cmdOK.click();
      else if (c.button == 1)
        d.cmdCancel.click();
      else
        d.closedByUser();
    });
    dialog->ShowModal();
    EXPECT_EQ(dialog->Tag(), c.tag) << c.current;
  }
  EXPECT_EQ(ui_.verify(), "");
  // A level added between two showings is listed at the next; without levels an empty text changes nothing.
  addLevel("TALLY");
  dialog->SetCurrentText("");
  ui_.expectForm("frmListSelect", [](platform::ui::ModalForm& f) {
    auto& d = dynamic_cast<frmListSelect&>(f);
    EXPECT_EQ(d.lstToggleList.List(3), "TALLY (MCR)");
    d.cmdOK.click();
  });
  dialog->ShowModal();
  EXPECT_EQ(dialog->Tag(), "NNNN");
  dialog->SetTableToList(nullptr);
  ui_.expectForm("frmListSelect", [](platform::ui::ModalForm& f) { dynamic_cast<frmListSelect&>(f).cmdOK.click(); });
  dialog->ShowModal();
  EXPECT_EQ(dialog->Tag(), "");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(LevelsTest, TheColumnEditsThroughTheDialogAndFollowsTheLevels) {
  auto v = open(kSequences, "SEQUENCES");
  ASSERT_TRUE(v);
  const int32_t col = v->ColumnOfPropertyId(kLevels);
  auto& g = *v->FlexGrid;
  EXPECT_EQ(g.ColWidth(col), 2100);
  EXPECT_TRUE(g.hasCellButton(col));
  const std::string initial = column(*v);
  EXPECT_EQ(initial, flagsOfRows(*v));
  EXPECT_EQ(initial.substr(0, 4), "NYY,");
  // Starting an edit, or the cell's "..." button, opens the dialog; OK writes the
  // flags as one undoable edit, Cancel writes nothing.
  const std::function<void()> opens[] = {[&] { g.dblClickCell(1, col); }, [&] { g.clickCellButton(); }};
  for (const auto& open : opens) {
    g.Select(1, col, 1, col);
    ui_.expectForm("frmListSelect", [](platform::ui::ModalForm& f) {
      auto& d = dynamic_cast<frmListSelect&>(f);
      d.lstToggleList.clickItem(0);
      d.cmdOK.click();
    });
    open();
    EXPECT_EQ(ui_.verify(), "");
    EXPECT_EQ(column(*v), "YYY," + initial.substr(4));
    ASSERT_TRUE(command(*v, UserCommand::UNDO));
    EXPECT_EQ(column(*v), initial);
    ui_.expectForm("frmListSelect", [](platform::ui::ModalForm& f) {
      auto& d = dynamic_cast<frmListSelect&>(f);
      d.lstToggleList.clickItem(0);
      d.cmdCancel.click();
    });
    open();
    EXPECT_EQ(ui_.verify(), "");
    EXPECT_EQ(column(*v), initial);
  }
  // The button of a column without a dialog opens nothing.
  g.Select(1, 1, 1, 1);
  g.clickCellButton();
  EXPECT_EQ(ui_.verify(), "");
  // Sorted descending by name, each grid row takes its own row's flags when a level comes.
  g.Select(0, 1, v->LastRow(), 1);
  ASSERT_TRUE(command(*v, UserCommand::CTX_SORT_DESCENDING));
  EXPECT_EQ(g.TextMatrix(1, 1), "VTR>MON");
  g.SetTextMatrix(1, col, "stale");
  g.SetTextMatrix(2, col, "stale");
  // A change of another table leaves the column alone.
  orin::model::fixtures::AddRow(doc_->Table(orin::model::TABLE_NETWORKDESCRIPTION), {{0, "BOARD"}});
  EXPECT_EQ(column(*v), "stale,stale,");
  addLevel("TALLY");
  EXPECT_EQ(column(*v), flagsOfRows(*v));
  EXPECT_NE(column(*v), "stale,stale,");
  // Shutdown leaves the column's data slot empty.
  auto field = std::dynamic_pointer_cast<CharacterToggleField>(v->FieldByColumn(col));
  ASSERT_TRUE(field);
  ASSERT_TRUE(ColumnEditorSlots::Get(g, col));
  field->Shutdown();
  EXPECT_FALSE(ColumnEditorSlots::Get(g, col));
  EXPECT_EQ(g.ColData(col), 0);
  EXPECT_FALSE(field->Dialog());
}

TEST(FieldFactoriesTest, SettingsAndDefaults) {
  auto map = std::make_shared<orin::model::EnumerationMap>();
  map->Add(7, "Seven");
  map->Add(2, "Two");
  map->Add(5, "Five");
  map->SetDefaultValue(5);
  struct Case {
    std::shared_ptr<ListField> field;
    int32_t defaultValue;
    std::vector<int32_t> keys;
  };
  const Case cases[] = {
      {modFields::CreateEnumerationField(map), 5, {7, 2, 5}},
      {modFields::CreateEnumerationField(map, Value(3)), 3, {7, 2, 5}},
      {modFields::CreateEnumerationField(map, Value("abc")), 0, {7, 2, 5}},
      {modFields::CreateEnumerationField(map, Value("12"), true), 12, {7, 2, 5}},
      {modFields::CreateTransitionTimesField(), 0, {}},
      {modFields::CreateTransitionTimesField(45), 45, {}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.field);
    EXPECT_EQ(orin::model::CLong(c.field->DefaultValue()), c.defaultValue);
    if (!c.keys.empty()) {
      EXPECT_EQ(c.field->NewEnum(), c.keys);
    }
  }
  EXPECT_EQ(cases[0].field->Item(Value(2)), "Two");
  auto times = modFields::CreateTransitionTimesField();
  ASSERT_EQ(times->Count(), 300);
  EXPECT_EQ(times->NewEnum().front(), 0);
  EXPECT_EQ(times->NewEnum().back(), 299);
  for (auto [key, text] : std::vector<std::pair<int, std::string>>{
           {0, "00:00"}, {29, "00:29"}, {30, "01:00"}, {45, "01:15"}, {299, "09:29"}})
    EXPECT_EQ(times->Item(Value(key)), text);
  // Without a map the factory reports and gives none.
  EXPECT_FALSE(modFields::CreateEnumerationField(nullptr));
  EXPECT_FALSE(modFields::CreateRowAndEnumerationListField(nullptr, nullptr));

  auto text = modFields::CreateStringField();
  EXPECT_EQ(text->MaxLength(), 0);
  EXPECT_EQ(text->EditMask(), "");
  EXPECT_TRUE(text->CanTrim());
  EXPECT_FALSE(modFields::CreateStringField(8, "", false)->CanTrim());
  EXPECT_EQ(modFields::CreateNumericField(4)->MaxLength(), 4);
  EXPECT_FALSE(orin::model::CLong(modFields::CreateCheckedField()->DefaultValue()));
  EXPECT_TRUE(orin::model::CLong(modFields::CreateCheckedField(true)->DefaultValue()));
  EXPECT_EQ(modFields::CreateRowComboField(nullptr, 0, 6)->MaxLength(), 6);
  // The factories leave the interface attributes alone.
  auto toggle = modFields::CreateCharacterToggleField(nullptr, nullptr);
  EXPECT_EQ(toggle->Column(), -1);
  EXPECT_EQ(toggle->PropertyId(), -1);
  EXPECT_EQ(orin::model::ToText(toggle->DefaultValue()), "");
}

}  // namespace
}  // namespace orin::editor::testing
