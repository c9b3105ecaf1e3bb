#pragma once

// A test's own installation root with the editor's trace switched on for every
// mask, a scripted user interface, and the messages the trace kept.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/LogFilter.h"
#include "Orin/Logger/Application.h"
#include "Orin/Logger/ManualClock.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::editor::testing {

class EditorTraceFixture : public ::testing::Test {
 protected:
  // Until startTrace, the editor's trace is off.
  EditorTraceFixture()
      : clockScope_(clock_),
        uiScope_(ui_),
        filter_(std::make_unique<orin::common::LogFilter>("Application")),
        scope_(std::make_unique<TraceFilterScope>(*filter_)) {}

  // Starts the trace with the component's mask (all bits unless given).
  void startTrace(const std::string& mask = "&HFFFF", bool stepping = false) {
    using platform::registry::Hive;
    const std::string key = orin::common::LogFilter::kLoggingKey;
    for (const char* name : {"EnableLogging", "AutoCreateLogFile"}) store_.setText(Hive::LocalMachine, key, name, "1");
    store_.setText(Hive::LocalMachine, key, "EnableStepInStepOut", stepping ? "1" : "0");
    store_.setText(Hive::LocalMachine, key, "IncludeRoutineArguments", stepping ? "1" : "0");
    store_.setText(Hive::LocalMachine, key, "LogFiles", root_.path().string());
    store_.setText(Hive::LocalMachine, key + "\\Application", "Mask", mask);
    scope_.reset();
    filter_ = std::make_unique<orin::common::LogFilter>("Application");
    scope_ = std::make_unique<TraceFilterScope>(*filter_);
  }
  // Runs body on a thread of its own: the object model keeps a trace filter per
  // thread, which would otherwise hold the shared trace open past the test.
  template <class Body>
  static void onOwnThread(Body&& body) {
    std::thread([&] { body(); }).join();
  }
  // Ends the trace and reads back the messages it wrote.
  std::vector<std::string> messages() {
    scope_.reset();
    filter_.reset();
    std::vector<std::string> texts;
    if (auto log = orin::logger::Application::OpenLog(root_.path() / "20261215-180442.nci"))
      for (const auto& m : *log) texts.push_back(m->Text());
    return texts;
  }
  platform::registry::testing::TempRoot root_;
  platform::registry::SettingsStore store_{root_.path()};
  orin::logger::ManualClock clock_{{2026, 12, 15, 18, 4, 42, 65082}};
  orin::logger::ClockScope clockScope_;
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope uiScope_;
  std::unique_ptr<orin::common::LogFilter> filter_;
  std::unique_ptr<TraceFilterScope> scope_;
};

}  // namespace orin::editor::testing
