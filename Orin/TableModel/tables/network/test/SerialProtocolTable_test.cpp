#include "Orin/TableModel/tables/network/SerialProtocolTable.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"

namespace orin::model {
namespace {

// Boards as the serial rows see them: a network description row with its name.
const TableDescription& Boards() {
  static const TableDescription d{.type = TABLE_NETWORKDESCRIPTION,
                                  .tableClass = "BoardStandInTable",
                                  .rowClass = "BoardStandInRow",
                                  .columns = {{0, "Name", ColumnKind::Text}}};
  return d;
}

class SerialProtocolTest : public ::testing::Test {
 protected:
  SerialProtocolTest() {
    catalog.Add(SerialProtocolTableDescription());
    catalog.Add(Boards());
    catalog.Add(DelegationGroupsTableDescription());
    doc = Document::Create(catalog);
  }
  ~SerialProtocolTest() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Serial() { return doc->Table(TABLE_SERIALPROTOCOL); }
  RowPtr Board(const std::string& name) { return fixtures::AddRow(doc->Table(TABLE_NETWORKDESCRIPTION), {{0, name}}); }

  test::TraceRecorder trace;
  TableCatalog catalog;
  std::shared_ptr<Document> doc;
};

TEST_F(SerialProtocolTest, ANewRowAndItsColumns) {
  auto row = Serial()->CreateRow();
  EXPECT_EQ(row->Name(), "<unnamed>");
  EXPECT_EQ(row->GetValue(SERPROT_PROP_BOARD).Row(), nullptr);
  for (int32_t id = SERPROT_PROP_PROTOCOL1; id <= SERPROT_PROP_BAUDRATE8; ++id) {
    EXPECT_EQ(row->GetValue(id).Type(), Value::vbLong);
    EXPECT_EQ(CLong(row->GetValue(id)), 0);
  }
  row->SetValue(SERPROT_PROP_BAUDRATE1 + 2, int16_t{SERPROT_BAUDRATE_38400});
  EXPECT_EQ(CLong(row->GetValue(SERPROT_PROP_BAUDRATE1 + 2)), SERPROT_BAUDRATE_38400);
  row->SetValue(SERPROT_PROP_PROTOCOL1, int32_t{99});  // stored unchecked
  EXPECT_EQ(CLong(row->GetValue(SERPROT_PROP_PROTOCOL1)), 99);
  trace.Clear();
  EXPECT_TRUE(row->GetValue(17).IsEmpty());
  row->SetValue(17, 1);
  EXPECT_EQ(std::count(trace.assertions.begin(), trace.assertions.end(), "Non-existent property"), 2);
  EXPECT_TRUE(row->MeetsCriteria(0));
  EXPECT_EQ(trace.assertions.size(), 2u);  // criteria id 0 asserts nothing
  EXPECT_TRUE(row->MeetsCriteria(5));
  EXPECT_TRUE(trace.Asserted("Unidentified CriteriaId"));
  // Only a network description row is a board; anything else is refused and the cell kept.
  auto group = fixtures::AddRow(doc->Table(TABLE_DELEGATIONGROUPS), {{0, "G"}});
  row->SetValue(SERPROT_PROP_BOARD, Value(group));
  row->SetValue(SERPROT_PROP_BOARD, "RV1");
  EXPECT_EQ(row->GetValue(SERPROT_PROP_BOARD).Row(), nullptr);
  EXPECT_EQ(trace.errors.size(), 2u);
}

TEST_F(SerialProtocolTest, RowsFollowTheirBoardAndMoveToTheBottom) {
  auto rv = Board("RV1");
  auto row = fixtures::AddRow(Serial(), {{SERPROT_PROP_BOARD, Value(rv)}, {SERPROT_PROP_PROTOCOL1, int32_t{15}}});
  EXPECT_EQ(row->Name(), "RV1");
  doc->Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(rv, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row->GetValue(SERPROT_PROP_BOARD).Row(), nullptr);
  EXPECT_EQ(row->Name(), "<unnamed>");
  EXPECT_EQ(CLong(row->GetValue(SERPROT_PROP_PROTOCOL1)), 15);

  auto second = fixtures::AddRow(Serial(), {{SERPROT_PROP_BOARD, Value(Board("B"))}});
  auto third = fixtures::AddRow(Serial(), {{SERPROT_PROP_BOARD, Value(Board("C"))}});
  const int32_t id = row->Id();
  std::dynamic_pointer_cast<DescribedTable>(Serial())->MoveToBottom(row);
  EXPECT_EQ(Serial()->Rows(), (std::vector<RowPtr>{second, third, row}));
  EXPECT_EQ(row->Id(), id);
  EXPECT_TRUE(Serial()->Validate().empty());
}

}  // namespace
}  // namespace orin::model
