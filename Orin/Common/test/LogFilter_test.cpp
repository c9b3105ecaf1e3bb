#include "Orin/Common/LogFilter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "Orin/Common/ErrorInterceptorForm.h"
#include "Orin/Common/Procedure.h"
#include "Orin/Logger/Application.h"
#include "Orin/Logger/ManualClock.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::common {
namespace {

using platform::registry::Hive;
using platform::ui::Answer;

// A component's trace set-up: its own installation root, settings, clock and scripted UI.
class TraceFixture : public ::testing::Test {
 protected:
  TraceFixture() : clockScope_(clock_), uiScope_(ui_) {}

  void setSwitch(const std::string& name, const std::string& value, const std::string& component = {}) {
    std::string key = LogFilter::kLoggingKey;
    if (!component.empty())
      key += "\\" + component;
    store_.setText(Hive::LocalMachine, key, name, value);
  }
  void traceEverything() {
    for (const char* name : {"EnableLogging", "EnableStepInStepOut", "IncludeRoutineArguments", "AutoCreateLogFile"}) {
      setSwitch(name, "1");
    }
    setSwitch("LogFiles", root_.path().string());
  }
  std::filesystem::path traceFile() const { return root_.path() / "20261215-180442.nci"; }
  std::vector<std::string> messageTexts() {
    std::vector<std::string> texts;
    auto log = orin::logger::Application::OpenLog(traceFile());
    if (!log)
      return texts;
    for (const auto& m : *log) texts.push_back(m->Text());
    return texts;
  }

  platform::registry::testing::TempRoot root_;
  platform::registry::SettingsStore store_{root_.path()};
  orin::logger::ManualClock clock_{{2026, 12, 15, 18, 4, 42, 65082}};
  orin::logger::ClockScope clockScope_;
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope uiScope_;
};

TEST_F(TraceFixture, WithLoggingOffNothingIsWrittenButErrorsStillWarn) {
  setSwitch("EnableStepInStepOut", "1");
  setSwitch("AutoCreateLogFile", "1");
  setSwitch("LogFiles", root_.path().string());
  ui_.expectMessageBox("An unexpected error has occurred (mod Function F   Error: boom-91).", Answer::No)
      .expectMessageBox("Press 'Yes' after thoroughly reading", Answer::Yes);
  {
    LogFilter filter("Application");
    EXPECT_FALSE(filter.m_bEnableStepInStepOut);
    Procedure proc(filter, "mod", "Function F");
    filter.AddMessage("hello");
    filter.IncrementCount("Row");
    EXPECT_TRUE(filter.CountNames().empty());
    EXPECT_EQ(proc.guarded([]() -> int { throw ComponentError(91, "boom"); }, -1), -1);
  }
  EXPECT_EQ(ui_.pending(), 0u);
  EXPECT_TRUE(ui_.unexpected().empty());
  auto box = ui_.shownBoxes().at(0);
  EXPECT_EQ(box.title, "Program Error Intercepted");
  EXPECT_EQ(box.buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(box.defaultAnswer(), Answer::No);
  EXPECT_FALSE(std::filesystem::exists(traceFile()));
}

TEST_F(TraceFixture, TwoComponentsShareOneTraceWrittenWhenTheLastLetsGo) {
  traceEverything();
  auto application = std::make_unique<LogFilter>("Application");
  {
    clock_.advance(1.5);  // the second component starts in a later second: the file stays
    LogFilter tableModel("TableModel");
    EXPECT_EQ(tableModel.traceFile(), traceFile());
    EXPECT_EQ(application->traceFile(), traceFile());
    Procedure outer(*application, "frmMain", "Sub Load");
    Procedure inner(tableModel, "Document", "Function LoadSet", arg("sName", std::string("Studio A")));
    tableModel.AddMessage("loading");
    application->AddMessage("a\r\n\r\nb\r\n");
  }
  EXPECT_FALSE(std::filesystem::exists(traceFile()));
  application.reset();
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"loading", "a", "b"}));
  auto log = orin::logger::Application::OpenLog(traceFile());
  ASSERT_TRUE(log);
  EXPECT_EQ(log->Item(1).Component(), "TableModel");
  EXPECT_EQ(log->Item(2).Component(), "Application");
  const auto& stack = log->Item(1).GetCallStack();
  ASSERT_EQ(stack.Count(), 2);
  EXPECT_EQ(stack.Item(1), "Document Function LoadSet (sName=Studio A)");
  EXPECT_EQ(stack.Item(2), "frmMain Sub Load ()");
}

