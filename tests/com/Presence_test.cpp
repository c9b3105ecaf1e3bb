#include "platform/com/activation/Presence.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <thread>

#include "tests/com/ComFixture.h"

namespace platform::com::testing {
namespace {

class Presence : public ComFixture {
 protected:
  static std::filesystem::path program() { return binary("platform/com/test/compresence"); }
  std::unique_ptr<Child> start(std::vector<std::string> args, const char* first = "ready") {
    auto child = std::make_unique<Child>(program(), std::move(args), false, true);
    EXPECT_EQ(child->readLine(), first);
    return child;
  }
  std::filesystem::path folder() const { return root() / "run" / "programs"; }
};

TEST_F(Presence, ProgramsAreListedInStartOrderFoundByTitleAndRaisedOrClosed) {
  auto alpha = start({"alpha", "Alpha Editor", "Alpha Log"});
  auto beta = start({"beta", "Beta Console"});
  auto running = ProgramWindows::Running();
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[0].pid, alpha->pid());
  EXPECT_EQ(running[0].programName, "alpha");
  EXPECT_EQ(running[0].windows,
            (std::vector<PublishedWindow>{{"Alpha Editor", PublishedState::Minimized},
                                          {"Alpha Log", PublishedState::Minimized}}));
  EXPECT_EQ(running[1].pid, beta->pid());

  auto byTitle = ProgramWindows::FindByTitle("beta CONSOLE");
  ASSERT_TRUE(byTitle.has_value());
  EXPECT_EQ(byTitle->pid, beta->pid());
  EXPECT_EQ(byTitle->window.caption, "Beta Console");
  EXPECT_FALSE(ProgramWindows::FindByTitle("Beta").has_value());
  auto byPrefix = ProgramWindows::FindByTitlePrefix("Alpha L");
  ASSERT_TRUE(byPrefix.has_value());
  EXPECT_EQ(byPrefix->window.caption, "Alpha Log");
  EXPECT_FALSE(ProgramWindows::FindByTitlePrefix("alpha").has_value());

  EXPECT_TRUE(ProgramWindows::BringToFront(*byPrefix));
  EXPECT_EQ(alpha->readLine(), "raise Alpha Log");
  EXPECT_TRUE(ProgramWindows::PostClose(*byTitle));
  EXPECT_EQ(beta->readLine(), "close Beta Console");
  EXPECT_EQ(beta->wait(), 0);
  // A window the program no longer has is not asked for.
  EXPECT_FALSE(ProgramWindows::PostClose({alpha->pid(), "alpha", {"Nothing Here", PublishedState::Normal}}));
}

TEST_F(Presence, ASecondStartFindsThePreviousInstanceAndTwoStartsAtOnceRunOne) {
  auto first = start({"--previous", "cvedit", "Editor One"}, "first");
  EXPECT_EQ(first->readLine(), "ready");
  {
    Child second(program(), {"--previous", "cvedit", "Editor Two"}, false, true);
    EXPECT_EQ(second.readLine(), "previous " + std::to_string(first->pid()) + " Editor One");
    EXPECT_EQ(WEXITSTATUS(second.wait()), 3);
  }
  EXPECT_EQ(first->readLine(), "raise Editor One");
  auto seen = ProgramWindows::PreviousInstance("cvedit");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->pid, first->pid());
  EXPECT_THROW(ProgramWindows::PreviousInstance("../x"), ComError);

  std::vector<std::unique_ptr<Child>> racing;
  for (int i = 0; i < 4; ++i)
    racing.push_back(std::make_unique<Child>(program(), std::vector<std::string>{"--previous", "cvraced", "Raced"},
                                             false, true));
  int firsts = 0;
  for (auto& c : racing) {
    auto line = c->readLine();
    ASSERT_TRUE(line.has_value());
    if (*line == "first")
      ++firsts;
    else
      EXPECT_TRUE(line->starts_with("previous ")) << *line;
  }
  EXPECT_EQ(firsts, 1);
}

