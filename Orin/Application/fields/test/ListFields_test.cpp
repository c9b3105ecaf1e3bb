#include <gtest/gtest.h>

#include "Orin/Application/fields/ListField.h"
#include "Orin/Application/fields/frmListManager.h"
#include "Orin/Application/fields/test/FieldFixture.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::editor {
namespace {

using orin::model::Value;

class ListFieldsTest : public testing::FieldFixture {};

std::string shownOrRow(const Value& v) {
  if (v.IsRow())
    return "row:" + v.Row()->Name();
  return std::to_string(v.Type()) + ":" + (v.IsText() ? v.Text() : std::to_string(v.Number()));
}

TEST_F(ListFieldsTest, ListManagerFlagsAndOrder) {
  struct Case {
    bool userAdd, itemData, sorted;
    std::string list;
  };
  const Case cases[] = {
      {false, true, true, "#1;Alpha|#2;Beta"},  {true, false, true, "|Alpha|Beta"},
      {true, true, true, "|#1;Alpha|#2;Beta"},  {false, false, true, "Alpha|Beta"},
      {false, true, false, "#2;Beta|#1;Alpha"}, {true, false, false, "|Beta|Alpha"},
      {true, true, false, "|#2;Beta|#1;Alpha"}, {false, false, false, "Beta|Alpha"},
  };
  for (const Case& c : cases) {
    frmListManager m;
    m.Initialize(c.userAdd, c.itemData);
    m.SetSorted(c.sorted);
    m.AddItem("Beta", Value(int32_t{2}));
    m.AddItem("Alpha", Value(int32_t{1}));
    EXPECT_EQ(m.ItemCount(), 2);
    EXPECT_EQ(m.ComboList(), c.list) << c.userAdd << c.itemData << c.sorted;
    EXPECT_EQ(m.ItemCount(), 0);
    EXPECT_EQ(m.ComboList(), c.userAdd ? "" : "") << "taken twice: empty";
  }
}

TEST_F(ListFieldsTest, ListManagerEdges) {
  frmListManager m;
  m.Initialize(false, true);
  EXPECT_EQ(m.ComboList(), "");
  m.AddItem("Alpha", Value(int32_t{7}));
  m.AddItem("Alpha", Value(int32_t{8}));
  EXPECT_EQ(m.ComboList(), "#7;Alpha|#8;Alpha") << "duplicates are not merged";
  m.AddItem("A|B", Value(int32_t{1}));
  m.AddItem("C#;D", Value(int32_t{2}));
  EXPECT_EQ(m.ComboList(),
            "#1;A\xA6"
            "B|#2;C#;D")
      << "a bar cannot split its entry";
  // Sorted: letter case aside, then bytes; equal texts in the order added.
  m.SetSorted(true);
  for (auto [text, key] : {std::pair{"beta", 1}, {"Alpha", 2}, {"Beta", 3}, {"alpha", 4}, {"Beta", 5}})
    m.AddItem(text, Value(int32_t{key}));
  EXPECT_EQ(m.ComboList(), "#2;Alpha|#4;alpha|#3;Beta|#5;Beta|#1;beta");
  // A long list in one piece, nothing lost or doubled.
  m.SetSorted(false);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "Entry number " + std::to_string(i);
    m.AddItem(name, Value(int32_t{i}));
    expected += (i ? "|#" : "#") + std::to_string(i) + ";" + name;
  }
  EXPECT_EQ(m.ComboList(), expected);
}

