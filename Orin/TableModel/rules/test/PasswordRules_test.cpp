#include "Orin/TableModel/tables/security/PasswordTable.h"

#include <gtest/gtest.h>

#include <thread>

#include "Orin/Logger/Application.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::model {
namespace {

using Found = std::vector<std::string>;

TEST(PasswordValidation, LengthDuplicatesAndLevel99) {
  test::TraceRecorder trace;
  const std::string length = "LENGTH", duplicate = "DUPLICATE", top = "LEVEL99";
  struct Case {
    std::vector<std::pair<const char*, int16_t>> rows;
    Found findings;  // kind and row position ("-" for the table)
  };
  const Case cases[] = {
      {{{"abc", 99}}, {"LENGTH 1"}},
      {{{"abcdef", 99}, {"ABCDEF", 5}}, {"DUPLICATE 1", "DUPLICATE 2"}},
      {{{"abcdef", 5}}, {"LEVEL99 -"}},
      {{}, {"LEVEL99 -"}},
      {{{"", 99}, {"", 1}}, {"LENGTH 1", "LENGTH 2", "DUPLICATE 1", "DUPLICATE 2"}},
      {{{"abcdef", 100}, {"uvwxyz", 99}}, {}},
  };
  for (const auto& c : cases) {
    auto doc = Document::Create();
    auto table = doc->Table(TABLE_PASSWORD);
    std::vector<RowPtr> rows;
    for (const auto& [password, level] : c.rows)
      rows.push_back(fixtures::AddRow(table, {{PASSWORD_PROP_PASSWORD, password}, {PASSWORD_PROP_LEVEL, level}}));
    Found found;
    for (const auto& f : table->Validate()) {
      std::string kind = f.ErrorType() == ERROR_TYPE_NOTVALIDSTRINGLENGTH ? length
                         : f.ErrorType() == ERROR_TYPE_USECOUNT           ? duplicate
                                                                          : top;
      std::string where = "-";
      for (size_t i = 0; i < rows.size(); ++i) where = rows[i] == f.Row() ? std::to_string(i + 1) : where;
      found.push_back(kind + " " + where);
      if (f.ErrorType() == ERROR_TYPE_USECOUNT) {
        EXPECT_EQ(f.Description(), "Duplicate Passwords.  A Password can only be used one time.");
      }
      if (f.ErrorType() == ERROR_TYPE_MINROWS) {
        EXPECT_TRUE(f.IsTableError());
      }
    }
    EXPECT_EQ(found, c.findings) << c.rows.size();
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
}

// With every trace switch on, arguments included, no password reaches the trace.
TEST(PasswordValidation, NoPasswordInTheTrace) {
  platform::registry::testing::TempRoot root;
  platform::registry::SettingsStore store(root.path());
  for (const char* name : {"EnableLogging", "EnableStepInStepOut", "IncludeRoutineArguments"})
    store.setText(platform::registry::Hive::LocalMachine, orin::common::LogFilter::kLoggingKey, name, "1");
  store.setText(platform::registry::Hive::LocalMachine,
                std::string(orin::common::LogFilter::kLoggingKey) + "\\TableModel", "Mask", "65535");
  const auto file = root.path() / "passwords.nci";
  std::thread([&] {
    auto doc = fixtures::Build(*fixtures::Find("passwords"));
    auto table = doc->Table(TABLE_PASSWORD);
    for (const auto& row : table->Rows()) {
      row->Name();
      row->GetValue(PASSWORD_PROP_PASSWORD);
    }
    table->Validate();
    int16_t cancel = 0;
    doc->Shutdown(cancel);
    ASSERT_TRUE(trace::Filter().m_bIncludeRoutineArguments);
    trace::Filter().SaveAs(file);
  }).join();
  auto log = orin::logger::Application::OpenLog(file);
  ASSERT_TRUE(log);
  size_t lines = 0;
  for (const auto& m : *log) {
    ++lines;
    for (const char* secret : {"abcdef", "ABCDEF", "abc\""})
      EXPECT_EQ(m->Text().find(secret), std::string::npos) << m->Text();
  }
  EXPECT_GT(lines, 10u);
}

}  // namespace
}  // namespace orin::model
