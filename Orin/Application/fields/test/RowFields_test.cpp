// The fields whose choices are rows or sets of the document: their lists, their
// three value forms, and the rebuild once per outermost change bracket.

#include <gtest/gtest.h>

#include "Orin/Application/fields/OverloadedField.h"
#include "Orin/Application/fields/RowAndConstantListField.h"
#include "Orin/Application/fields/RowComboField.h"
#include "Orin/Application/fields/RowListField.h"
#include "Orin/Application/fields/TableListField.h"
#include "Orin/Application/fields/test/FieldFixture.h"
#include "Orin/Application/shell/frmInvalidOM.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::editor {
namespace {

using namespace orin::model;
using orin::model::Value;
using orin::model::fixtures::AddRow;

// A field that counts the builds of its list.
template <class F>
class Counted : public F {
 public:
  int builds = 0;

 protected:
  std::string comboList() override {
    ++builds;
    return F::comboList();
  }
};

std::string id(const RowPtr& row) {
  return std::to_string(row->Id());
}
std::string id(const TablePtr& table) {
  return std::to_string(table->Id());
}
std::string entry(const RowPtr& row, const std::string& text) {
  return "#" + id(row) + ";" + text;
}

class RowFieldsTest : public testing::FieldFixture {
 protected:
  RowFieldsTest() {
    boards = doc->Table(TABLE_NETWORKDESCRIPTION);
    hd1 = board("HD1", NETDESC_TYPE_HD);
    cp1 = board("CP1", NETDESC_TYPE_CP);
    hd2 = board("HD2", NETDESC_TYPE_HD);
  }
  RowPtr board(const std::string& name, int32_t type) {
    return AddRow(boards, {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  }
  // Property 0 names the row in the tables used here.
  static void rename(const RowPtr& row, const std::string& name) {
    row->SetValue(0, name);
    row->Update(EVENTSOURCE_APPLICATION);
  }
  // The field on column 1 of the grid, its list built.
  template <class F>
  void place(F& field) {
    field.SetColumn(1);
    field.SetName("Board");
    field.SetWidthInCharacters(10);
    field.InitializeColumn(doc, grid);
  }
  std::string cell(int row) const { return grid.TextMatrix(row, 1); }

  std::shared_ptr<Document> doc = Document::Create();
  TablePtr boards;
  RowPtr hd1, cp1, hd2;
};

TEST_F(RowFieldsTest, RowListOffersTheBlankThenTheRowsThatMeetTheCriterion) {
  RowListField f;
  EXPECT_EQ(f.Item(Value(hd1->Id())), "") << "nothing listed before the first build";
  EXPECT_EQ(f.Count(), 0);
  EXPECT_TRUE(f.NewEnum().empty());
  f.SetTable(boards);
  f.SetCriteria(NETDESC_CRIT_ISHD);
  place(f);
  EXPECT_EQ(grid.TextMatrix(0, 1), "Board");
  EXPECT_EQ(grid.ColWidth(1), 820);
  EXPECT_EQ(grid.ColComboList(1), "#0; |" + entry(hd1, "HD1") + "|" + entry(hd2, "HD2"));
  EXPECT_EQ(f.Count(), 2);
  EXPECT_EQ(f.NewEnum(), (std::vector<int32_t>{hd1->Id(), hd2->Id()}));
  EXPECT_EQ(f.Item(Value(hd2->Id())), "HD2");
  EXPECT_EQ(f.Item(Value(cp1->Id())), "") << "a row that fails the criterion is not listed";
  EXPECT_EQ(f.Item(Value(id(hd2))), "") << "a text is no key";
  EXPECT_EQ(f.DefaultValue().Type(), Value::vbInteger);
  EXPECT_EQ(f.EditMask(), "");
  EXPECT_EQ(f.MaxLength(), 0);

  // Sorted, the blank entry takes part by its text " ".
  RowListField sorted;
  sorted.SetTable(boards);
  sorted.SetSorted(true);
  rename(hd1, "Zulu");
  rename(hd2, "alpha");
  place(sorted);
  EXPECT_EQ(grid.ColComboList(1), "#0; |" + entry(hd2, "alpha") + "|" + entry(cp1, "CP1") + "|" + entry(hd1, "Zulu"));

  // No row meets the criterion: the blank alone.
  RowListField none;
  none.SetTable(boards);
  none.SetCriteria(NETDESC_CRIT_ISV);
  place(none);
  EXPECT_EQ(grid.ColComboList(1), "#0; ");
  EXPECT_EQ(none.Count(), 0);

  // No table: reported, an empty list, and the width still set.
  RowListField noTable;
  noTable.SetWidthInCharacters(0);
  noTable.SetColumn(1);
  noTable.InitializeColumn(doc, grid);
  EXPECT_EQ(grid.ColComboList(1), "");
  EXPECT_EQ(grid.ColWidth(1), 220);
  EXPECT_EQ(noTable.Count(), 0);
}

TEST_F(RowFieldsTest, RowListReadsAndWritesTheThreeValueForms) {
  auto dup1 = board("Dup", NETDESC_TYPE_HD);
  auto dup2 = board("Dup", NETDESC_TYPE_HD);
  auto blank = board("", NETDESC_TYPE_HD);
  RowListField f;
  f.SetTable(boards);
  f.SetCriteria(NETDESC_CRIT_ISHD);
  place(f);

  struct Read {
    std::string cell;
    RowPtr row;  // model value
    int32_t key;
    std::string text;
  };
  const Read reads[] = {
      {id(hd1), hd1, hd1->Id(), "HD1"},
      {id(cp1), cp1, cp1->Id(), ""},  // a row of the table that is not listed
      {"0", nullptr, 0, ""},          // the blank entry reads as "", not " "
      {"", nullptr, 0, ""},
      {"abc", nullptr, 0, ""},
      {"65535", nullptr, 65535, ""},
  };
  for (const Read& r : reads) {
    grid.SetTextMatrix(1, 1, r.cell);
    const Value om = f.Value(grid, 1, VALUE_TYPE_OM);
    EXPECT_TRUE(om.IsRow()) << r.cell;
    EXPECT_EQ(om.Row(), r.row) << r.cell;
    EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_DATA).Number(), r.key) << r.cell;
    EXPECT_EQ(ToText(f.Value(grid, 1, VALUE_TYPE_TEXT)), r.text) << r.cell;
    EXPECT_TRUE(f.Value(grid, 1, 3).IsEmpty()) << r.cell;
  }