TEST_F(TraceFixture, PasswordArgumentsAreMaskedInTheTrace) {
  traceEverything();
  const std::string password = "letmein";
  {
    LogFilter filter("Application");
    Procedure proc(filter, "modSecurity", "Function Login", arg("sUser", std::string("op")),
                   arg("sPassword", Secret(password)), arg("nTries", 3), arg("bRemember", true));
    filter.AddMessage("checked");
  }
  auto log = orin::logger::Application::OpenLog(traceFile());
  ASSERT_TRUE(log);
  EXPECT_EQ(log->Item(1).GetCallStack().Item(1),
            "modSecurity Function Login (sUser=op, sPassword=********, nTries=3, bRemember=True)");
  std::ifstream in(traceFile(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find(password), std::string::npos);
}

TEST_F(TraceFixture, EveryErrorIsReportedNotOnlyTheFirst) {
  traceEverything();
  setSwitch("EnableStepInStepOut", "0");
  auto explain = [](const std::string& text) {
    return [text](platform::ui::ModalForm& form) {
      auto& interceptor = static_cast<ErrorInterceptorForm&>(form);
      interceptor.TypeExplanation(text);
      interceptor.cmdOK_Click();
    };
  };
  ui_.expectForm("frmErrorInterceptor", explain("saving\r\nthe set"))
      .expectForm("frmErrorInterceptor", explain(""))
      .expectForm("frmErrorInterceptor", [](platform::ui::ModalForm& form) { form.closedByUser(); });
  ui_.setMousePointer(11);
  {
    LogFilter filter("Application");
    for (int i = 0; i < 3; ++i) {
      Procedure proc(filter, "modFile", "Sub Save");
      EXPECT_FALSE(proc.run([] { throw std::runtime_error("disk full"); }));
    }
    EXPECT_EQ(ui_.mousePointer(), 11);
  }
  EXPECT_EQ(ui_.pending(), 0u);
  EXPECT_TRUE(ui_.unexpected().empty());
  // Reading a trace trims the blank after an empty explanation.
  const std::string error = "modFile Sub Save   Error: disk full-1 User-supplied info:";
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{error + " saving", "the set", error, error}));
}

// A switch is on only when it holds exactly the text 1. A number reads as its bytes up to the
// first zero byte: 1 is the character with code 1, and only 0x31, the byte of the digit, reads as "1".
TEST_F(TraceFixture, SwitchesAreOnOnlyWhenTheyHoldExactlyTheTextOne) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::optional<std::uint32_t> number;
    bool on;
  };
  const Case cases[] = {
      {"text 1", "1", {}, true},        {"text 0", "0", {}, false},
      {"text true", "true", {}, false}, {"text blank 1", " 1", {}, false},
      {"number 1", {}, 1u, false},      {"number 0", {}, 0u, false},
      {"number 0x31", {}, 0x31u, true}, {"number 0x3131", {}, 0x3131u, false},
      {"absent", {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_.deleteTree(Hive::LocalMachine, LogFilter::kLoggingKey);
    // The master switch as the case stores it, step tracing on as text.
    setSwitch("EnableStepInStepOut", "1");
    if (c.text)
      setSwitch("EnableLogging", *c.text);
    if (c.number)
      store_.setNumber(Hive::LocalMachine, LogFilter::kLoggingKey, "EnableLogging", *c.number);
    const LogFilter logging("Application");
    EXPECT_EQ(logging.loggingOn(), c.on);
    EXPECT_EQ(logging.m_bEnableStepInStepOut, c.on);
    // The same stored value as a switch under it, with logging on as text.
    store_.deleteTree(Hive::LocalMachine, LogFilter::kLoggingKey);
    setSwitch("EnableLogging", "1");
    if (c.text)
      setSwitch("EnableStepInStepOut", *c.text);
    if (c.number)
      store_.setNumber(Hive::LocalMachine, LogFilter::kLoggingKey, "EnableStepInStepOut", *c.number);
    EXPECT_EQ(LogFilter("Application").m_bEnableStepInStepOut, c.on);
  }

  setSwitch("EnableStepInStepOut", "0");
  setSwitch("IncludeRoutineArguments", "1");
  EXPECT_FALSE(LogFilter("Application").m_bIncludeRoutineArguments);
}

TEST_F(TraceFixture, MaskLetsThroughOnlyOperationsWhoseBitsAreAllEnabled) {
  struct Case {
    const char* text;
    std::int32_t mask;
  };
  const Case cases[] = {{"4096", 4096}, {"&H1000", 4096}, {"  12abc", 12}, {"2.5", 2},
                        {"3.5", 4},     {"none", 0},      {"&HFFFF", -1},  {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(LogFilter::parseMask(c.text), c.mask) << c.text;

  traceEverything();
  // A mask stored as a number reads as its bytes, as every value does: 4096 begins with a zero
  // byte and is no mask at all, so only an operation of mask 0 passes.
  const std::string component = std::string(LogFilter::kLoggingKey) + "\\Translator";
  store_.setNumber(Hive::LocalMachine, component, "Mask", 4096);
  {
    LogFilter filter("Translator");
    filter.AddMessage("no mask", orin::logger::Icon_Information, 4096);
    filter.AddMessage("mask 0", orin::logger::Icon_Information, 0);
  }
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"mask 0"}));
  store_.setText(Hive::LocalMachine, component, "Mask", "4096");
  {
    LogFilter filter("Translator");
    filter.AddMessage("passes", orin::logger::Icon_Information, 4096);
    filter.AddMessage("stopped", orin::logger::Icon_Information, 4097);
    filter.CheckCount("Row", 0, "rows left");
    filter.CheckCount("Row", 1, "rows left");
    filter.IncrementCount("Row");
    filter.DecrementCount("Cell");
    filter.DecrementCount("Cell");
    filter.CheckCount("Cell", 0, "cells left");
    EXPECT_EQ(filter.CountNames(), (std::vector<std::string>{"Row", "Cell"}));
    filter.Assert(true, "fine");
    filter.Assert(false, "index in range");
  }
  EXPECT_EQ(messageTexts(), (std::vector<std::string>{"passes", "rows left (0)", "cells left (-2)",
                                                      "Assertion Failed: index in range"}));
}

}  // namespace
}  // namespace orin::common