TEST_F(ListFieldsTest, ListFieldItemsAndCells) {
  ListField f;
  f.SetColumn(1);
  f.SetName("Mode");
  f.SetWidthInCharacters(10);
  f.InitializeColumn(nullptr, grid);
  EXPECT_EQ(grid.ColComboList(1), "") << "an empty field publishes the empty list";
  EXPECT_EQ(shownOrRow(f.Value(grid, 1, VALUE_TYPE_OM)), shownOrRow(Value(int32_t{0})));
  EXPECT_EQ(shownOrRow(f.Value(grid, 1, VALUE_TYPE_TEXT)), shownOrRow(Value("")));

  f.AddItem("Off", Value(int32_t{0}));
  f.AddItem("On", Value(int32_t{1}));
  f.AddItem("", Value(int32_t{2}));
  f.AddItem("Again", Value(int32_t{1}));  // refused, reported
  EXPECT_EQ(f.Count(), 3);
  EXPECT_EQ(f.Item(Value(int32_t{1})), "On");
  f.SetDefaultValue(1);
  f.ListComplete(&grid);
  EXPECT_EQ(grid.ColComboList(1), "#0;Off|#1;On|#2; ");
  EXPECT_EQ(grid.ColWidth(1), 820);

  struct Case {
    std::string cell;
    Value om, data, text;
  };
  const Case cases[] = {
      {"2", Value(int32_t{2}), Value(int32_t{2}), Value(" ")},
      {"", Value(int32_t{1}), Value(int32_t{0}), Value("Off")},  // empty: default as model value, key 0's name
      {"9", Value(int32_t{1}), Value(int32_t{9}), Value("")},
      {"abc", Value(int32_t{1}), Value(int32_t{0}), Value("Off")},
      {"99999999999", Value(int32_t{0}), Value(int32_t{0}), Value("Off")},  // beyond 32 bits: key 0
  };
  for (const Case& c : cases) {
    grid.SetTextMatrix(2, 1, c.cell);
    EXPECT_EQ(shownOrRow(f.Value(grid, 2, VALUE_TYPE_OM)), shownOrRow(c.om)) << c.cell;
    EXPECT_EQ(shownOrRow(f.Value(grid, 2, VALUE_TYPE_DATA)), shownOrRow(c.data)) << c.cell;
    EXPECT_EQ(shownOrRow(f.Value(grid, 2, VALUE_TYPE_TEXT)), shownOrRow(c.text)) << c.cell;
    EXPECT_EQ(shownOrRow(f.Value(grid, 2, 7)), shownOrRow(Value())) << "an unknown value type reads empty";
  }
  const std::tuple<int32_t, Value, std::string> writes[] = {
      {VALUE_TYPE_OM, Value(int32_t{2}), "2"},
      {VALUE_TYPE_DATA, Value("1"), "1"},
      {VALUE_TYPE_DATA, Value("x"), "0"},
      {VALUE_TYPE_TEXT, Value("On"), "1"},
      {VALUE_TYPE_TEXT, Value("on"), "1"},
      {VALUE_TYPE_TEXT, Value("Gone"), "1"},
      {VALUE_TYPE_TEXT, Value(" "), "2"},
      {VALUE_TYPE_OM, Value(int32_t{77}), "77"},
      {9, Value("On"), ""},
  };
  for (const auto& [type, value, cell] : writes) {
    f.SetValue(grid, 3, type, value);
    EXPECT_EQ(grid.TextMatrix(3, 1), cell) << type << " " << shownOrRow(value);
  }
  // Changes without ListComplete leave the grid's list.
  f.RemoveItem(Value(int32_t{1}));
  f.RemoveItem(Value(int32_t{5}));  // absent: asserted and reported
  EXPECT_EQ(f.NewEnum(), (std::vector<int32_t>{0, 2}));
  f.SetValue(grid, 3, VALUE_TYPE_TEXT, Value("On"));
  EXPECT_EQ(grid.TextMatrix(3, 1), "1") << "the old list still names On";
  f.SetSorted(true);
  f.AddItem("Alpha", Value(int32_t{1}));
  f.ListComplete(&grid);
  EXPECT_EQ(grid.ColComboList(1), "#2; |#1;Alpha|#0;Off");
  EXPECT_EQ(f.NewEnum(), (std::vector<int32_t>{0, 2, 1})) << "the items keep their own order";
  f.ListComplete(nullptr);
}

TEST_F(ListFieldsTest, RowItemsShowTheRowsNameOfTheMoment) {
  using namespace orin::model;
  auto doc = fixtures::Build(*fixtures::Find("boards"));
  auto rows = doc->Table(TABLE_NETWORKDESCRIPTION)->Rows();
  ASSERT_GE(rows.size(), 2u);
  ListField f;
  f.SetColumn(2);
  f.AddItem("<Off>", Value(int32_t{0}));
  f.AddItem("ignored", Value(rows[0]));
  f.AddItem("", Value(rows[1]));
  EXPECT_GE(rows[0]->Id(), 65536);
  f.ListComplete(&grid);
  const std::string id0 = std::to_string(rows[0]->Id());
  EXPECT_EQ(grid.ColComboList(2),
            "#0;<Off>|#" + id0 + ";" + rows[0]->Name() + "|#" + std::to_string(rows[1]->Id()) + ";" + rows[1]->Name());
  grid.SetTextMatrix(1, 2, id0);
  EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_OM).Row(), rows[0]);
  f.SetValue(grid, 4, VALUE_TYPE_OM, Value(rows[1]));
  EXPECT_EQ(grid.TextMatrix(4, 2), std::to_string(rows[1]->Id()));
  f.SetValue(grid, 4, VALUE_TYPE_OM, Value(RowPtr()));
  EXPECT_EQ(grid.TextMatrix(4, 2), "0") << "the empty reference";
  rows[0]->SetValue(NETDESC_PROP_NAME, Value("MAIN"));
  EXPECT_EQ(f.Item(Value(rows[0]->Id())), "MAIN");
  f.ListComplete(&grid);
  EXPECT_NE(grid.ColComboList(2).find(";MAIN|"), std::string::npos);
}

}  // namespace
}  // namespace orin::editor
