#include "platform/com/server/Server.h"

#include <pwd.h>
#include <sys/stat.h>

#include "tests/com/ComFixture.h"

namespace platform::com::testing {
namespace {

class ComToolTest : public ComFixture {
 protected:
  // Runs comtool; its exit code, and its output and errors together in `output`.
  int comtool(const std::vector<std::string>& args, std::string& output) {
    auto file = root() / "comtool.out";
    std::filesystem::remove(file);
    auto p = platform::sys::Process::start(binary("platform/com/tool/comtool"), args, {.outputFile = file});
    auto e = p.wait();
    output = readFile(file);
    return e.signalled ? -1 : e.code;
  }
};

TEST_F(ComToolTest, ListsCallsAndSubscribes) {
  std::string out;
  ASSERT_EQ(comtool({"list"}, out), 0);
  EXPECT_EQ(out, std::string(test::kTestClsid) + "  Corvane.Test.Server  " +
                     std::filesystem::canonical(testServer()).string() + "  local\n");
  ASSERT_EQ(comtool({"call", "Corvane.Test.Server", "echo", "hello"}, out), 0);
  EXPECT_EQ(out, "hello\n");
  ASSERT_EQ(comtool({"call", "Corvane.Test.Server", "fail", "bad thing"}, out), 1);
  EXPECT_EQ(out, "comtool: 0x80004005 \"bad thing\"\n");
  ASSERT_EQ(comtool({"subscribe", "Corvane.Test.Server", "--fire", "3"}, out), 0);
  EXPECT_EQ(out, "notify (n = 1)\nnotify (n = 2)\nnotify (n = 3)\n");
}

TEST_F(ComToolTest, RefusesBadArgumentsWithUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"call", "Corvane.Test.Server", "echo"}, 2},
      {{"call", "Corvane.Test.Server", "sleep", "-5"}, 2},
      {{"call", "Corvane.Test.Server", "sleep", "12x"}, 2},
      {{"call", "Corvane.Test.Server", "echo", "a", "b"}, 2},
      {{"subscribe", "Corvane.Test.Server", "--fire", "many"}, 2},
      {{"subscribe", "Corvane.Test.Server", "--fire", "-1"}, 2},
      {{"call", "Corvane.Test.Server", "fire", "-1"}, 2},
      {{"call", "Corvane.Test.Server", "fire", "4294967296"}, 2},
      {{"call", "Corvane.Test.Server", "sleep", " 5"}, 2},
      {{"call", "No.Such.Class", "echo", "x"}, 1},
      {{"stop", "No.Such.Class"}, 1},
      {{"register", "/nonexistent/program"}, 1},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(comtool(c.args, out), c.code) << (c.args.empty() ? "" : c.args.front()) << ": " << out;
    EXPECT_FALSE(out.empty());
  }
}

TEST_F(ComToolTest, ShowsAndStopsARunningServer) {
  auto server = platform::sys::Process::start(testServer(), {});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(run::socketPath(appId())); }));
  auto client = CreateInstance<ITest>(test::kTestProgId);
  std::string out;
  ASSERT_EQ(comtool({"ps"}, out), 0);
  EXPECT_EQ(out, appId() + " pid " + std::to_string(server.pid()) +
                     " started by hand, clients 1, components 1, subscriptions 0\n");
  ASSERT_EQ(comtool({"stop", "Corvane.Test.Server"}, out), 0);
  client.Release();
  auto exit = server.wait(kHangGuard);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 0);
  ASSERT_EQ(comtool({"ps"}, out), 0);
  EXPECT_EQ(out, "");
}