  struct Write {
    int32_t type;
    Value given;
    std::string cell;  // written over "old"
  };
  const Write writes[] = {
      {VALUE_TYPE_OM, Value(hd2), id(hd2)},
      {VALUE_TYPE_OM, Value(cp1), id(cp1)},  // not compared with the list
      {VALUE_TYPE_OM, Value(RowPtr()), "0"},
      {VALUE_TYPE_OM, Value("HD1"), "old"},  // no row: refused, the cell kept
      {VALUE_TYPE_DATA, Value(int32_t{5}), "5"},
      {VALUE_TYPE_DATA, Value("abc"), "0"},
      {VALUE_TYPE_TEXT, Value("HD2"), id(hd2)},
      {VALUE_TYPE_TEXT, Value("hd2"), "0"},  // letter case counts
      {VALUE_TYPE_TEXT, Value(" "), "0"},
      {VALUE_TYPE_TEXT, Value("Dup"), id(dup1)},  // the first of two in list order
      {VALUE_TYPE_TEXT, Value(""), id(blank)},    // the first row without a name
      {3, Value("HD1"), ""},
  };
  (void)dup2;
  for (const Write& w : writes) {
    grid.SetTextMatrix(2, 1, "old");
    f.SetValue(grid, 2, w.type, w.given);
    EXPECT_EQ(cell(2), w.cell) << w.type << " " << ToText(Value(w.given.IsObject() ? Value("obj") : w.given));
  }
}

TEST_F(RowFieldsTest, RowListRebuildsOncePerOutermostBracket) {
  Counted<RowListField> f;
  f.SetTable(boards);
  f.SetCriteria(NETDESC_CRIT_ISHD);
  place(f);
  ASSERT_EQ(f.builds, 1);
  const std::string cells[] = {id(hd1), id(cp1), "", "77", id(hd2)};
  for (int r = 1; r <= 5; ++r) grid.SetTextMatrix(r, 1, cells[r - 1]);

  // Three row events in one bracket, nested brackets inside: one build, at its end.
  doc->BeginChanges();
  rename(hd1, "MAIN");
  doc->BeginChanges();
  auto hd3 = board("HD3", NETDESC_TYPE_HD);
  doc->EndChanges();
  rename(hd2, "BACKUP");
  EXPECT_EQ(f.builds, 1) << "nothing before the outermost bracket closes";
  doc->EndChanges();
  EXPECT_EQ(f.builds, 2);
  EXPECT_EQ(grid.ColComboList(1), "#0; |" + entry(hd1, "MAIN") + "|" + entry(hd2, "BACKUP") + "|" + entry(hd3, "HD3"));
  // Listed keys stay; an unlisted row, an empty cell and an unknown key become the blank.
  EXPECT_EQ(cell(1), id(hd1));
  EXPECT_EQ(ToText(f.Value(grid, 1, VALUE_TYPE_TEXT)), "MAIN") << "the new name, the cell not written";
  EXPECT_EQ(cell(2), "0");
  EXPECT_EQ(cell(3), "0");
  EXPECT_EQ(cell(4), "0");
  EXPECT_EQ(cell(5), id(hd2));

  // Events of another table, and an empty bracket, rebuild nothing.
  auto other = doc->Table(TABLE_PASSWORD);
  doc->BeginChanges();
  AddRow(other, {});
  doc->EndChanges();
  doc->BeginChanges();
  doc->EndChanges();
  EXPECT_EQ(f.builds, 2);

  // A single event outside any bracket comes in a bracket of its own.
  rename(cp1, "CP-A");
  EXPECT_EQ(f.builds, 3);

  // A deleted row: until the bracket closes its cell reads as no row but keeps its
  // old text; then the cell holds the blank.
  doc->BeginChanges();
  boards->DeleteRow(hd2, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(f.Value(grid, 5, VALUE_TYPE_OM).Row(), nullptr);
  EXPECT_EQ(ToText(f.Value(grid, 5, VALUE_TYPE_TEXT)), "BACKUP");
  doc->EndChanges();
  EXPECT_EQ(f.builds, 4);
  EXPECT_EQ(cell(5), "0");

  // A row that stops meeting the criterion leaves the list and its cells.
  hd1->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_CP});
  hd1->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(f.builds, 5);
  EXPECT_EQ(cell(1), "0");

