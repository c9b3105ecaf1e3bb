#include "Orin/TableModel/tables/switchers/LogicalTables.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {
namespace {

class LogicalRows : public ::testing::Test {
 protected:
  LogicalRows() : doc(Document::Create()), events(*doc) {}
  ~LogicalRows() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Inputs() { return doc->Table(TABLE_LOGICALINPUT); }
  std::vector<std::string> RowEvents() { return events.Take(); }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(LogicalRows, FoundByTheTrimmedNameExactlyAndMadeOnRequest) {
  std::string name = "  CAM1 ";
  EXPECT_EQ(LogicalInput(Inputs(), name), nullptr);
  EXPECT_EQ(name, "CAM1");
  auto cam = LogicalInput(Inputs(), name, true);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(RowEvents(), (std::vector<std::string>{"RowAdded CAM1 TableModel"}));
  name = " CAM1";
  EXPECT_EQ(LogicalInput(Inputs(), name, true), cam);
  name = "cam1";  // letter case counts: a second source
  auto other = LogicalInput(Inputs(), name, true);
  EXPECT_NE(other, cam);
  name = "   ";
  auto blank = LogicalInput(Inputs(), name, true);
  EXPECT_EQ(blank->Name(), "");
  // A stored name with blanks around it is never found.
  cam->SetValue(LOGINP_PROP_NAME, " CAM1 ");
  name = "CAM1";
  EXPECT_EQ(LogicalInput(Inputs(), name), nullptr);
  EXPECT_EQ(Inputs()->Count(), 3);
  EXPECT_TRUE(Inputs()->Validate().empty());
}

// The lookup follows every change to the rows once it has been asked: renames
// (by value, by cell and by copy), deletes, moves, and names two rows share.
TEST_F(LogicalRows, LookupFollowsRenamesDeletesAndSharedNames) {
  std::string name = "VTR1";
  auto vtr = LogicalInput(Inputs(), name, true);
  name = "VTR2";
  auto second = LogicalInput(Inputs(), name, true);
  auto find = [&](std::string text) { return LogicalInput(Inputs(), text); };
  vtr->SetValue(LOGINP_PROP_NAME, "VTR9");
  EXPECT_EQ(find("VTR1"), nullptr);
  EXPECT_EQ(find("VTR9"), vtr);
  std::static_pointer_cast<DescribedRow>(vtr)->SetCell(LOGINP_PROP_NAME, std::string("VTR8"));
  EXPECT_EQ(find("VTR9"), nullptr);
  EXPECT_EQ(find("VTR8"), vtr);
  // A row made apart and named before it joins the table.
  auto late = Inputs()->CreateRow();
  late->SetValue(LOGINP_PROP_NAME, "VTR8");
  EXPECT_EQ(find("VTR8"), vtr);
  Inputs()->AddRow(late, EVENTSOURCE_TABLEMODEL, vtr);
  EXPECT_EQ(find("VTR8"), late);  // first in table order
  std::static_pointer_cast<DescribedTable>(Inputs())->MoveToBottom(late);
  EXPECT_EQ(find("VTR8"), vtr);
  std::static_pointer_cast<DescribedRow>(second)->CopyCells(*std::static_pointer_cast<DescribedRow>(vtr));
  EXPECT_EQ(find("VTR2"), nullptr);
  EXPECT_EQ(find("VTR8"), vtr);
  Inputs()->DeleteRow(vtr, EVENTSOURCE_TABLEMODEL);
  EXPECT_EQ(find("VTR8"), second);
  Inputs()->DeleteRow(second, EVENTSOURCE_TABLEMODEL);
  EXPECT_EQ(find("VTR8"), late);
  // A deleted row's renames no longer reach the table.
  vtr->SetValue(LOGINP_PROP_NAME, "VTR7");
  EXPECT_EQ(find("VTR7"), nullptr);
}

TEST_F(LogicalRows, DetachDeletesTheRowOnceNoHolderUsesItAndUpdateTellsHoldersAfterTheDocument) {
  std::string name = "CAM1";
  auto cam = LogicalInput(Inputs(), name, true);
  auto& cell = std::dynamic_pointer_cast<DescribedRow>(cam)->Events();
  bool held = true;
  std::vector<std::string> order;
  ScopedConnection vote(cell.OnIsUsed.Connect([&](bool& used) { used = used || held; }));
  ScopedConnection updated(cell.OnUpdated.Connect([&] { order.push_back("OnUpdated"); }));
  ScopedConnection changed(doc->Events().OnRowChanged.Connect(
      [&](const RowPtr&, EventSources) { order.push_back("RowChanged"); }));
  cam->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(order, (std::vector<std::string>{"RowChanged", "OnUpdated"}));
  RowEvents();
  Detach(cam);
  EXPECT_EQ(Inputs()->Count(), 1);
  held = false;
  Detach(cam);
  EXPECT_EQ(Inputs()->Count(), 0);
  EXPECT_EQ(RowEvents(), (std::vector<std::string>{"RowDeleted CAM1 TableModel"}));
  EXPECT_EQ(cam->Id(), 0);
}

TEST_F(LogicalRows, OutputsCarryTheirSecurityFields) {
  std::string name = " OUT1 ";
  auto out = LogicalOutput(doc->Table(TABLE_LOGICALOUTPUT), name, true);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(name, "OUT1");
  EXPECT_EQ(LogicalOutput(doc->Table(TABLE_LOGICALOUTPUT), name), out);
  EXPECT_EQ(ToText(out->GetValue(LOGOUT_PROP_PASSWORD)), "");
  EXPECT_EQ(CLong(out->GetValue(LOGOUT_PROP_SECURITYTYPE)), 0);
  struct Case {
    std::string given, read;
  } cases[] = {{"", ""}, {"   ", ""}, {"abc", ""}, {"40000", ""}, {"7", "7"}, {"12.5", "12"}, {"-1", ""}, {"-3", "-3"}};
  trace.Clear();
  for (const auto& c : cases) {
    out->SetValue(LOGOUT_PROP_PASSWORD, c.given);
    EXPECT_EQ(ToText(out->GetValue(LOGOUT_PROP_PASSWORD)), c.read) << c.given;
  }
  EXPECT_TRUE(trace.errors.empty());
  EXPECT_TRUE(trace.assertions.empty());
  // The security board: board rows only, cleared silently when the board goes.
  auto boards = doc->Table(TABLE_NETWORKDESCRIPTION);
  auto lx = boards->CreateRow();
  lx->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_LX});
  boards->AddRow(lx, EVENTSOURCE_APPLICATION);
  out->SetValue(LOGOUT_PROP_BOARD, Value(lx));
  out->SetValue(LOGOUT_PROP_BOARD, "LX1");
  EXPECT_EQ(trace.errors.size(), 1u);
  EXPECT_EQ(out->GetValue(LOGOUT_PROP_BOARD).Row(), lx);
  RowEvents();
  boards->DeleteRow(lx, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(out->GetValue(LOGOUT_PROP_BOARD).Row(), nullptr);
  // The board and its serial row go; the logical output announces nothing.
  EXPECT_EQ(RowEvents(), (std::vector<std::string>{"RowDeleted ", "RowDeleted <unnamed> TableModel"}));
  EXPECT_TRUE(out->GetValue(4).IsEmpty());
  EXPECT_TRUE(trace.Asserted("Non-existent property"));
  Detach(out);
  EXPECT_EQ(doc->Table(TABLE_LOGICALOUTPUT)->Count(), 0);
}

}  // namespace
}  // namespace orin::model