TEST_F(ComToolTest, AServerInALongCallAnswersAStop) {
  // The server fires as fast as its loop turns; a subscriber slowed by a loaded machine
  // must not reach the limit of unanswered notifications and be dropped before the stop.
  setting("Outstanding Calls", UINT32_MAX);
  auto server = platform::sys::Process::start(testServer(), {});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(run::socketPath(appId())); }));
  // The largest count there is: the server must neither wrap nor stop hearing its signals.
  const auto file = root() / "fire.out";
  auto fire =
      platform::sys::Process::start(binary("platform/com/tool/comtool"),
                                    {"subscribe", "Corvane.Test.Server", "--fire", "4294967295"}, {.outputFile = file});
  ASSERT_TRUE(eventually([&] { return readFile(file).find("notify (n = 3)\n") != std::string::npos; }));
  std::string out;
  ASSERT_EQ(comtool({"stop", "Corvane.Test.Server"}, out), 0) << out;
  auto fired = fire.wait(kHangGuard);
  ASSERT_TRUE(fired.has_value());
  EXPECT_EQ(fired->code, 1);
  EXPECT_NE(readFile(file).find(" of 4294967295: the server was asked to close\""), std::string::npos)
      << readFile(file).substr(readFile(file).size() > 300 ? readFile(file).size() - 300 : 0);
  auto exit = server.wait(kHangGuard);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 0);
}

TEST_F(ComToolTest, AUserTheServerRefusesIsToldSo) {
  if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "running comtool as the user nobody needs root and setpriv";
  passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  auto server = platform::sys::Process::start(testServer(), {});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(run::socketPath(appId())); }));
  // Open the way that the modes close, so that the server's own check of its peer refuses.
  ::chmod(run::directory().c_str(), 0711);
  ::chmod(run::socketPath(appId()).c_str(), 0666);
  for (const auto& e : std::filesystem::recursive_directory_iterator(root() / "Config"))
    std::filesystem::permissions(e.path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
  std::filesystem::permissions(root() / "Config", std::filesystem::perms::all, std::filesystem::perm_options::add);
  const auto file = root() / "refused.out";
  auto refused = platform::sys::Process::start(
      "/usr/bin/setpriv",
      {"--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
       binary("platform/com/tool/comtool").string(), "call", "Corvane.Test.Server", "echo", "x"},
      {.outputFile = file});
  EXPECT_EQ(refused.wait().code, 1);
  EXPECT_EQ(readFile(file), "comtool: 0x80070005 \"the server of Corvane.Test.Server refused this user\"\n");
  server.signal(SIGTERM);
  EXPECT_EQ(server.wait().code, 0);
}

// comtool over schema files read at run time: the layer's and the test server's, copied to
// the installation's Schema folder as an installation would hold them.
class SchemaComTool : public ComToolTest {
 protected:
  void SetUp() override {
    ComToolTest::SetUp();
    const std::filesystem::path source = std::getenv("CORVANE_SOURCE_DIR");
    for (const char* file : {"platform/com/schema/com.capnp", "platform/com/test/test.capnp"}) {
      std::filesystem::create_directories((schemas() / file).parent_path());
      std::filesystem::copy_file(source / file, schemas() / file);
    }
  }
  std::filesystem::path schemas() const { return root() / "Schema"; }
  std::unique_ptr<Child> start(std::vector<std::string> args) {
    return std::make_unique<Child>(binary("platform/com/tool/comtool"), std::move(args), false, true);
  }
};

TEST_F(SchemaComTool, CallsByTheSchemaAndPrintsResultsWithTheirNames) {
  std::string out;
  ASSERT_EQ(comtool({"call", "Corvane.Test.Server", "ITest.echo", "hello"}, out), 0) << out;
  EXPECT_EQ(out, "status = 0\ntext = \"hello\"\n");
  // Options stand anywhere after the command.
  ASSERT_EQ(comtool({"call", "Corvane.Test.Server", "ITest.echo", "--schema-path", schemas().string(), "two words"}, out),
            0);
  EXPECT_EQ(out, "status = 0\ntext = \"two words\"\n");
  ASSERT_EQ(comtool({"call", "--schema-path", schemas().string(), "Corvane.Test.Server", "ITest.fail", "bad thing"}, out),
            1);
  EXPECT_EQ(out, "comtool: 0x80004005 \"bad thing\"\n");
}