  // After Shutdown the document's events no longer reach the field.
  f.Shutdown();
  rename(hd3, "HD-C");
  EXPECT_EQ(f.builds, 5);
}

TEST_F(RowFieldsTest, RowComboKeepsTextAndRefusesWhatIsTooLong) {
  Counted<RowComboField> f;
  f.SetTable(boards);
  f.SetMaxLength(8);
  f.SetInputMask("FFFFFFFF");
  f.SetSorted(true);
  auto again = board("CP1", NETDESC_TYPE_CP);
  place(f);
  EXPECT_EQ(grid.ColComboList(1), "|CP1|CP1|HD1|HD2") << "editable, no blank, no keys, names as they are";
  EXPECT_EQ(f.Count(), 4);
  EXPECT_EQ(f.EditMask(), "FFFFFFFF");
  EXPECT_EQ(f.MaxLength(), 8);
  EXPECT_EQ(ToText(f.DefaultValue()), "");
  f.BeforeEdit(grid);
  EXPECT_EQ(grid.EditMaxLength(), 8);

  struct Case {
    Value given;
    std::string cell;  // written over "old"
    std::string read;  // any value type, trimmed
  };
  const Case cases[] = {
      {Value("12345678"), "12345678", "12345678"},
      {Value("123456789"), "old", "old"},  // refused: longer than 8
      {Value("  hd1 "), "  hd1 ", "hd1"},  // kept as given until read
      {Value("a.b"), "a.b", "a.b"},        // the mask binds typing only
      {Value(int32_t{42}), "42", "42"},
  };
  for (const Case& c : cases) {
    for (int32_t type : {0, 1, 2, 7}) {
      grid.SetTextMatrix(1, 1, "old");
      f.SetValue(grid, 1, type, c.given);
      EXPECT_EQ(cell(1), c.cell) << ToText(c.given) << " type " << type;
      EXPECT_EQ(ToText(f.Value(grid, 1, type)), c.read);
      EXPECT_EQ(cell(1), c.read) << "reading trims the cell too";
    }
  }
  EXPECT_EQ(ui_.verify(), "") << "refused while no model value is shown: a beep only";

  // While the grid shows the model, a refusal reaches the window, masked for a secret column.
  modGlobal::g_bInOMUpdate = modGlobal::g_bShowInvalidOM = true;
  std::vector<std::string> seen;
  ui_.expectForm("frmInvalidOM", [&](platform::ui::ModalForm& form) {
    auto& w = static_cast<frmInvalidOM&>(form);
    seen = {w.Label2[frmInvalidOM::RowValue].Caption(), w.Label2[frmInvalidOM::RowTable].Caption(),
            w.Label2[frmInvalidOM::RowReason].Caption()};
    w.btnOK_Click();
  });
  f.SetSecret(true);
  f.SetValue(grid, 2, VALUE_TYPE_OM, Value("SECRET-LONG"));
  modGlobal::g_bInOMUpdate = modGlobal::g_bShowInvalidOM = false;
  EXPECT_EQ(seen, (std::vector<std::string>{"\"********\"", "RowComboField", "Maximum Length exceeded (8)."}));
  EXPECT_EQ(ui_.verify(), "");

  // No limit: nothing is refused for its length.
  f.SetMaxLength(0);
  f.SetValue(grid, 1, VALUE_TYPE_OM, Value(std::string(300, 'x')));
  EXPECT_EQ(cell(1).size(), 300u);

  // A rename rebuilds the list and writes no cell.
  grid.SetTextMatrix(3, 1, "HD1");
  rename(hd1, "MAIN");
  EXPECT_EQ(f.builds, 2);
  EXPECT_EQ(grid.ColComboList(1), "|CP1|CP1|HD2|MAIN");
  EXPECT_EQ(cell(3), "HD1");
  boards->DeleteRow(again, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(f.builds, 3);
  EXPECT_EQ(grid.ColComboList(1), "|CP1|HD2|MAIN");
  doc->BeginChanges();
  AddRow(doc->Table(TABLE_PASSWORD), {});
  doc->EndChanges();
  EXPECT_EQ(f.builds, 3) << "another table's rows";

  // No row meets the criterion: an empty list, typed text still taken.
  RowComboField empty;
  empty.SetTable(boards);
  empty.SetCriteria(NETDESC_CRIT_ISV);
  place(empty);
  EXPECT_EQ(grid.ColComboList(1), "");
  EXPECT_EQ(empty.Count(), 0);
}

class TableListTest : public RowFieldsTest {
 protected:
  TablePtr set(int32_t type, const std::string& name) {
    auto t = doc->CreateTable(type);
    t->SetValue(0, name);
    doc->AddTable(t, EVENTSOURCE_APPLICATION);
    return t;
  }
};

TEST_F(TableListTest, TableListFollowsTheSetsOfItsKind) {
  auto beta = set(TABLE_LEVELSET, "Beta");
  auto alpha = set(TABLE_LEVELSET, "alpha");
  Counted<TableListField> f;
  f.SetTableType(TABLE_LEVELSET);
  f.SetSorted(true);
  place(f);
  EXPECT_EQ(grid.ColComboList(1), "#0; |#" + id(alpha) + ";alpha|#" + id(beta) + ";Beta");
  EXPECT_EQ(f.Count(), 2);
  grid.SetTextMatrix(1, 1, id(beta));
  grid.SetTextMatrix(2, 1, id(alpha));
  grid.SetTextMatrix(3, 1, "");

  // Reading: the set, its key and its name; an empty cell is none.
  EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_OM).Table(), beta);
  EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_DATA).Number(), beta->Id());
  EXPECT_EQ(ToText(f.Value(grid, 1, VALUE_TYPE_TEXT)), "Beta");
  EXPECT_TRUE(f.Value(grid, 3, VALUE_TYPE_OM).IsTable());
  EXPECT_EQ(f.Value(grid, 3, VALUE_TYPE_OM).Table(), nullptr);
  EXPECT_EQ(ToText(f.Value(grid, 3, VALUE_TYPE_TEXT)), "");

  struct Write {
    int32_t type;
    Value given;
    std::string cell;
  };
  const Write writes[] = {
      {VALUE_TYPE_OM, Value(alpha), id(alpha)},   {VALUE_TYPE_OM, Value(TablePtr()), ""},  // none: an empty text, not 0
      {VALUE_TYPE_OM, Value(hd1), "old"},                                                  // a row is no set: refused
      {VALUE_TYPE_DATA, Value("abc"), "abc"},                                              // written as given
      {VALUE_TYPE_TEXT, Value("Beta"), id(beta)}, {VALUE_TYPE_TEXT, Value("beta"), "0"},  {4, Value("Beta"), ""},
  };
  for (const Write& w : writes) {
    grid.SetTextMatrix(4, 1, "old");
    f.SetValue(grid, 4, w.type, w.given);
    EXPECT_EQ(cell(4), w.cell) << w.type;
  }
  EXPECT_EQ(f.Value(grid, 2, 9).Type(), Value::vbEmpty);

  // Three sets added in one bracket: one build. Rows in the sets, and sets of
  // another kind, rebuild nothing.
  grid.SetTextMatrix(4, 1, "abc");
  doc->BeginChanges();
  set(TABLE_LEVELSET, "C1");
  set(TABLE_LEVELSET, "C2");
  set(TABLE_LEVELSET, "C3");
  doc->EndChanges();
  EXPECT_EQ(f.builds, 2);
  EXPECT_EQ(f.Count(), 5);
  EXPECT_EQ(cell(1), id(beta));
  EXPECT_EQ(cell(3), "0") << "a rebuild writes 0 into an empty cell";
  EXPECT_EQ(cell(4), "0");
  AddRow(beta, {});
  set(TABLE_SEQUENCESET, "Other");
  EXPECT_EQ(f.builds, 2);

  // A deleted set: none at once, its name until the bracket closes, then the blank.
  doc->BeginChanges();
  doc->DeleteTable(TABLE_LEVELSET, Value(beta->Id()), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_OM).Table(), nullptr);
  EXPECT_EQ(ToText(f.Value(grid, 1, VALUE_TYPE_TEXT)), "Beta");
  doc->EndChanges();
  EXPECT_EQ(f.builds, 3);
  EXPECT_EQ(cell(1), "0");
  EXPECT_EQ(cell(2), id(alpha));

  // Two sets of one name both carry the first one's Id; an unnamed set is listed.
  auto twin = set(TABLE_LEVELSET, "alpha");
  EXPECT_NE(grid.ColComboList(1).find("#" + id(alpha) + ";alpha|#" + id(alpha) + ";alpha"), std::string::npos);
  EXPECT_EQ(grid.ColComboList(1).find(id(twin)), std::string::npos);
  set(TABLE_LEVELSET, "");
  EXPECT_NE(grid.ColComboList(1).find(";|"), std::string::npos);
}

