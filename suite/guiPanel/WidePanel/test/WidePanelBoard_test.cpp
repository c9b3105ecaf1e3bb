// WidePanel on a real routing board: STUDIO edited for a board (scripts/studio-board; here also
// its audio levels on the board's own crosspoint bus and TX1 open to every panel) and compiled
// by orin-compile, selected through commanddeckserver with BOOTP serving off, and its routing
// board CTRLA started in real time inside the test's network namespace from the list file the
// selection wrote. The suite's servers are real; the panel uses STUDIO's soft-panel sets
// (SOFTIN, SOFTOUT, SOFTLVL), which the panel chooser offers.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "suite/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/controls/MatrixControlCtl.h"
#include "suite/guiPanel/WidePanel/WidePanelStart.h"
#include "suite/guiPanel/core/ConfigMgrForm.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/clientkit/WaitingDelivery.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;
using Words16 = std::vector<std::int16_t>;

std::string N(const std::string& name) {
  return name + std::string(8 - name.size(), ' ');
}

// Replaces `from` by `to` in the first line of a set file that starts with `line`.
void patch(const fs::path& file, const std::string& line, const std::string& from, const std::string& to) {
  std::string text = readFile(file);
  const auto at = text.find(line);
  ASSERT_NE(at, std::string::npos) << file << ": " << line;
  const auto in = text.find(from, at);
  ASSERT_NE(in, std::string::npos) << file << ": " << from;
  text.replace(in, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

int run(const fs::path& program, const std::vector<std::string>& args, const fs::path& log) {
  return platform::sys::Process::start(program, args, {.outputFile = log}).wait().code;
}

class WidePanelBoard : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(true);
    if (IsSkipped())
      return;
    platform::com::setDelivery(&delivery_);
    platform::registry::SettingsStore store;
    store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Bootp", "Server", "none");
    // CTRLA's address in the namespace, and the loopback carrying the board's group datagrams.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"addr", "add", "10.10.1.11/32", "dev", "lo"},
                                                 std::vector<std::string>{"link", "set", "lo", "multicast", "on"}})
      ASSERT_EQ(run("/usr/sbin/ip", args, root_ / "ip.log"), 0) << readFile(root_ / "ip.log");

    const fs::path studio = root_ / "studio";
    ASSERT_EQ(run("/bin/bash", {sourceFile("scripts/studio-board").string(), studio.string(), binary("").string()},
                  root_ / "studio-board.log"),
              0)
        << readFile(root_ / "studio-board.log");
    const fs::path set = studio / "Config" / "STUDIO";
    for (const char* level : {"STUDIO    AUDIOL ", "STUDIO    AUDIOR "})
      patch(set / "sw_descr", level, "VIDEO     E ", "VIDEO     B ");
    patch(set / "STUDIO.out", "TX1 ", "-  1  003", "-  0  003");
    ASSERT_EQ(run(binary("Orin/SetCompiler/orin-compile"), {"STUDIO", "--root", studio.string()},
                  root_ / "compile.log"),
              0)
        << readFile(root_ / "compile.log");
    fs::create_directories(root_ / "Comp");
    fs::copy_file(studio / "Comp" / "STUDIO.cfg", root_ / "Comp" / "STUDIO.cfg", fs::copy_options::overwrite_existing);

    commanddeckctl::CommandDeckCtl deck;
    deck.SetClientTimeout(600);
    int completed = 0;
    std::string failure;
    deck.on.SelectSetComplete.connect([&](bool ok, const std::string& error) {
      ++completed;
      if (!ok)
        failure = error.empty() ? "failed" : error;
    });
    deck.SelectSet("STUDIO");
    ASSERT_TRUE(runUntil([&] { return completed > 0; }));
    ASSERT_EQ(failure, "");

    board_ = root_ / "board";
    fs::create_directories(board_ / "ata0");
    fs::create_directories(board_ / "ata1");
    fs::copy_file(root_ / "active" / "0A010B.cfg", board_ / "ata0" / "CONFIG.DAT");
    board_process_ = std::make_unique<platform::sys::Process>(platform::sys::Process::start(
        binary("RouterControl/app/routercontrol"),
        {"--board", board_.string(), "--mac", "00:00:0a:0a:01:0b", "--legacy-interface", "lo", "--legacy-address",
         "10.10.1.11", "--legacy-port", "7936", "--shell-socket", (board_ / "shell").string()},
        {.outputFile = board_ / "console.log"}));
    ASSERT_TRUE(runUntilOutside(
        [&] { return readFile(board_ / "console.log").find("Configuration successfully loaded") != std::string::npos; }))
        << readFile(board_ / "console.log");

    folder_ = root_ / "panels";
    launcher_ = root_ / "bin";
    fs::create_directories(folder_);
    fs::create_directories(launcher_);
  }
  void TearDown() override {
    program_.reset();
    if (board_process_) {
      board_process_->signal(SIGTERM);
      board_process_->wait();
    }
    if (HasFailure() && !board_.empty())
      std::cerr << "board console:\n" << readFile(board_ / "console.log");
    platform::com::setDelivery(nullptr);
    SuiteFixture::TearDown();
  }

  bool runUntil(const std::function<bool()>& done) { return delivery_.runUntil(done, kHangGuard); }
  bool runUntilOutside(const std::function<bool()>& done) {
    return delivery_.runUntil(done, kHangGuard, std::chrono::milliseconds(50));
  }

  // What the board's shell answers to one command (read until the shell has been quiet a
  // moment after its answer began).
  std::string shell(const std::string& command) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = (board_ / "shell").string();
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    std::string out;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      const std::string line = command + "\n";
      if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
        timeval t{0, 300000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
      }
    }
    ::close(fd);
    return out;
  }
  // The input the board's crosspoint level (1, 2, 3) holds on its physical output.
  int crosspoint(int level, int output) {
    const std::string shown = shell("matrixShow " + std::to_string(level) + "," + std::to_string(output) + ",1");
    std::smatch m;
    static const std::regex row(R"(\n\s*(\d+)\s+(\d+))");
    for (auto it = shown.cbegin(); std::regex_search(it, shown.cend(), m, row); it = m.suffix().first)
      if (std::stoi(m[1]) == output)
        return std::stoi(m[2]);
    return -1;
  }

  // The chooser's position of a set name in one of its lists.
  static int position(const platform::ui::ListBox& list, const std::string& name) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == name)
        return i;
    return -1;
  }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  clientkit::WaitingDelivery delivery_{ui_.loop()};
  fs::path board_, folder_, launcher_;
  std::unique_ptr<platform::sys::Process> board_process_;
  std::unique_ptr<panels::WidePanelProgram> program_;
  int ended_ = 0;
};

