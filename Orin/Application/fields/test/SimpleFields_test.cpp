#include <gtest/gtest.h>

#include <memory>

#include "Orin/Application/fields/CheckedField.h"
#include "Orin/Application/fields/ListField.h"
#include "Orin/Application/fields/NumericField.h"
#include "Orin/Application/fields/OverloadedField.h"
#include "Orin/Application/fields/RowAndConstantListField.h"
#include "Orin/Application/fields/RowComboField.h"
#include "Orin/Application/fields/RowListField.h"
#include "Orin/Application/fields/StringField.h"
#include "Orin/Application/fields/TableListField.h"
#include "Orin/Application/fields/test/FieldFixture.h"
#include "Orin/Application/shell/frmInvalidOM.h"
#include "Orin/Application/shell/modGlobal.h"

namespace orin::editor {
namespace {

using orin::model::Value;
using platform::ui::cellSetting::Alignment;
using platform::ui::cellSetting::Checked;

class SimpleFieldsTest : public testing::FieldFixture {};

std::string shown(const Value& v) {
  return std::to_string(v.Type()) + ":" + (v.IsText() ? v.Text() : std::to_string(v.Number()));
}

TEST_F(SimpleFieldsTest, NewFields) {
  struct Case {
    std::unique_ptr<IField> field;
    Value defaultValue;
    std::string mask;
    bool incrementable;
  };
  Case cases[] = {
      {std::make_unique<StringField>(), Value(""), "", true},
      {std::make_unique<NumericField>(), Value(int32_t{0}), "9(", true},
      {std::make_unique<CheckedField>(), Value(false), "", false},
      {std::make_unique<ListField>(), Value(int32_t{0}), "", true},
      {std::make_unique<RowListField>(), Value(int16_t{0}), "", true},
      {std::make_unique<RowComboField>(), Value(""), "", true},
      {std::make_unique<TableListField>(), Value(int16_t{0}), "", true},
      {std::make_unique<OverloadedField>(), Value(int32_t{0}), "", true},
      {std::make_unique<RowAndConstantListField>(), Value(int32_t{0}), "", true},
  };
  for (auto& c : cases) {
    IField& f = *c.field;
    EXPECT_EQ(f.Column(), -1);
    EXPECT_EQ(f.PropertyId(), -1);
    EXPECT_EQ(f.Name(), "");
    EXPECT_EQ(shown(f.DefaultValue()), shown(c.defaultValue));
    EXPECT_EQ(f.EditMask(), c.mask);
    EXPECT_EQ(f.MaxLength(), 0);
    EXPECT_EQ(f.WidthInCharacters(), 0);
    EXPECT_FALSE(f.IsReadOnly());
    EXPECT_EQ(f.IsIncrementable(), c.incrementable);
    f.SetIsIncrementable(true);
    EXPECT_EQ(f.IsIncrementable(), c.incrementable) << "a check box is never incrementable";
    f.SetColumn(2);
    EXPECT_EQ(f.Column(), 2);
  }
}

TEST_F(SimpleFieldsTest, WidthsIn32Bits) {
  struct Case {
    int16_t characters;
    int32_t plain, withList;
  };
  const Case cases[] = {{17, 1020, 1240},    {10, 600, 820},      {0, 0, 220},        {542, 32520, 32740},
                        {543, 32580, 32800}, {546, 32760, 32980}, {547, 32820, 33040}};
  for (const Case& c : cases) {
    StringField text;
    ListField list;
    for (IField* f : {static_cast<IField*>(&text), static_cast<IField*>(&list)}) {
      f->SetColumn(1);
      f->SetName("Name");
      f->SetWidthInCharacters(c.characters);
      f->InitializeColumn(nullptr, grid);
    }
    EXPECT_EQ(grid.TextMatrix(0, 1), "Name");
    EXPECT_EQ(grid.ColWidth(1), c.withList) << c.characters;
    text.InitializeColumn(nullptr, grid);
    EXPECT_EQ(grid.ColWidth(1), c.plain) << c.characters;
    RowListField rows;  // no table: its empty list is reported, the width still set
    rows.SetColumn(1);
    rows.SetWidthInCharacters(c.characters);
    rows.InitializeColumn(nullptr, grid);
    EXPECT_EQ(grid.ColWidth(1), c.withList) << c.characters;
  }
}

TEST_F(SimpleFieldsTest, StringFieldTrimsAndRefuses) {
  struct Case {
    bool canTrim;
    int16_t max;
    const char* mask;
    Value given;
    std::string before, after;
  };
  const Case cases[] = {
      {true, 0, "", Value("  abc  "), "old", "abc"},
      {false, 0, "", Value("  abc  "), "old", "  abc"},
      {false, 3, "", Value("abc  "), "old", "abc"},
      {false, 3, "", Value(" abc"), "old", "old"},
      {true, 0, "", Value(std::string(5000, 'x')), "old", std::string(5000, 'x')},
      {true, 0, "999", Value("12"), "old", "12"},
      {true, 0, "999", Value(""), "old", ""},
      {true, 0, "999", Value("1234"), "old", "old"},
      {true, 0, "999", Value("1a"), "old", "old"},
      {true, 0, "", Value(int32_t{42}), "old", "42"},
      {true, 0, "", Value(), "old", ""},
      {true, 2, "9", Value("abc"), "toolong", "toolong"},  // a refusal keeps an invalid text
  };
  for (const Case& c : cases) {
    StringField f;
    f.SetColumn(1);
    f.SetCanTrim(c.canTrim);
    f.SetMaxLength(c.max);
    f.SetInputMask(c.mask);
    grid.SetTextMatrix(2, 1, c.before);
    f.SetValue(grid, 2, VALUE_TYPE_OM, c.given);
    EXPECT_EQ(grid.TextMatrix(2, 1), c.after) << c.before << " <- " << shown(c.given);
  }
  StringField f;
  f.SetColumn(1);
  grid.SetTextMatrix(3, 1, " abc ");
  EXPECT_EQ(shown(f.Value(grid, 3, VALUE_TYPE_TEXT)), shown(Value("abc")));
  EXPECT_EQ(grid.TextMatrix(3, 1), "abc") << "reading a trimming field trims its cell";
  f.SetCanTrim(false);
  grid.SetTextMatrix(3, 1, " abc ");
  EXPECT_EQ(shown(f.Value(grid, 3, VALUE_TYPE_OM)), shown(Value(" abc ")));
  EXPECT_EQ(shown(f.Value(grid, 4, VALUE_TYPE_DATA)), shown(Value("")));
  f.SetMaxLength(12);
  f.BeforeEdit(grid);
  EXPECT_EQ(grid.EditMaxLength(), 12);
}

TEST_F(SimpleFieldsTest, RefusalsReachTheWindowOnlyWhileTheGridShowsTheModel) {
  StringField f;
  f.SetColumn(2);
  f.SetMaxLength(3);
  f.SetInputMask("999");
  f.SetValue(grid, 1, VALUE_TYPE_DATA, Value("12345a"));
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_EQ(ui_.verify(), "") << "a value typed or pasted only beeps";

  modGlobal::g_bInOMUpdate = modGlobal::g_bShowInvalidOM = true;
  std::vector<std::string> seen;
  auto read = [&](platform::ui::ModalForm& form) {
    auto& w = static_cast<frmInvalidOM&>(form);
    seen = {w.Label2[frmInvalidOM::RowValue].Caption(), w.Label2[frmInvalidOM::RowTable].Caption(),
            w.Label2[frmInvalidOM::RowReason].Caption()};
    w.btnOK_Click();
  };
  ui_.expectForm("frmInvalidOM", read).expectForm("frmInvalidOM", read);
  f.SetValue(grid, 1, VALUE_TYPE_OM, Value("12345a"));
  EXPECT_EQ(seen, (std::vector<std::string>{"\"12345a\"", "StringField", "Maximum Length exceeded (3)."}));
  f.SetSecret(true);
  f.SetValue(grid, 1, VALUE_TYPE_OM, Value("1a"));
  EXPECT_EQ(seen, (std::vector<std::string>{"\"********\"", "StringField", "Mismatches Edit Mask: \"999\"."}));
  modGlobal::g_bInOMUpdate = modGlobal::g_bShowInvalidOM = false;
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SimpleFieldsTest, NumericFieldReadsTheLeadingNumber) {
  struct Case {
    Value given;
    std::string cell;  // after writing over "old"
    int32_t number;    // read as VALUE_TYPE_OM
  };
  const Case cases[] = {
      {Value(int32_t{42}), "42", 42},
      {Value(" 42 "), "42", 42},
      {Value(int32_t{-5}), "old", 0},
      {Value(1.5), "old", 0},
      {Value("12a"), "old", 0},
      {Value(""), "", 0},
      {Value("007"), "007", 7},
      {Value("99999999999"), "99999999999", 0},
      {Value("2147483647"), "2147483647", 2147483647},
  };
  for (const Case& c : cases) {
    NumericField f;
    f.SetColumn(3);
    grid.SetTextMatrix(1, 3, "old");
    f.SetValue(grid, 1, VALUE_TYPE_OM, c.given);
    EXPECT_EQ(grid.TextMatrix(1, 3), c.cell) << shown(c.given);
    EXPECT_EQ(shown(f.Value(grid, 1, VALUE_TYPE_OM)), shown(Value(c.number))) << shown(c.given);
    EXPECT_EQ(shown(f.Value(grid, 1, VALUE_TYPE_TEXT)), shown(Value(c.cell)));
  }
  const std::pair<const char*, int32_t> leading[] = {{"  12abc", 12}, {"-3", -3}, {"2.5", 2}, {"3.5", 4},
                                                     {"1e3", 1000},   {"abc", 0}, {"-", 0},   {"1e", 1}};
  for (auto [text, number] : leading) EXPECT_EQ(NumericField::LeadingNumber(text), number) << text;

  NumericField f;
  f.SetColumn(3);
  f.SetMaxLength(3);
  grid.SetTextMatrix(1, 3, "1");
  f.SetValue(grid, 1, VALUE_TYPE_DATA, Value("1234"));
  EXPECT_EQ(grid.TextMatrix(1, 3), "1");
  f.FormatCells(grid, 2, 2);
  EXPECT_EQ(grid.Cell(Alignment, 2, 3), "4");
  EXPECT_NE(grid.Cell(Alignment, 3, 3), "4");
}

TEST_F(SimpleFieldsTest, CheckedFieldStates) {
  CheckedField f;
  f.SetColumn(1);
  f.SetDefaultValue(true);
  f.SetWidthInCharacters(5);
  f.InitializeColumn(nullptr, grid);
  EXPECT_EQ(grid.ColDataType(1), 11);
  f.FormatCells(grid, 1, 5);
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(grid.Cell(Checked, row, 1), "2") << "unchecked whatever the default";
    EXPECT_EQ(grid.Cell(Alignment, row, 1), "1");
  }
  struct Case {
    Value given;
    bool checked;
  };
  const Case cases[] = {{Value(int32_t{0}), false}, {Value(int32_t{-1}), true}, {Value(int16_t{5}), true},
                        {Value("TRUE"), true},      {Value("false"), false},    {Value("tRuE"), true},
                        {Value("7"), true},         {Value(), false},           {Value(true), true}};
  for (const Case& c : cases) {
    f.SetValue(grid, 2, VALUE_TYPE_DATA, c.given);
    EXPECT_EQ(shown(f.Value(grid, 2, VALUE_TYPE_OM)), shown(Value(c.checked))) << shown(c.given);
    const Value text = f.Value(grid, 2, VALUE_TYPE_TEXT);
    EXPECT_EQ(text.Text(), c.checked ? "TRUE" : "FALSE");
    f.SetValue(grid, 3, VALUE_TYPE_TEXT, text);
    EXPECT_EQ(grid.Cell(Checked, 3, 1), c.checked ? "1" : "2") << "the text round trip";
  }
  for (const Value& bad : {Value::Null(), Value("yes")}) {
    f.SetValue(grid, 2, VALUE_TYPE_OM, Value(true));
    f.SetValue(grid, 2, VALUE_TYPE_OM, bad);
    EXPECT_EQ(grid.Cell(Checked, 2, 1), "2") << "a data cell is unchecked";
    grid.SetCell(Checked, 0, 1, 0, 1, 1);
    f.SetValue(grid, 0, VALUE_TYPE_OM, bad);
    EXPECT_EQ(grid.Cell(Checked, 0, 1), "1") << "row 0 is left alone";
  }
  EXPECT_EQ(ui_.verify(), "") << "nothing is reported";
  EXPECT_EQ(shown(f.Value(grid, 4, VALUE_TYPE_OM)), shown(Value(false))) << "a cell never set reads unchecked";
}

}  // namespace
}  // namespace orin::editor