TEST_F(RowFieldsTest, OverloadedFieldMixesRowsAndSetsWithTheirTypeNames) {
  auto machinesDoc = orin::model::fixtures::Build(*orin::model::fixtures::Find("machines"));
  doc = machinesDoc;
  auto inputs = doc->Table(TABLE_LOGICALINPUT);
  auto cam = AddRow(inputs, {{0, Value("CAM1")}});
  auto machines = doc->Table(TABLE_MACHINE)->Rows();
  ASSERT_GE(machines.size(), 2u);
  auto vtr1 = machines[0];
  ASSERT_EQ(vtr1->Name(), "VTR1");

  Counted<OverloadedField> f;
  // The machine-control view's registrations, then sorted.
  f.AddOverloadedItem(TABLE_LOGICALINPUT, 0, " (Input)");
  f.AddOverloadedItem(TABLE_LOGICALOUTPUT, 0, " (Output)");
  f.AddOverloadedItem(TABLE_MACHINE, 0, " (Machine)");
  f.AddOverloadedItem(TABLE_KPDDEVICES, 99, " (Device)");
  f.AddOverloadedItem(TABLE_KPDDEVICES, KPDDEVICES_CRIT_CAN_BE_MACHINECONTROL_ASSOCFIELD, " (KPD Device)");
  f.AddOverloadedItem(TABLE_INPUTSET, 0, " (Set)");
  place(f);
  const std::string unsorted = grid.ColComboList(1);
  EXPECT_TRUE(unsorted.starts_with("#0; |" + entry(cam, "CAM1 (Input)") + "|" + entry(vtr1, "VTR1 (Machine)")))
      << unsorted;
  EXPECT_EQ(f.Item(Value(vtr1->Id())), "VTR1") << "the bare name";
  EXPECT_EQ(ToText(f.DefaultValue()), "0");
  EXPECT_EQ(f.DefaultValue().Type(), Value::vbLong);

  struct Write {
    int32_t type;
    Value given;
    std::string cell;
  };
  const Write writes[] = {
      {VALUE_TYPE_OM, Value(vtr1), id(vtr1)},
      {VALUE_TYPE_OM, Value(RowPtr()), "0"},
      {VALUE_TYPE_DATA, Value("abc"), "old"},  // no number: the cell kept
      {VALUE_TYPE_DATA, Value(id(cam)), id(cam)},
      {VALUE_TYPE_TEXT, Value("VTR1 (Machine)"), id(vtr1)},
      {VALUE_TYPE_TEXT, Value("VTR1"), "0"},  // the bare name is no entry's text
      {3, Value("VTR1"), "0"},
  };
  for (const Write& w : writes) {
    grid.SetTextMatrix(2, 1, "old");
    f.SetValue(grid, 2, w.type, w.given);
    EXPECT_EQ(cell(2), w.cell) << w.type;
  }
  grid.SetTextMatrix(1, 1, id(vtr1));
  EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_OM).Row(), vtr1);
  EXPECT_EQ(ToText(f.Value(grid, 1, VALUE_TYPE_TEXT)), "VTR1 (Machine)");
  EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_DATA).Number(), vtr1->Id());
  grid.SetTextMatrix(1, 1, "0");
  EXPECT_EQ(f.Value(grid, 1, VALUE_TYPE_OM).Row(), nullptr);
  EXPECT_EQ(ToText(f.Value(grid, 1, VALUE_TYPE_TEXT)), "");
  grid.SetTextMatrix(1, 1, "70000000");
  EXPECT_TRUE(f.Value(grid, 1, VALUE_TYPE_OM).IsEmpty()) << "an unlisted key: asserted, reported, empty";

  // A set of a registered kind is an entry of its own; its rows' events count too.
  auto north = doc->CreateTable(TABLE_INPUTSET);
  north->SetValue(0, "North");
  doc->AddTable(north, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(f.builds, 2);
  EXPECT_NE(grid.ColComboList(1).find("#" + id(north) + ";North (Set)"), std::string::npos);
  grid.SetTextMatrix(3, 1, id(north));
  EXPECT_EQ(f.Value(grid, 3, VALUE_TYPE_OM).Table(), north);
  AddRow(north, {});
  EXPECT_EQ(f.builds, 3);
  AddRow(doc->Table(TABLE_PASSWORD), {});
  EXPECT_EQ(f.builds, 3) << "an unregistered table";

  // Deleting the machine blanks its cells once the bracket closes; a rename shows anew.
  grid.SetTextMatrix(4, 1, id(vtr1));
  grid.SetTextMatrix(5, 1, id(cam));
  doc->BeginChanges();
  doc->Table(TABLE_MACHINE)->DeleteRow(vtr1, EVENTSOURCE_APPLICATION);
  cam->SetValue(0, Value("CAM9"));
  cam->Update(EVENTSOURCE_APPLICATION);
  doc->EndChanges();
  EXPECT_EQ(f.builds, 4);
  EXPECT_EQ(cell(4), "0");
  EXPECT_EQ(cell(5), id(cam));
  EXPECT_EQ(ToText(f.Value(grid, 5, VALUE_TYPE_TEXT)), "CAM9 (Input)");

  // Sorted, the blank entry sorts with the others by " ".
  f.SetSorted(true);
  rename(cam, "CAM9");
  EXPECT_TRUE(grid.ColComboList(1).starts_with("#0; |")) << grid.ColComboList(1);

  // The registrations replace in place: the sources' order stays.
  OverloadedField g;
  g.AddOverloadedItem(TABLE_MACHINE, 0, " (M)");
  g.AddOverloadedItem(TABLE_LOGICALINPUT, 0, " (I)");
  g.AddOverloadedItem(TABLE_MACHINE, 0, " (Machine)");
  place(g);
  const std::string list = grid.ColComboList(1);
  EXPECT_LT(list.find(" (Machine)"), list.find(" (I)"));
  EXPECT_EQ(list.find(" (M)|"), std::string::npos);

  // No source: the blank alone, and no event concerns the field.
  Counted<OverloadedField> empty;
  place(empty);
  EXPECT_EQ(grid.ColComboList(1), "#0; ");
  rename(cam, "CAM8");
  EXPECT_EQ(empty.builds, 1);
}

}  // namespace
}  // namespace orin::editor
