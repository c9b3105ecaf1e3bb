// The password component through the real configuration server, on the active set that the
// control-center server selected.
#include "suite/clients/PassGuard/PassGuardObject.h"

#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/ids/IdTable.h"
#include "tests/suite/ControlFixture.h"

namespace suite::testing {
namespace {

using clientkit::kInvalidPropertyValue;
using clientkit::kReadOnlyProperty;
using clientkit::MemberKind;
using clientkit::Variant;
using passguard::PassGuardObject;

constexpr const char* kSetupServer = "suite/servers/SetupServer/setupserver";
constexpr const char* kSetupAppId = ids::kConfigurationConsole.capitals();
constexpr const char* kReadOnly = "This property is read-only.";
constexpr const char* kNoTable = "An error occurred while creating a Password Table object.";

class PasswordObject : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    compile("SAMPLE");
    deck_ = &host().place<commanddeckctl::CommandDeckCtl>("CommandDeck");
    select("SAMPLE");
  }
  // Makes the compiled set `name` the active set through the control-center server.
  void select(const std::string& name) {
    std::optional<bool> selected;
    const int id = deck_->on.SelectSetComplete.connect([&](bool ok, const std::string&) { selected = ok; });
    deck_->SelectSet(name);
    const bool completed = runUntil([&] { return selected.has_value(); });
    deck_->on.SelectSetComplete.disconnect(id);
    ASSERT_TRUE(completed);
    ASSERT_TRUE(*selected) << name;
  }
  commanddeckctl::CommandDeckCtl* deck_ = nullptr;
};

TEST_F(PasswordObject, ReadsTheActiveSetsTableAndRefusesEveryPut) {
  // With the configuration server's class gone: puts are refused without it, gets cannot create it.
  ASSERT_EQ(runProgram(kSetupServer, {"-UnregServer"}), 0);
  auto& guard = host().place<PassGuardObject>("PassGuard");
  auto table = guard.dispatch();
  struct Put {
    const char* member;
    std::vector<Variant> args;
  };
  const Put puts[] = {{"Level", {Variant::long_(0), Variant::integer(1)}},
                      {"Password", {Variant::integer(0), Variant::text("X")}},
                      {"NumPasswords", {Variant::integer(3)}}};
  for (const auto& p : puts)
    EXPECT_EQ(Raised([&] { table.invoke(p.member, MemberKind::Put, p.args); }),
              std::make_pair(kReadOnlyProperty, std::string(kReadOnly)))
        << p.member;
  EXPECT_EQ(Raised([&] { guard.NumPasswords(); }), std::make_pair(kInvalidPropertyValue, std::string(kNoTable)));
  EXPECT_EQ(Raised([&] { guard.Password(0); }).second, kNoTable);

  ASSERT_EQ(runProgram(kSetupServer, {"-RegServer"}), 0);
  auto count = guard.NumPasswords();
  ASSERT_EQ(count, 2);
  EXPECT_EQ(guard.Level(0), 99);
  EXPECT_EQ(guard.Password(0), "SECRET");
  EXPECT_EQ(Raised([&] { guard.Level(count - 1); }).first, 0);
  EXPECT_EQ(Raised([&] { guard.Password(count - 1); }).first, 0);
  for (std::int16_t i = 0; i < count; ++i) EXPECT_LE(guard.Password(i).size(), 6u);
  // Index = NumPasswords: the component's own text, under each get's code.
  auto [levelCode, levelText] = Raised([&] { guard.Level(count); });
  EXPECT_EQ(levelCode, kInvalidPropertyValue);
  EXPECT_NE(levelText.find("Condition (index < "), std::string::npos) << levelText;
  auto [passCode, passText] = Raised([&] { guard.Password(count); });
  EXPECT_EQ(passCode, kInvalidPropertyValue);
  EXPECT_NE(passText.find("Condition (index < "), std::string::npos) << passText;
  EXPECT_NE(Raised([&] { guard.Level(-1); }).first, 0);

  // Releasing the object releases its component: the configuration server, which holds the
  // active set while any component lives, ends once it is idle.
  EXPECT_EQ(serverLog(kSetupAppId).find("ended: idle"), std::string::npos);
  host().remove("PassGuard");
  EXPECT_TRUE(eventually([&] { return serverLog(kSetupAppId).find("ended: idle") != std::string::npos; }))
      << serverLog(kSetupAppId);
}

TEST_F(PasswordObject, TheTraceNeverHoldsAPassword) {
  platform::registry::SettingsStore store;
  const std::string key = orin::common::LogFilter::kLoggingKey;
  for (const char* name : {"EnableLogging", "EnableStepInStepOut", "IncludeRoutineArguments", "AutoCreateLogFile"})
    store.setText(platform::registry::Hive::LocalMachine, key, name, "1");
  store.setText(platform::registry::Hive::LocalMachine, key, "LogFiles", root_.string());
  auto& guard = host().place<PassGuardObject>("PassGuard");
  ASSERT_TRUE(guard.trace().m_bIncludeRoutineArguments);
  EXPECT_EQ(guard.Password(0), "SECRET");
  // A failed call is logged with the calls it stands in.
  EXPECT_EQ(Raised([&] { guard.Password(99); }).first, kInvalidPropertyValue);
  auto file = root_ / "trace.nci";
  guard.trace().SaveAs(file);
  // The step into the property, with its index, and nowhere the password.
  auto saved = readFile(file);
  EXPECT_NE(saved.find("Property Get Password"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("SECRET"), std::string::npos);
}

// Every password and level, by index, as the set's source holds them: the sample facility's
// description (compiled by cfgbuild) and STUDIO's password table (its installation's common
// set, compiled by orin-compile). Compared without printing a password.
TEST_F(PasswordObject, AnswersEveryPasswordAndLevelOfTheSetAsItsSourceHoldsThem) {
  struct Entry {
    const char* password;
    int level;
  };
  struct Case {
    const char* set;
    std::vector<Entry> held;
  };
  const Case cases[] = {
      {"SAMPLE", {{"SECRET", 99}, {"OPER1", 10}}},
      {"STUDIO", {{"204816", 1}, {"573092", 8}, {"861437", 99}}},
  };
  std::filesystem::copy(sourceFile("examples/sets/STUDIO"), root_ / "Config" / "STUDIO",
                        std::filesystem::copy_options::recursive);
  ASSERT_EQ(runProgram("Orin/SetCompiler/orin-compile", {"STUDIO", "--root", root_.string()}), 0)
      << readFile(root_ / "program.log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    select(c.set);
    if (HasFatalFailure())
      return;
    auto& guard = host().place<PassGuardObject>("PassGuard");
    ASSERT_EQ(guard.NumPasswords(), static_cast<std::int16_t>(c.held.size()));
    for (std::size_t i = 0; i < c.held.size(); ++i) {
      const auto index = static_cast<std::int16_t>(i);
      EXPECT_EQ(guard.Level(index), c.held[i].level) << "entry " << i;
      EXPECT_TRUE(guard.Password(index) == c.held[i].password) << "entry " << i << "'s password differs";
    }
    host().remove("PassGuard");
  }
}

}  // namespace
}  // namespace suite::testing