TEST_F(SchemaComTool, RefusesWhatTheSchemaLacksBeforeAnyCall) {
  std::filesystem::create_directories(root() / "bad");
  std::ofstream(root() / "bad" / "broken.capnp") << "@0xa1b2c3d4e5f60718;\ninterface X { f @0 (a :Nope) -> (); }\n";
  std::filesystem::create_directories(root() / "empty");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"call", "Corvane.Test.Server", "ITest.nothing"}, "has no method nothing"},
      {{"call", "Corvane.Test.Server", "INothing.echo", "x"}, "no interface INothing"},
      // A name of an imported file, looked up only now, is no interface either.
      {{"call", "Corvane.Test.Server", "Com.echo", "x"}, "no interface Com"},
      {{"call", "Corvane.Test.Server", "ITest.echo"}, "missing argument text"},
      {{"call", "Corvane.Test.Server", "ITest.echo", "1", "2"}, "too many arguments"},
      {{"call", "Corvane.Test.Server", "ITest.sleep", "soon"}, "does not fit milliseconds"},
      {{"call", "Corvane.Test.Server", "ITest.sleep", "-1"}, "does not fit milliseconds"},
      {{"call", "Corvane.Test.Server", "ITest.fire", "4294967296"},
       "does not fit count: a whole number from 0 to 4294967295"},
      {{"call", "Corvane.Test.Server", "ITest.advise"}, "give --sink"},
      {{"call", "Corvane.Test.Server", "ITest.advise", "--sink", "ITest"}, "takes ITestEvents, not ITest"},
      {{"call", "Corvane.Test.Server", "ITest.echo", "x", "--sink", "ITestEvents"}, "takes no notify interface"},
      {{"call", "Corvane.Test.Server", "ITest.echo", "x", "--frobnicate"}, "unknown option --frobnicate"},
      {{"subscribe", "Corvane.Test.Server", "ITest.advise", "--count", "many"}, "--count takes a count"},
      {{"call", "--schema-path", (root() / "bad").string(), "Corvane.Test.Server", "ITest.echo", "x"}, "do not parse"},
      {{"call", "--schema-path", (root() / "empty").string(), "Corvane.Test.Server", "ITest.echo", "x"},
       "no schema files"},
  };
  for (const auto& c : cases) {
    std::string out;
    int code = comtool(c.args, out);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // None of them reached the server: it was never started.
  EXPECT_FALSE(std::filesystem::exists(run::socketPath(appId())));
  EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(SchemaComTool, SubscribesWithASinkUntilTheCountCame) {
  auto subscriber = start({"subscribe", "Corvane.Test.Server", "ITest.advise", "--sink", "ITestEvents", "--count", "3"});
  EXPECT_EQ(subscriber->readLine(), "status = 0");
  auto cookie = subscriber->readLine();
  ASSERT_TRUE(cookie && cookie->starts_with("cookie = ")) << cookie.value_or("(nothing)");
  std::string out;
  ASSERT_EQ(comtool({"call", "Corvane.Test.Server", "ITest.fire", "3"}, out), 0) << out;
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(subscriber->readLine(), "notify (n = " + std::to_string(n) + ")");
  EXPECT_EQ(WEXITSTATUS(subscriber->wait()), 0);
}

TEST_F(SchemaComTool, KeepHoldsTheComponentAndASessionRunsCallsOnOne) {
  auto kept = start({"call", "--keep", "Corvane.Test.Server", "ITest.echo", "held"});
  EXPECT_EQ(kept->readLine(), "status = 0");
  EXPECT_EQ(kept->readLine(), "text = \"held\"");
  std::string out;
  ASSERT_EQ(comtool({"ps"}, out), 0);
  EXPECT_NE(out.find("components 1"), std::string::npos) << out;
  kept->kill(SIGINT);
  EXPECT_EQ(WEXITSTATUS(kept->wait()), 0);

  auto session = start({"session", "Corvane.Test.Server"});
  const std::string lines = "ITest.echo one\n# a comment\nITest.echo \"two words\"\nITest.nothing\nITest.processId\n";
  ASSERT_TRUE(session->write(lines.data(), lines.size()));
  session->closeInput();
  EXPECT_EQ(session->readLine(), "status = 0");
  EXPECT_EQ(session->readLine(), "text = \"one\"");
  EXPECT_EQ(session->readLine(), "status = 0");
  EXPECT_EQ(session->readLine(), "text = \"two words\"");
  EXPECT_EQ(session->readLine(), "status = 0");
  auto pid = session->readLine();
  EXPECT_TRUE(pid && pid->starts_with("pid = ")) << pid.value_or("(nothing)");
  // The method the schema lacks failed alone; the session ends with 1.
  EXPECT_EQ(WEXITSTATUS(session->wait()), 1);
}

}  // namespace
}  // namespace platform::com::testing
