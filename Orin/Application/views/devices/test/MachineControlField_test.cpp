// The machine-control device column on a bare grid: its list and maps, how a
// cell keeps an offered and a not-offered device, its three value forms, and its
// one refresh per change bracket that touched a registered table.
#include "Orin/Application/fields/MachineControlField.h"

#include <gtest/gtest.h>

#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"

namespace orin::editor {
namespace {

using namespace orin::model;
using orin::model::Value;
using orin::model::fixtures::AddRow;
namespace cellSetting = platform::ui::cellSetting;

class CountedField : public MachineControlField {
 public:
  int builds = 0;

 protected:
  std::string comboList() override {
    ++builds;
    return MachineControlField::comboList();
  }
};

class MachineControlFieldTest : public testing::ViewsTest {
 protected:
  MachineControlFieldTest() {
    grid.SetRows(6);
    grid.SetCols(2);
    panels = doc->Table(TABLE_KPDDEVICES);
    mc2 = panel("MCB", KPDDEVICES_TYPE_MC6100);
    mc1 = panel("MCA", KPDDEVICES_TYPE_MC6100);
    desk = panel("DESK", KPDDEVICES_TYPE_MI6140T);  // no machine-control type: not listed
    vtr = AddRow(doc->Table(TABLE_MACHINE), {{MACHINES_PROP_NAME, std::string("VTR1")}});
    field.SetSorted(true);
    field.AddOverloadedItem(TABLE_KPDDEVICES, KPDDEVICES_CRIT_ISMACHINECONTROL, true);
    field.AddOverloadedItem(TABLE_MACHINE, CRIT_NONE, false);
    field.SetColumn(1);
    field.SetName("Device Name");
    field.SetWidthInCharacters(16);
    field.InitializeColumn(doc, grid);
  }
  RowPtr panel(const std::string& name, int32_t type) {
    return AddRow(panels, {{KPDDEVICES_PROP_NAME, name}, {KPDDEVICES_PROP_PANELTYPE, type}});
  }
  static std::string entry(const RowPtr& row) { return "#" + std::to_string(row->Id()) + ";" + row->Name(); }
  std::string text(int row) const { return grid.TextMatrix(row, 1); }
  int64_t data(int row) const { return CLong(Value(grid.Cell(cellSetting::Data, row, 1))); }
  RowPtr rowOf(int row) {
    const Value v = field.Value(grid, row, VALUE_TYPE_OM);
    return v.IsRow() ? v.Row() : nullptr;
  }

  platform::ui::Form form{"frmFields"};
  platform::ui::Grid grid{form, "grid"};
  std::shared_ptr<Document> doc = Document::Create();
  TablePtr panels;
  RowPtr mc1, mc2, desk, vtr;
  CountedField field;
};

TEST_F(MachineControlFieldTest, OfferedRowsAreKeysAndOtherRowsNamesWithTheirKeyInTheData) {
  EXPECT_EQ(grid.ColComboList(1), "#0; |" + entry(mc1) + "|" + entry(mc2)) << "blank first, by name, panels only";
  EXPECT_EQ(field.Count(), 3) << "the not-offered machine is counted";
  EXPECT_EQ(field.Item(Value(vtr->Id())), "VTR1");
  EXPECT_EQ(field.Item(Value(desk->Id())), "");
  // Keys are row ids themselves, 65536 and above.
  EXPECT_GE(mc1->Id(), 65536);

  field.SetValue(grid, 1, VALUE_TYPE_OM, Value(mc1));
  field.SetValue(grid, 2, VALUE_TYPE_OM, Value(vtr));
  EXPECT_EQ(text(1), std::to_string(mc1->Id()));
  EXPECT_EQ(text(2), "VTR1");
  EXPECT_EQ(data(2), vtr->Id());
  struct Read {
    int row;
    int32_t key;
    RowPtr row_;
  };
  for (const Read& r : {Read{1, mc1->Id(), mc1}, Read{2, vtr->Id(), vtr}, Read{3, 0, nullptr}}) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(CLong(field.Value(grid, r.row, VALUE_TYPE_DATA)), r.key);
    EXPECT_EQ(rowOf(r.row), r.row_);
  }
  EXPECT_EQ(ToText(field.Value(grid, 2, VALUE_TYPE_TEXT)), "VTR1");
  EXPECT_TRUE(field.Value(grid, 2, 7).IsEmpty()) << "another value type reads as empty";

