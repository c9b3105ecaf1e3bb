// The control-center control on a hidden form, through the real control-center server (and a
// test server without ICommandDeck2 in its place): start-up, the error rule, the set list,
// the set-change handshake as one host sees it, and destruction with a registration open.
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"

#include "suite/clients/CommandDeckCtl/SetChangeWatch.h"

#include "platform/com/common/ClassTable.h"
#include "platform/sys/FolderArchive.h"
#include "suite/lib/ids/IdTable.h"
#include "tests/suite/ControlFixture.h"

namespace suite::testing {
namespace {

using clientkit::kInvalidPropertyValue;
using clientkit::kReadOnlyProperty;
using clientkit::MemberKind;
using clientkit::Variant;
using commanddeckctl::CommandDeckCtl;

constexpr const char* kDeckServer = "suite/servers/CommandDeckServer/commanddeckserver";
constexpr const char* kInProgress =
    "Set selection or restoration is already in progress.  Wait for it to complete before you start another one.";

class CommandDeckControl : public ControlFixture {
 protected:
  CommandDeckCtl& control(const std::string& name = "CommandDeck") {
    auto& c = host().place<CommandDeckCtl>(name);
    // Every event as a line, in the order the host sees them.
    c.raised.connect([this, &c](std::int32_t id, const std::vector<Variant>& args) {
      std::string line = c.dispatch().event(id)->name;
      for (const auto& a : args) line += " [" + a.print() + "]";
      events_.push_back(line);
    });
    return c;
  }
  bool waitForEvents(std::size_t n) {
    return runUntil([&] { return events_.size() >= n; });
  }
  std::vector<std::string> events_;
};

TEST_F(CommandDeckControl, StartsOnFirstUseAndTriesAgainAfterAFailedCreation) {
  ASSERT_EQ(runProgram(kDeckServer, {"-UnregServer"}), 0);
  auto& deck = control();
  auto [code, text] = Raised([&] { deck.ActiveSetExists(); });
  EXPECT_EQ(code, platform::com::REGDB_E_CLASSNOTREG);
  EXPECT_EQ(text, "Error creating a CommandDeckServer component");
  EXPECT_EQ(Raised([&] { deck.InitializeCtrl(); }).first, platform::com::REGDB_E_CLASSNOTREG);

  // Assigning a property is refused before anything starts.
  auto table = deck.dispatch();
  std::vector<Variant> value{Variant::text("OTHER")};
  EXPECT_EQ(Raised([&] { table.invoke("ActiveSetName", MemberKind::Put, value); }).first, kReadOnlyProperty);
  EXPECT_EQ(Raised([&] { table.invoke("3", MemberKind::Put, value); }).first, kReadOnlyProperty);

  ASSERT_EQ(runProgram(kDeckServer, {"-RegServer"}), 0);
  EXPECT_FALSE(deck.ActiveSetExists());
  EXPECT_EQ(deck.InitializeCtrl(), 0);
  // No active set: the server's own text, not the member's.
  auto [nameCode, nameText] = Raised([&] { deck.ActiveSetName(); });
  EXPECT_EQ(nameCode, kInvalidPropertyValue);
  EXPECT_NE(nameText, "Could not get the name of the active set.");
  EXPECT_NE(nameText.find("Condition ("), std::string::npos) << nameText;
}

TEST_F(CommandDeckControl, ListsTheCompiledSetsInTheServersOrder) {
  auto& deck = control();
  EXPECT_EQ(deck.GetConfigFiles(), std::vector<std::string>{""});
  compile("SAMPLE");
  std::filesystem::copy_file(root_ / "Comp" / "SAMPLE.cfg", root_ / "Comp" / "SECOND.cfg");
  std::filesystem::copy_file(root_ / "Comp" / "SAMPLE.cfg", root_ / "Comp" / "THIRD.cfg");
  std::filesystem::create_directory(root_ / "Comp" / "FOLDER.cfg");
  std::vector<std::string> expected;
  for (const auto& e : std::filesystem::directory_iterator(root_ / "Comp"))
    if (e.is_regular_file() && e.path().extension() == ".cfg")
      expected.push_back(e.path().stem().string());
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_EQ(deck.GetConfigFiles(), expected);
  auto listed = deck.dispatch().invoke("GetConfigFiles", MemberKind::Method, {});
  EXPECT_EQ(listed.toTexts(), expected);
}

TEST_F(CommandDeckControl, OneHostAsRequesterAndClientSeesTheWholeHandshake) {
  compile("SAMPLE");
  auto& deck = control();
  deck.SetClientTimeout(600);
  auto cookie = deck.StartNotify("control test");
  std::pair<std::int32_t, std::string> second;
  // The host answers outside the event call, as every client program does; a second
  // selection meanwhile is refused with the server's text.
  deck.on.ConfigChangeStarted.connect([&] {
    clientkit::ControlHost::defer([&] {
      second = Raised([&] { deck.SelectSet("SAMPLE"); });
      deck.ReadyForConfigChange(cookie);
    });
  });
  deck.SelectSet("SAMPLE");
  ASSERT_TRUE(waitForEvents(4)) << serverLog(ids::kControlCenterConsole.capitals());
  EXPECT_EQ(events_, (std::vector<std::string>{"ConfigChangeStarted", "AllClientsReady", "SelectSetComplete [True] []",
                                               "ConfigChangeCompleted"}));
  EXPECT_EQ(second, std::make_pair(kInvalidPropertyValue, std::string(kInProgress)));
  EXPECT_EQ(deck.ActiveSetName(), "SAMPLE");
  EXPECT_TRUE(deck.ActiveSetExists());

  // A selection that fails in the server's worker: the reason kept for this control.
  events_.clear();
  deck.StopNotify(cookie);
  deck.SelectSet("NOSUCH");
  ASSERT_TRUE(waitForEvents(1));
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].rfind("SelectSetComplete [False] [", 0), 0u) << events_[0];
  EXPECT_NE(events_[0].find("NOSUCH"), std::string::npos) << events_[0];

