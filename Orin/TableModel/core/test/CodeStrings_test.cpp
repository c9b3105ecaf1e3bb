#include "Orin/TableModel/core/values/CodeStrings.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/test/TestTables.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"

namespace orin::model {
namespace {

TEST(CodeStrings, KnownAndUnknownCodes) {
  test::TraceRecorder trace;
  struct Case {
    std::string (*fn)(int32_t);
    int32_t value;
    const char* text;
    bool asserted;
  };
  const Case cases[] = {
      {TableTypeString, 0, "None", false},
      {TableTypeString, 8, "Machine", false},
      {TableTypeString, 9, "KPDDevices", false},
      {TableTypeString, 19, "PartyLineLevels", false},
      {TableTypeString, 33, "VantorSystemTable", false},
      {TableTypeString, 58, "VantorTransTypeSet", false},
      {TableTypeString, 59, "Unknown TableType 59", true},
      {TableTypeString, -1, "Unknown TableType -1", true},
      {EventSourceString, 5, "SmartEdit", false},
      {EventSourceString, 6, "Unknown EventSource 6", true},
      {ErrorTypeString, 0, "CUSTOM", false},
      {ErrorTypeString, 28, "USECOUNTACROSSPROPERTIES", false},
      {ErrorTypeString, 53, "KPD_PANELS_BOARDS_DIFFER", false},
      {ErrorTypeString, 55, "NP_NAMES_DIFFER", false},
      {ErrorTypeString, 56, "Unknown ErrorType 56", true},
  };
  for (const auto& c : cases) {
    trace.Clear();
    EXPECT_EQ(c.fn(c.value), c.text);
    EXPECT_EQ(trace.Asserted(c.text), c.asserted) << c.text;
  }
}

TEST(CodeStrings, TableInfoNamesASetByNameAndId) {
  test::TraceRecorder trace;
  test::TestCatalog tables;
  auto doc = Document::Create(tables.catalog);
  EXPECT_EQ(TableInfoString(nullptr), "");
  EXPECT_EQ(TableInfoString(doc->Table(TABLE_DELEGATIONGROUPS)), "DelegationGroups");
  auto all = test::AddSet(*doc, TABLE_INPUTSET, "ALL");
  EXPECT_EQ(TableInfoString(all), "InputSet Name=\"ALL\" Id=" + std::to_string(all->Id()));
  auto unnamed = test::AddSet(*doc, TABLE_INPUTSET, "");
  EXPECT_EQ(TableInfoString(unnamed), "InputSet Name=\"\" Id=" + std::to_string(unnamed->Id()));
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

TEST(ErrorInfoRecord, ClassifiesByRowAndProperty) {
  test::TraceRecorder trace;
  ErrorInfo fresh;
  EXPECT_TRUE(fresh.IsTableError());
  EXPECT_TRUE(trace.Asserted("m_oTable is Nothing"));
  EXPECT_FALSE(fresh.IsRowError() || fresh.IsCellError());
  EXPECT_EQ(fresh.ErrorType(), ERROR_TYPE_CUSTOM);

  auto doc = Document::Create();
  auto table = doc->Table(TABLE_PASSWORD);
  auto row = table->CreateRow();
  auto onTable = CreateErrorInfo("t", table, nullptr, 3);
  trace.Clear();
  EXPECT_TRUE(onTable.IsTableError());
  EXPECT_TRUE(trace.Asserted("m_nPropertyId=3"));
  EXPECT_TRUE(CreateErrorInfo("r", table, row).IsRowError());
  auto cell = CreateErrorInfo("c", table, row, 0, ERROR_TYPE_USECOUNT);
  EXPECT_TRUE(cell.IsCellError());
  EXPECT_EQ(cell.Description(), "c");
  cell.SetPropertyId(PROP_NONE);
  EXPECT_TRUE(cell.IsRowError());
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

}  // namespace
}  // namespace orin::model
