#pragma once
// The routing engine's test board: board 1 of the two-router set (or another set), restored
// from a set file the set builder wrote, with its status store (the router control base) made.
// Every routing test ends by checking that all 300 lists came home (ExpectAllListsHome).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/testing/boardFixture.h"
#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/lists/routingAssert.h"
#include "RouterControl/routing/lists/switchListShow.h"
#include "RouterControl/routing/status/status.h"

namespace rc::test {

// The two-router set's description.
inline std::string TwoRouterText() {
  std::ifstream in(std::filesystem::path(CORVANE_SOURCE_ROOT) / "examples/two-router/facility.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a command printed to the shell, all of it.
inline std::string ShellText(const std::string& line) {
  std::FILE* file = std::tmpfile();
  rtos::Shell::instance().execute(line, file);
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

// What `print` wrote with shellPrintf, run as a shell command (without the shell's value line).
inline std::string Printed(const std::function<void()>& print) {
  rtos::Shell::instance().addCommand("routingTestPrint", "", [&print](rtos::ShellCall&) {
    print();
    return 0;
  });
  std::string text = ShellText("routingTestPrint");
  rtos::Shell::instance().remove("routingTestPrint");
  const std::size_t value = text.rfind("value = ");
  return value == std::string::npos ? text : text.substr(0, value);
}

// Where a pool list is: the labels of every place that holds it ("str", "sta", "stb", "ntf",
// "pnd"), blank-separated; empty when none holds it.
inline std::string PlacesOf(const RCDataList* list) {
  SwitchListQueue* places[] = {RouterControlBase::GetSwitchListStore(), RouterControlBase::GetStatusQueue(),
                               RouterControlBase::GetStandbyQueue(), RouterControlBase::GetNotifyQueue(),
                               RouterControlBase::GetPendingQueue()};
  const char* labels[] = {"str", "sta", "stb", "ntf", "pnd"};
  std::string found;
  for (int p = 0; p < 5; ++p) {
    for (std::uint32_t slot = 0; slot < SwitchListQueue::kSlots; ++slot) {
      if (places[p]->GetList(slot) == list)
        found += (found.empty() ? "" : " ") + std::string(labels[p]);
    }
  }
  return found;
}

// After draining: 300 of 300 lists available, every one of them in the pool and nowhere else.
inline void ExpectAllListsHome() {
  SwitchListStore* store = RouterControlBase::GetSwitchListStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Available(), 300);
  int away = 0;
  for (std::uint32_t i = 0; i < SwitchListQueue::kSlots; ++i) {
    const std::string places = PlacesOf(store->GetOriginalList(i));
    if (places != "str") {
      if (++away <= 5)
        ADD_FAILURE() << "list " << i << " is in \"" << places << "\", not only in the pool";
    }
  }
  EXPECT_EQ(away, 0);
}

// A storyboard that files what it is given and answers `answer` (0, or a refusal such as
// Schedule::ACTOR_REJECTED, in which case it keeps nothing). DeleteFiled destroys the actors
// that never ran: their lists go home.
struct FiledActors {
  static inline std::vector<Actor*> filed;
  static inline std::uint32_t answer = 0;
  static std::uint32_t File(Actor* actor) {
    if (answer == 0)
      filed.push_back(actor);
    return answer;
  }
  static void DeleteFiled() {
    for (Actor* actor : filed) delete actor;
    filed.clear();
    answer = 0;
  }
};

class RoutingTest : public BoardFixture {
 protected:
  void SetUp() override {
    StartBoard(0x01);
    switchListCommandsAdd();
  }
  void TearDown() override {
    StatusFactory::Forget();
    setRoutingAssertHook(nullptr);
    BoardFixture::TearDown();
  }
  // Restores the set `text` describes as the board's configuration.
  void RestoreSet(const std::string& text) {
    WriteConfig(Build(text));
    ASSERT_EQ(Config().Restore(configName(), true), BoardConfig::RESTORED);
  }
  // The two-router set restored and the status store made and initialised.
  void StartTwoRouter() {
    RestoreSet(TwoRouterText());
    ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
  }
  std::vector<int> EventNumbers() const {
    std::vector<int> numbers;
    for (const LogEvent& e : sink_.events) numbers.push_back(e.Word().Number());
    return numbers;
  }
};

}  // namespace rc::test