  // Board commands the server refuses: nothing is sent, the server's texts reach the host.
  const std::int16_t boards[] = {2};
  struct Case {
    std::int16_t count;
    const char* part;
  };
  for (auto c : {Case{0, "(numboards > 0)"}, Case{1, "Invalid board number"}, Case{3, "boardnums"}}) {
    auto [code, text] = Raised([&] { deck.SendCommand(1, c.count, boards); });
    EXPECT_EQ(code, kInvalidPropertyValue);
    EXPECT_NE(text.find(c.part), std::string::npos) << text;
  }
  // A set name that is no plain name: refused, no change starts.
  for (const char* name : {"../SAMPLE", "A/B", "TOOLONGNAME"}) {
    EXPECT_EQ(Raised([&] { deck.SelectSet(name); }).first, kInvalidPropertyValue) << name;
    EXPECT_FALSE(deck.IsSetChanging());
  }
}

TEST_F(CommandDeckControl, TheSetChangeWatchAcknowledgesAndStaysOrEnds) {
  compile("SAMPLE");
  auto& requester = control("Requester");
  requester.SetClientTimeout(600);
  // No active set yet: a watch that needs one registers nothing.
  std::vector<std::string> steps;
  auto options = [&](const std::string& who, commanddeckctl::SetChangeWatch::OnChange onChange) {
    commanddeckctl::SetChangeWatch::Options o;
    o.description = who;
    o.onChange = onChange;
    o.releasing = [&steps, who] { steps.push_back(who + " releases"); };
    o.ending = [&steps, who] { steps.push_back(who + " ends"); };
    o.completed = [&steps, who] { steps.push_back(who + " reloads"); };
    o.failed = [&steps, who](const clientkit::AutomationError& e) { steps.push_back(who + " " + e.what()); };
    return o;
  };
  using OnChange = commanddeckctl::SetChangeWatch::OnChange;
  commanddeckctl::SetChangeWatch early(control("Early"), options("early", OnChange::Acknowledge));
  EXPECT_FALSE(early.start());
  requester.SelectSet("SAMPLE");
  ASSERT_TRUE(waitForEvents(1));

  commanddeckctl::SetChangeWatch staying(control("Staying"), options("staying", OnChange::Acknowledge));
  commanddeckctl::SetChangeWatch leaving(control("Leaving"), options("leaving", OnChange::End));
  ASSERT_TRUE(staying.start());
  ASSERT_TRUE(leaving.start());
  events_.clear();
  requester.SelectSet("SAMPLE");
  const std::string completed = "SelectSetComplete [True] []";
  ASSERT_TRUE(runUntil(
      [&] { return steps.size() >= 4 && std::find(events_.begin(), events_.end(), completed) != events_.end(); }));
  // Each client reacts after its event call; the server calls them in an order of its own.
  auto at = [&](const std::string& step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_LT(at("staying releases"), at("staying reloads"));
  EXPECT_LT(at("leaving releases"), at("leaving ends"));
  EXPECT_EQ(steps.back(), "staying reloads");
  EXPECT_TRUE(staying.registered());
  EXPECT_FALSE(leaving.registered());
  EXPECT_NE(std::find(events_.begin(), events_.end(), "AllClientsReady"), events_.end());
}

TEST_F(CommandDeckControl, DestructionReturnsAtOnceAndTheServerDropsTheRegistration) {
  auto& deck = control();
  deck.StartNotify("left open");
  ASSERT_TRUE(eventually([&] { return processes().find("subscriptions 1") != std::string::npos; })) << processes();
  ASSERT_TRUE(host().remove("CommandDeck"));
  EXPECT_TRUE(eventually([&] { return processes().find("subscriptions 0") != std::string::npos; })) << processes();
}

// The test server in place of the control-center server.
class TestServerControl : public CommandDeckControl {
 protected:
  void SetUp() override {
    CommandDeckControl::SetUp();
    ASSERT_EQ(runProgram("tests/suite/commanddeck-test-server", {"-RegServer"}), 0) << readFile(root_ / "program.log");
  }
};

TEST_F(TestServerControl, TheErrorRuleAndAServerWithoutBootpMessages) {
  auto& deck = control();
  EXPECT_EQ(deck.StartBootpNotify(), -1);
  EXPECT_EQ(Raised([&] { deck.StopBootpNotify(7); }).first, 0);

  auto [code, text] = Raised([&] { deck.SelectSet("LONGTEXT"); });
  EXPECT_EQ(code, kInvalidPropertyValue);
  ASSERT_EQ(text.size(), 511u);
  EXPECT_EQ(text.rfind("text 0 text 1 ", 0), 0u);
  EXPECT_EQ(Raised([&] { deck.SelectSet("NOTEXT"); }),
            std::make_pair(kInvalidPropertyValue, std::string("Failed to select a set.")));

  deck.SelectSet("NOREASON");
  ASSERT_TRUE(waitForEvents(1));
  EXPECT_EQ(events_, std::vector<std::string>{"SelectSetComplete [False] [Could not get error.]"});
  // A selection with a reboot needs the second interface: its refusal is raised, nothing starts.
  EXPECT_EQ(Raised([&] { deck.SelectAndReboot("SAMPLE", 32); }).first, kInvalidPropertyValue);
}

}  // namespace
}  // namespace suite::testing
