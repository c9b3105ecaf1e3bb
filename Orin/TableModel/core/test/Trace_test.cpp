#include "Orin/TableModel/core/document/Trace.h"

#include <gtest/gtest.h>

#include <thread>

#include "Orin/Logger/Application.h"
#include "Orin/TableModel/core/test/TestTables.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::model {
namespace {

// With the trace switches on, the object model's procedures and events reach the
// process's shared trace through the component trace filter.
TEST(TableModelTrace, ProceduresAndEventsReachTheSharedTrace) {
  platform::registry::testing::TempRoot root;
  platform::registry::SettingsStore store(root.path());
  for (const char* name : {"EnableLogging", "EnableStepInStepOut"}) {
    store.setText(platform::registry::Hive::LocalMachine, orin::common::LogFilter::kLoggingKey, name, "1");
  }
  // Mask 1 lets the Document's event messages through.
  store.setText(platform::registry::Hive::LocalMachine,
                std::string(orin::common::LogFilter::kLoggingKey) + "\\TableModel", "Mask", "1");
  const auto file = root.path() / "model.nci";
  // The library's trace filter starts once per thread: a fresh thread reads these switches.
  std::thread([&] {
    test::TestCatalog tables;
    auto doc = Document::Create(tables.catalog);
    test::AddRow(doc->Table(TABLE_DELEGATIONGROUPS), {{DELEGATIONGROUPS_PROP_NAME, "A"}});
    int16_t cancel = 0;
    doc->Shutdown(cancel);
    ASSERT_TRUE(trace::Filter().m_bEnableStepInStepOut);
    trace::Filter().SaveAs(file);
  }).join();

  auto log = orin::logger::Application::OpenLog(file);
  ASSERT_TRUE(log);
  bool raised = false;
  for (const auto& m : *log) raised |= m->Text().rfind("Raise OnRowAdded event DelegationGroups Row.Id=", 0) == 0;
  EXPECT_TRUE(raised);
}

}  // namespace
}  // namespace orin::model
