// Columns whose keys are coded constants below 65536 beside row Ids of 65536 and
// more: the row-and-constant list field and a list field holding both.

#include <gtest/gtest.h>

#include "Orin/Application/fields/ListField.h"
#include "Orin/Application/fields/RowAndConstantListField.h"
#include "Orin/Application/fields/test/FieldFixture.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/Translator/TranslationManager.h"

namespace orin::editor {
namespace {

using namespace orin::model;
using orin::model::Value;
using orin::model::fixtures::AddRow;

class MixedKeysTest : public testing::FieldFixture {
 protected:
  // A field over the table with the constants of the map, on column 1.
  void place(RowAndConstantListField& f, const std::shared_ptr<Document>& doc, int32_t map, const TablePtr& table) {
    const auto m = doc->EnumerationMap(map);
    f.SetDefaultValue(m->DefaultValue());
    for (const auto& item : m->Items()) f.AddItem(item->TableText, Value(item->EnumeratedValue));
    f.SetTable(table);
    f.SetColumn(1);
    f.SetWidthInCharacters(15);
    f.InitializeColumn(doc, grid);
  }
  std::string cell(int row) const { return grid.TextMatrix(row, 1); }
};

std::string rowId(const RowPtr& row) {
  return std::to_string(row->Id());
}

TEST_F(MixedKeysTest, RowAndConstantListEdges) {
  auto doc = Document::Create();
  auto outputs = doc->Table(TABLE_LOGICALOUTPUT);
  RowAndConstantListField f;
  place(f, doc, ENUM_CP6350_COMMANDS, outputs);
  EXPECT_EQ(grid.ColComboList(1), "#0; |#1;#") << "the empty text as one blank; a text of \"#\" kept";
  EXPECT_EQ(f.Item(Value(int32_t{0})), " ");
  EXPECT_EQ(f.Item(Value(int32_t{1})), "#");
  EXPECT_EQ(grid.ColWidth(1), 15 * 60 + 220);

  auto pgm = AddRow(outputs, {{0, Value("PGM")}});
  auto unnamed = AddRow(outputs, {{0, Value("")}});
  auto hash = AddRow(outputs, {{0, Value("#")}});
  EXPECT_EQ(grid.ColComboList(1), "#0; |#1;#|#" + rowId(pgm) + ";PGM|#" + rowId(unnamed) + ";  |#" + rowId(hash) + ";#")
      << "rebuilt after each row added; an unnamed row shows two blanks";
  EXPECT_EQ(f.Count(), 5);
  EXPECT_EQ(f.NewEnum().front(), 0) << "constants first";

  struct Read {
    std::string cell;
    Value om;  // a row, or the constant's number
    int32_t key;
    std::string text;
  };
  const Read reads[] = {
      {rowId(pgm), Value(pgm), pgm->Id(), "PGM"},
      {rowId(unnamed), Value(unnamed), unnamed->Id(), ""},
      {"1", Value(int32_t{1}), 1, "#"},
      {"0", Value(int32_t{0}), 0, " "},
      {"65535", Value(int32_t{65535}), 65535, ""},
      {"65536", Value(RowPtr()), 65536, ""},  // a row Id the table does not hold
      {"abc", Value(int32_t{0}), 0, " "},
  };
  for (const Read& r : reads) {
    grid.SetTextMatrix(1, 1, r.cell);
    const Value om = f.Value(grid, 1, VALUE_TYPE_OM);
    EXPECT_EQ(om.IsRow(), r.om.IsRow()) << r.cell;
    EXPECT_EQ(om.Row(), r.om.Row()) << r.cell;
    EXPECT_EQ(CLong(om), CLong(r.om)) << r.cell;
    EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_DATA).Number(), r.key) << r.cell;
    EXPECT_EQ(ToText(f.Value(grid, 1, VALUE_TYPE_TEXT)), r.text) << r.cell;
    EXPECT_TRUE(f.Value(grid, 1, 3).IsEmpty());
  }

  struct Write {
    int32_t type;
    Value given;
    std::string cell;
  };
  const Write writes[] = {
      {VALUE_TYPE_OM, Value(pgm), rowId(pgm)},
      {VALUE_TYPE_OM, Value(RowPtr()), "0"},
      {VALUE_TYPE_OM, Value(int32_t{1}), "1"},
      {VALUE_TYPE_OM, Value(TablePtr()), "old"},  // a set is neither: refused
      {VALUE_TYPE_DATA, Value("12"), "12"},
      {VALUE_TYPE_TEXT, Value("#"), "1"},  // a text a constant and a row share: the constant
      {VALUE_TYPE_TEXT, Value(""), "0"},   // an unnamed row shows two blanks: no entry, the default
      {VALUE_TYPE_TEXT, Value("PGM"), rowId(pgm)},
      {3, Value("PGM"), ""},
  };
  for (const Write& w : writes) {
    grid.SetTextMatrix(2, 1, "old");
    f.SetValue(grid, 2, w.type, w.given);
    EXPECT_EQ(cell(2), w.cell) << w.type;
  }

