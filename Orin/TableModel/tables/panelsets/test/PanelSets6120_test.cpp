#include "Orin/TableModel/tables/panelsets/PanelSets6120.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::model {
namespace {

using Texts = std::vector<std::string>;
using fixtures::AddRow;

class Sets6120 : public ::testing::Test {
 protected:
  Sets6120() : doc(Document::Create()), events(*doc) {
    auto machine = AddRow(doc->Table(TABLE_MACHINE),
                          {{MACHINES_PROP_NAME, "VTR1"}, {MACHINES_PROP_DEVICETYPE, int32_t{MACHINE_TYPE_SONY_MCH}}});
    entry = MachineControlRowOf(machine);
  }
  ~Sets6120() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  void Direction(int32_t inOut) {
    entry->SetValue(MACHINECONTROL_PROP_INOUT, inOut);
    entry->Update(EVENTSOURCE_APPLICATION);
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
  RowPtr entry;
};

TEST_F(Sets6120, AnEntryIsEmptiedWhenItsDirectionNoLongerFitsTheSet) {
  struct Kind {
    TableTypes type;
    int32_t keeps;  // the direction the set's entries need
  };
  for (const auto& k : {Kind{TABLE_INPUTSET6120L, MCINOUT_IN}, Kind{TABLE_OUTPUTSET6120D, MCINOUT_IN},
                        Kind{TABLE_OUTPUTSET6120L, MCINOUT_OUT}}) {
    Direction(k.keeps);
    auto set = fixtures::AddPanelSet(*doc, k.type, "SET");
    auto row = AddRow(set, {{0, Value(entry)}});
    EXPECT_EQ(row->Name(), "VTR1");
    events.Take();
    entry->SetValue(MACHINECONTROL_PROP_MNEMONIC, "VTR1");
    entry->Update(EVENTSOURCE_APPLICATION);  // same direction: kept, nothing announced for the set row
    EXPECT_EQ(row->GetValue(0).Row(), entry);
    EXPECT_EQ(events.Take(), (Texts{"RowChanged VTR1"}));
    Direction(k.keeps == MCINOUT_IN ? MCINOUT_OUT : MCINOUT_DEF);
    EXPECT_EQ(row->GetValue(0).Row(), nullptr) << k.type;
    // The set row is announced before the entry.
    EXPECT_EQ(events.Take(), (Texts{"RowChanged  TableModel", "RowChanged VTR1"})) << k.type;
    Direction(k.keeps);
    EXPECT_EQ(row->GetValue(0).Row(), nullptr);
    ASSERT_EQ(set->Validate().size(), 1u);
    EXPECT_EQ(set->Validate()[0].ErrorType(), ERROR_TYPE_NOTLEGALVALUE);
    doc->DeleteTable(k.type, Value(AsIMultiTable(set)->Name()), EVENTSOURCE_APPLICATION);
  }
}

TEST_F(Sets6120, ADeletedEntryLeavesAnEmptyRowInItsPlace) {
  auto set = fixtures::AddPanelSet(*doc, TABLE_OUTPUTSET6120D, "D");
  auto first = AddRow(set, {{OUTPUTSET6120D_PROP_MACHINECONTROL, Value(entry)}});
  auto second = AddRow(set, {});
  events.Take();
  doc->Table(TABLE_MACHINECONTROL)->DeleteRow(entry, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(set->Rows(), (std::vector<RowPtr>{first, second}));
  EXPECT_EQ(first->GetValue(0).Row(), nullptr);
  EXPECT_EQ(events.Take(), (Texts{"RowDeleted VTR1", "RowDeleted VTR1 TableModel"}));  // no change of the set row
  Texts messages;
  for (const auto& f : set->Validate()) messages.push_back(f.Description());
  EXPECT_EQ(messages, (Texts{"A machine must be chosen.", "A machine must be chosen."}));
}

TEST_F(Sets6120, ACopyKeepsTheEntriesAndTracesAnotherSetTypeOrACategorySet) {
  struct Case {
    TableTypes type;
    int32_t setType;
    const char* assertion;
  };
  for (const auto& c : {Case{TABLE_INPUTSET6120L, CPINPSETTYPE_MC6120L, "eCPSetType must be MC6120L"},
                        Case{TABLE_OUTPUTSET6120D, CPOUTSETTYPE_MC6120D, "eCPSetType must be MC6120D"},
                        Case{TABLE_OUTPUTSET6120L, CPOUTSETTYPE_MC6120L, "eCPSetType must be MC6120L"}}) {
    auto set = fixtures::AddPanelSet(*doc, c.type, "A");
    AddRow(set, {{0, Value(entry)}});
    AddRow(set, {});
    trace.Clear();
    auto same = doc->CopyTable(AsIMultiTable(set), "B", EVENTSOURCE_APPLICATION, c.setType);
    EXPECT_FALSE(trace.Asserted(c.assertion));
    auto other = doc->CopyTable(AsIMultiTable(set), "C", EVENTSOURCE_APPLICATION, 0);
    EXPECT_TRUE(trace.Asserted(c.assertion));
    for (const auto& copy : {same, other}) {
      ASSERT_EQ(copy->Count(), 2);
      EXPECT_EQ(copy->Rows()[0]->GetValue(0).Row(), entry);
      EXPECT_EQ(copy->Rows()[1]->GetValue(0).Row(), nullptr);
    }
    EXPECT_EQ(AsIMultiTable(other)->Name(), "C");
  }
}

TEST_F(Sets6120, ASetHeldByAPanelIsInUse) {
  auto set = fixtures::AddPanelSet(*doc, TABLE_OUTPUTSET6120L, "L");
  EXPECT_FALSE(AsIMultiTable(set)->IsUsed());
  auto panel = AddRow(doc->Table(TABLE_KPDDEVICES), {{KPDDEVICES_PROP_NAME, "DESK"},
                                                     {KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_MC6120L}},
                                                     {KPDDEVICES_PROP_OUTPUTSETFIELD, Value(set)}});
  EXPECT_TRUE(AsIMultiTable(set)->IsUsed());
  EXPECT_EQ(panel->GetValue(KPDDEVICES_PROP_OUTPUTSET6120L).Table(), set);
}

}  // namespace
}  // namespace orin::model
