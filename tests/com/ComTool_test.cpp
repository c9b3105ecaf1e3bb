#include "platform/com/Server.h"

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
  auto exit = server.wait(20s);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 0);
  ASSERT_EQ(comtool({"ps"}, out), 0);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace platform::com::testing