  // A key added twice keeps its first text.
  f.AddItem("again", Value(int32_t{1}));
  EXPECT_EQ(ToText(f.DefaultValue()), "0");
  EXPECT_EQ(f.DefaultValue().Type(), Value::vbLong);
  // A deleted row: its cells take the default once the bracket closes.
  grid.SetTextMatrix(3, 1, rowId(hash));
  grid.SetTextMatrix(4, 1, "1");
  outputs->DeleteRow(hash, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(cell(3), "0");
  EXPECT_EQ(cell(4), "1");
  EXPECT_EQ(f.Item(Value(int32_t{1})), "#");

  // Without constants the rows alone; without a table the constants alone, reported.
  RowAndConstantListField rowsOnly;
  rowsOnly.SetTable(outputs);
  rowsOnly.SetColumn(2);
  rowsOnly.InitializeColumn(doc, grid);
  EXPECT_EQ(grid.ColComboList(2), "#" + rowId(pgm) + ";PGM|#" + rowId(unnamed) + ";  ");
  RowAndConstantListField noTable;
  noTable.AddItem("", Value(int32_t{0}));
  noTable.SetColumn(2);
  noTable.InitializeColumn(doc, grid);
  EXPECT_EQ(grid.ColComboList(2), "");
  EXPECT_EQ(noTable.Count(), 1);
}

// The channels of the system delegation hold a channel row or one of the codes
// 0 to 4; the cells keep both apart by size, also after the set went through its
// files and back.
TEST_F(MixedKeysTest, RowsAndConstantsKeepApartAfterASaveAndReload) {
  auto check = [&](const std::shared_ptr<Document>& doc) {
    auto delegation = doc->Table(TABLE_SYSTEMDELEGATION);
    ASSERT_EQ(delegation->Count(), 1);
    auto row = delegation->Rows()[0];
    auto channels = doc->Table(TABLE_MASTERCONTROLDESC)->Rows();
    ASSERT_GE(channels.size(), 2u);
    RowAndConstantListField f;
    place(f, doc, ENUM_UNUSEDCHANNELS, doc->Table(TABLE_MASTERCONTROLDESC));
    for (int32_t channel = 0; channel < 4; ++channel)
      f.SetValue(grid, channel + 1, VALUE_TYPE_OM, row->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD + channel));
    EXPECT_GE(channels[0]->Id(), 65536);
    EXPECT_EQ(cell(1), rowId(channels[0]));
    EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_OM).Row(), channels[0]);
    EXPECT_EQ(f.Value(grid, 2, VALUE_TYPE_OM).Row(), channels[1]);
    EXPECT_EQ(cell(3), "3");
    EXPECT_EQ(ToText(f.Value(grid, 3, VALUE_TYPE_TEXT)), "<Master>");
    EXPECT_EQ(cell(4), "0");
    grid.SetTextMatrix(4, 1, "4");
    const Value off = f.Value(grid, 4, VALUE_TYPE_OM);
    EXPECT_FALSE(off.IsRow());
    EXPECT_EQ(CLong(off), 4);
    EXPECT_EQ(ToText(f.Value(grid, 4, VALUE_TYPE_TEXT)), "<Off>");

    // A list field holding the map's items takes every channel row beside them.
    ListField list;
    list.SetColumn(2);
    for (const auto& item : doc->EnumerationMap(ENUM_UNUSEDCHANNELS)->Items())
      list.AddItem(item->TableText, Value(item->EnumeratedValue));
    for (const auto& channel : channels) list.AddItem("", Value(channel));
    EXPECT_EQ(list.Count(), 5 + static_cast<int32_t>(channels.size()));
    list.ListComplete(&grid);
    grid.SetTextMatrix(1, 2, rowId(channels[1]));
    grid.SetTextMatrix(2, 2, "4");
    EXPECT_EQ(list.Value(grid, 1, VALUE_TYPE_OM).Row(), channels[1]);
    EXPECT_EQ(CLong(list.Value(grid, 2, VALUE_TYPE_OM)), 4);
    EXPECT_EQ(ToText(list.Value(grid, 2, VALUE_TYPE_TEXT)), "<Off>");
    f.Shutdown();
  };
  auto doc = orin::model::fixtures::Build(*orin::model::fixtures::Find("mastercontrol"));
  check(doc);

  orin::model::ProcessListener listener;
  bool cancel = false;
  const auto set = root_.path() / "MIXED";
  ASSERT_TRUE(orin::translator::TranslationManager::Create()->Export(doc, set, set, listener, cancel));
  auto reloaded = Document::Create();
  ASSERT_TRUE(orin::translator::TranslationManager::Create()->Import(reloaded, set, listener, cancel));
  check(reloaded);
}

}  // namespace
}  // namespace orin::editor
