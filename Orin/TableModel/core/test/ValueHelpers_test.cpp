#include "Orin/TableModel/core/values/ValueHelpers.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::model {
namespace {

const Value kEmpty;
const Value kNull = Value::Null();

TEST(ValueEquality, TheTwoComparisonsDifferWhereThePartsSay) {
  auto doc = Document::Create();
  auto table = doc->Table(TABLE_PASSWORD);
  auto rowA = table->CreateRow();
  auto rowB = table->CreateRow();
  struct Case {
    const char* what;
    Value a, b;
    bool variantsEqual, isEqual;
  };
  const Case cases[] = {
      {"Empty and 0", kEmpty, int32_t{0}, false, true},
      {"Empty and empty text", kEmpty, "", false, true},
      {"Empty and Empty", kEmpty, kEmpty, true, true},
      {"texts differ in case", "ABC", "abc", false, false},
      {"number and its text", int16_t{5}, "5", false, false},
      {"widths compare by value", int16_t{5}, 5.0, true, true},
      {"True is -1", true, int32_t{-1}, true, true},
      {"Null and Null", kNull, kNull, false, false},
      {"same row", Value(rowA), Value(rowA), true, true},
      {"two rows", Value(rowA), Value(rowB), false, false},
      {"null references", Value(Value::RowRef()), Value(Value::RowRef()), true, true},
      {"reference and value", Value(rowA), int32_t{0}, false, false},
      {"equal lists", Value::Array{int32_t{1}, "x"}, Value::Array{int16_t{1}, "x"}, true,
       false},  // IsEqual does not walk lists
      {"lists of different length", Value::Array{int32_t{1}}, Value::Array{int32_t{1}, int32_t{2}}, false, false},
      {"list and scalar", Value::Array{int32_t{1}}, int32_t{1}, false, false},
      {"scalar and list", int32_t{1}, Value::Array{int32_t{1}}, false, false},
      {"Empty element equals 0", Value::Array{kEmpty}, Value::Array{int32_t{0}}, true, false},
      {"Null element counts as equal", Value::Array{kNull}, Value::Array{"anything"}, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VariantsEqual(c.a, c.b), c.variantsEqual) << c.what;
    EXPECT_EQ(IsEqual(c.a, c.b), c.isEqual) << c.what;
  }
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

TEST(ValueEquality, NullScalarIsAReportedFailureOnlyForVariantsEqual) {
  test::TraceRecorder trace;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  EXPECT_FALSE(IsEqual(kNull, kNull));
  EXPECT_TRUE(trace.errors.empty());
  // The boundary reports the failure the system's way: with tracing off, the warning box.
  ui.expectMessageBox("An unexpected error has occurred (modUtility Function VariantsEqual", platform::ui::Answer::Yes);
  EXPECT_FALSE(VariantsEqual(kNull, int32_t{1}));
  EXPECT_EQ(trace.errors.size(), 1u);
  EXPECT_EQ(ui.pending(), 0u);
  EXPECT_TRUE(ui.unexpected().empty());
}

TEST(ValueConversion, CLongAndCDataRoundHalvesToEvenAndSwallowFailures) {
  struct Case {
    Value in;
    int32_t clong;
    bool converts;
  };
  const Case cases[] = {
      {"12", 12, true},  {" 12 ", 12, true},         {2.5, 2, true},   {3.5, 4, true},
      {-2.5, -2, true},  {"2.5", 2, true},           {true, -1, true}, {kEmpty, 0, true},
      {"abc", 0, false}, {kNull, 0, false},          {"", 0, false},   {3e10, 0, false},
      {"7", 7, true},    {Value::Array{}, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLong(c.in), c.clong) << ToText(c.in.IsArray() ? Value("array") : c.in.IsNull() ? Value("Null") : c.in);
    Value d = CData(c.in);
    EXPECT_EQ(!d.IsEmpty(), c.converts);
    if (c.converts) {
      EXPECT_EQ(CLong(d), c.clong);
    }
  }
}

TEST(ValueConversion, ColumnConversionsRefuseWhatTheyCannotHold) {
  EXPECT_EQ(ToInteger(98.5), 98);
  EXPECT_EQ(ToInteger(99.5), 100);
  EXPECT_THROW(ToInteger("abc"), ConversionError);
  EXPECT_THROW(ToInteger(int32_t{40000}), ConversionError);
  EXPECT_THROW(ToText(kNull), ConversionError);
  EXPECT_EQ(ToText(int32_t{123456}), "123456");
  EXPECT_EQ(ToText(2.5), "2.5");
  EXPECT_EQ(ToText(true), "True");
}

TEST(ValueHelpers, SetVariantSharesNullReference) {
  Value destination = "x";
  SetVariant(destination, Value(Value::RowRef()));
  EXPECT_TRUE(destination.IsRow());
  EXPECT_EQ(destination.Row(), nullptr);
}

TEST(ValueHelpers, IsValidValueAndDictionaryCollection) {
  const std::vector<Value> valid = {int32_t{1}, int32_t{2}, int32_t{3}};
  EXPECT_TRUE(IsValidValue(int16_t{3}, valid));
  EXPECT_FALSE(IsValidValue("3", valid));
  EXPECT_FALSE(IsValidValue(int32_t{3}, {}));

  DictionaryCollection d;
  AddToDictionaryCollection(d, "k", "A");
  AddToDictionaryCollection(d, "k", "B");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d.begin()->second.size(), 2u);
  EXPECT_EQ(d.begin()->second[1].Text(), "B");
}

TEST(ValueHelpers, AppendIAndTrimLeadingZeroes) {
  test::TraceRecorder trace;
  std::string four = "ABCD", eight = "ABCDEFGH", ten = "ABCDEFGHIJ", empty;
  EXPECT_EQ(Append_i(four), "ABCD     i");
  EXPECT_EQ(Append_i(eight), "ABCDEFGH i");
  EXPECT_EQ(Append_i(empty), "         i");
  EXPECT_TRUE(trace.assertions.empty());
  EXPECT_EQ(Append_i(ten), "ABCDEFGH i");
  EXPECT_EQ(ten, "ABCDEFGH");
  EXPECT_TRUE(trace.Asserted("nLen=10"));

  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"007", "7"}, {"000", ""}, {"0", ""}, {"100", "100"}, {"0A0", "A0"}, {"", ""}, {" 0", " 0"}};
  for (const auto& c : cases) EXPECT_EQ(TrimLeadingZeroes(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace orin::model
