#include "Orin/TableModel/tables/switchers/LogicalInputTable.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/DescribedRow.h"
#include "Orin/TableModel/core/Document.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/fixtures/EventLog.h"

namespace orin::model {
namespace {

class LogicalInputs : public ::testing::Test {
 protected:
  LogicalInputs() : doc(Document::Create()), events(*doc) {}
  ~LogicalInputs() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Inputs() { return doc->Table(TABLE_LOGICALINPUT); }
  std::vector<std::string> RowEvents() {
    std::vector<std::string> out;
    for (const auto& e : events.log) {
      if (e.rfind("Row", 0) == 0)
        out.push_back(e);
    }
    events.log.clear();
    return out;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(LogicalInputs, FoundByTheTrimmedNameExactlyAndMadeOnRequest) {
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

TEST_F(LogicalInputs, DetachDeletesTheRowOnceNoHolderUsesItAndUpdateTellsHoldersAfterTheDocument) {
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

}  // namespace
}  // namespace orin::model