TEST_F(WidePanelBoard, ATakeSwitchesTheBoardOnEveryLevelAndALockShowsLocked) {
  // The chooser offers STUDIO's soft-panel sets; the choice is kept in SETS.DAT.
  int in = -1, out = -1, levels = -1;
  {
    panels::ConfigMgrForm chooser(folder_);
    chooser.Load();
    in = position(chooser.srcList, "SOFTIN");
    out = position(chooser.dstList, "SOFTOUT");
    levels = position(chooser.levelList, "SOFTLVL");
    chooser.Unload();
  }
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  ASSERT_GE(levels, 0);
  std::ofstream(folder_ / "SETS.DAT", std::ios::binary)
      << in << "," << out << "," << levels << "\r\n\"SOFTIN\",\"SOFTOUT\",\"SOFTLVL\"\r\n";

  program_ = std::make_unique<panels::WidePanelProgram>(folder_, launcher_, [this] { ++ended_; });
  ASSERT_TRUE(program_->Start());
  auto& w = program_->panel;
  // TRANSMIT: TX 1 (physical output 3 on every level).
  w.ChangeDstBtn.click();
  w.catBtn[1]->click();
  w.deviceBtn[0]->click();
  EXPECT_EQ(w.DstLabel.Caption(), N("TX 1"));
  // CAMERAS: CAMERA 4 (physical input 7) on all levels, then Take.
  w.ChangeSrcBtn.click();
  w.catBtn[0]->click();
  w.deviceBtn[3]->click();
  EXPECT_EQ(w.SrcLabel.Caption(), N("CAMERA 4"));
  w.takeBtn.click();
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    EXPECT_TRUE(runUntilOutside([&] { return crosspoint(level, 3) == 7; })) << shell("matrixShow 1,3,1");
  }
  // The status comes back through the router status server.
  EXPECT_TRUE(runUntil([&] { return w.CurrentSrcLabel.Caption() == N("CAMERA 4"); }))
      << w.CurrentSrcLabel.Caption();

  // Another panel (5) locks TX1 on level 0; the panel's next Take is refused there: "LOCKED",
  // then after four seconds the status again.
  platform::registry::SettingsStore store;
  const char* key = "SOFTWARE\\Tarnwood\\Corvane\\MatrixControlServer";
  store.setNumber(platform::registry::Hive::LocalMachine, key, "Panel", 5);
  controls::MatrixControlCtl other;
  other.Security(1, Words16{1}, Words16{0}, Words16{2});
  auto& status = program_->core.router()->RouterStatus;
  EXPECT_TRUE(runUntil([&] { return (status.StatusFlags(2, 0) & 0x0002) != 0; }));
  store.setNumber(platform::registry::Hive::LocalMachine, key, "Panel", 0);
  // CAMERA 1 on all levels: the board refuses level 0 and switches the other two.
  w.ChangeSrcBtn.click();
  w.catBtn[0]->click();
  w.deviceBtn[0]->click();
  w.takeBtn.click();
  EXPECT_TRUE(runUntil([&] { return w.CurrentSrcLabel.Caption() == "LOCKED"; })) << w.CurrentSrcLabel.Caption();
  // The response window is a timer of the windows' loop, whose clock the test moves: just
  // short of four seconds the word stays, at four the status is back.
  ui_.loop().advance(panels::ConfigMgr::kResponseMs - 1);
  EXPECT_EQ(w.CurrentSrcLabel.Caption(), "LOCKED");
  ui_.loop().advance(1);
  // The source again, with the lock's letter.
  EXPECT_EQ(w.CurrentSrcLabel.Caption(), N("CAMERA 4") + " L");
  EXPECT_EQ(crosspoint(1, 3), 7);
  EXPECT_TRUE(runUntilOutside([&] { return crosspoint(2, 3) == 1 && crosspoint(3, 3) == 1; }));
  other.Security(1, Words16{5}, Words16{0}, Words16{2});
  program_->panel.Unload();
}

}  // namespace
}  // namespace suite::testing