TEST_F(Presence, StaleSilentAndForeignSocketsAreSkipped) {
  auto gone = start({"gone", "Gone Window"});
  auto live = start({"live", "Live Window"});
  auto stale = folder() / (std::to_string(gone->pid()) + ".sock");
  gone->kill(SIGKILL);
  gone->wait();
  // A socket that takes the connection and never answers, and one that answers garbage.
  int silent = run::listenUnix(folder() / "999998.sock", 0600);
  int garbage = run::listenUnix(folder() / "999996.sock", 0600);
  std::thread answering([garbage] {
    int c = ::accept(garbage, nullptr, nullptr);
    if (c < 0)
      return;
    char junk[64];
    std::memset(junk, 0xff, sizeof junk);
    [[maybe_unused]] auto n = ::write(c, junk, sizeof junk);
    while (::read(c, junk, sizeof junk) > 0) {
    }
    ::close(c);
  });
  auto running = ProgramWindows::Running();
  answering.join();
  ::close(garbage);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].pid, live->pid());
  EXPECT_FALSE(std::filesystem::exists(stale));
  ::close(silent);
  // A program that is starting: its socket is bound, not yet listening. Refused as a stale
  // one is, but its program runs, so its socket stays for when it listens.
  const auto starting = folder() / (std::to_string(::getpid()) + ".sock");
  int bound = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, starting.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
  running = ProgramWindows::Running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(starting));
  ::close(bound);
  std::filesystem::remove(starting);
  std::filesystem::remove(folder() / "999998.sock");

  if (::geteuid() != 0)
    GTEST_SKIP() << "a socket of another user needs root";
  passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  auto foreign = folder() / "999997.sock";
  int fd = run::listenUnix(foreign, 0600);
  ASSERT_EQ(::chown(foreign.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  running = ProgramWindows::Running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].pid, live->pid());
  // Refused, not taken for a stale one.
  EXPECT_TRUE(std::filesystem::exists(foreign));
  ::close(fd);
}

// A program on the Qt renderer, offscreen.
class UiPresence : public Presence {
 protected:
  std::unique_ptr<Child> startUi(std::vector<std::string> args) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    auto child = std::make_unique<Child>(binary("platform/ui-qt/presenceapp"), std::move(args), false, true);
    return child;
  }
  static std::optional<ProgramWindow> published(const std::string& caption, PublishedState state) {
    std::optional<ProgramWindow> found;
    eventually([&] {
      found = ProgramWindows::FindByTitle(caption);
      return found && found->window.state == state;
    });
    return found;
  }
};

TEST_F(UiPresence, AFormIsRaisedRestoredAndClosedThroughItsOwnQueryUnload) {
  auto app = startUi({"Corvane Console Window", "min"});
  EXPECT_EQ(app->readLine(), "state 1");
  auto w = published("corvane console window", PublishedState::Minimized);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->pid, app->pid());
  EXPECT_EQ(w->programName, "presenceapp");
  ASSERT_TRUE(ProgramWindows::BringToFront(*w));
  EXPECT_EQ(app->readLine(), "state 0");
  EXPECT_EQ(app->readLine(), "front");
  EXPECT_TRUE(published("Corvane Console Window", PublishedState::Normal).has_value());
  ASSERT_TRUE(ProgramWindows::PostClose(*w));
  // The window system may still deliver resizes of the earlier changes on a loaded machine:
  // the close's lines are the next that are not a state.
  const auto nextNotAState = [&] {
    auto line = app->readLine();
    while (line && line->rfind("state ", 0) == 0) line = app->readLine();
    return line;
  };
  EXPECT_EQ(nextNotAState(), "QueryUnload 0");
  EXPECT_EQ(nextNotAState(), "Unload");
  EXPECT_EQ(WEXITSTATUS(app->wait()), 0);
  EXPECT_TRUE(eventually([] { return ProgramWindows::Running().empty(); }));
}

TEST_F(UiPresence, TheApplicationTitleIsPublishedBesideTheForms) {
  auto app = startUi({"Main Window <No configuration>", "title=MonitorTitle"});
  auto w = published("MonitorTitle", PublishedState::Normal);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->pid, app->pid());
  EXPECT_TRUE(published("Main Window <No configuration>", PublishedState::Normal).has_value());
  app->kill(SIGTERM);
  EXPECT_EQ(app->readLine(), "QueryUnload 3");
}

TEST_F(UiPresence, AQueryUnloadThatCancelsKeepsTheForm) {
  auto app = startUi({"Kept Window", "keep"});
  auto w = published("Kept Window", PublishedState::Normal);
  ASSERT_TRUE(w.has_value());
  ASSERT_TRUE(ProgramWindows::PostClose(*w));
  EXPECT_EQ(app->readLine(), "QueryUnload 0");
  EXPECT_TRUE(ProgramWindows::FindByTitle("Kept Window").has_value());
  app->kill(SIGTERM);
  EXPECT_EQ(app->readLine(), "QueryUnload 3");
}

}  // namespace
}  // namespace platform::com::testing