  // Text "0" with a listed key still in the data reads as that row.
  grid.SetTextMatrix(2, 1, "0");
  EXPECT_EQ(rowOf(2), vtr);

  // Writes that write nothing: no object, a row of an unregistered table, a set
  // (asserted), another value type.
  const int asserted = traceCount("Not implemented");
  auto set = doc->CreateTable(TABLE_CATEGORYSET);
  field.SetValue(grid, 1, VALUE_TYPE_OM, Value(RowPtr()));
  field.SetValue(grid, 1, VALUE_TYPE_OM, Value(AddRow(doc->Table(TABLE_PASSWORD), {})));
  field.SetValue(grid, 1, VALUE_TYPE_OM, Value(set));
  field.SetValue(grid, 1, 9, Value(int32_t{5}));
  EXPECT_EQ(text(1), std::to_string(mc1->Id()));
  EXPECT_EQ(traceCount("Not implemented"), asserted + 1);

  // Text writes resolve through the list: a machine's name is not offered, so 0;
  // of two offered rows with one name, the first in the list.
  field.SetValue(grid, 3, VALUE_TYPE_TEXT, Value(std::string("VTR1")));
  EXPECT_EQ(text(3), "0");
  field.SetValue(grid, 3, VALUE_TYPE_TEXT, Value(std::string("MCB")));
  EXPECT_EQ(text(3), std::to_string(mc2->Id()));

  // The column width is computed in 32 bits: 600 characters do not wrap around.
  EXPECT_EQ(grid.ColWidth(1), 16 * 60 + 220);
  field.SetWidthInCharacters(600);
  field.InitializeColumn(doc, grid);
  EXPECT_EQ(grid.ColWidth(1), 600 * 60 + 220);
}

TEST_F(MachineControlFieldTest, OneRefreshPerBracketResetsTheCellsOfVanishedKeys) {
  field.SetValue(grid, 1, VALUE_TYPE_OM, Value(mc1));
  field.SetValue(grid, 2, VALUE_TYPE_OM, Value(mc2));
  field.SetValue(grid, 3, VALUE_TYPE_OM, Value(vtr));
  ASSERT_EQ(field.builds, 1);
  auto rename = [](const RowPtr& row, const std::string& name) {
    row->SetValue(0, name);
    row->Update(EVENTSOURCE_APPLICATION);
  };

  // Added, renamed and deleted in one bracket: one rebuild at its end.
  doc->BeginChanges();
  auto mc3 = panel("MCC", KPDDEVICES_TYPE_MC6100);
  rename(mc2, "MCZ");
  panels->DeleteRow(mc1, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(field.builds, 1);
  doc->EndChanges();
  EXPECT_EQ(field.builds, 2);
  EXPECT_EQ(grid.ColComboList(1), "#0; |" + entry(mc3) + "|" + entry(mc2));
  EXPECT_EQ(text(1), "0") << "the deleted device";
  EXPECT_EQ(text(2), std::to_string(mc2->Id()));
  EXPECT_EQ(text(3), "VTR1") << "a listed machine keeps its name";
  for (int r = 4; r < grid.Rows(); ++r) EXPECT_EQ(text(r), "0") << "the empty rows at the end too";

  // A device that stops meeting its criterion leaves the list and its cells.
  doc->BeginChanges();
  mc2->SetValue(KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_MI6140T});
  mc2->Update(EVENTSOURCE_APPLICATION);
  doc->EndChanges();
  EXPECT_EQ(field.builds, 3);
  EXPECT_EQ(text(2), "0");

  // A table no item registers rebuilds nothing.
  doc->BeginChanges();
  AddRow(doc->Table(TABLE_PASSWORD), {});
  doc->EndChanges();
  EXPECT_EQ(field.builds, 3);
}

}  // namespace
}  // namespace orin::editor
