#pragma once
// STUDIO on a real routing board, for the PC programs' end-to-end tests: the set edited for a
// board (scripts/studio-board; here also its audio levels on the board's own crosspoint bus
// and TX1 open to every panel) and compiled by orin-compile, selected through
// commanddeckserver with BOOTP serving off, and its routing board CTRLA started in real time
// inside the test's network namespace from the list file the selection wrote. The suite's
// servers are real; the windows run on the scripted headless interface, whose loop delivers
// the controls' events and whose clock the test moves.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <regex>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clientkit/WaitingDelivery.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {

class StudioBoardFixture : public SuiteFixture {
 protected:
  // Replaces `from` by `to` in the first line of a set file that starts with `line`.
  static void patch(const std::filesystem::path& file, const std::string& line, const std::string& from,
                    const std::string& to) {
    std::string text = readFile(file);
    const auto at = text.find(line);
    ASSERT_NE(at, std::string::npos) << file << ": " << line;
    const auto in = text.find(from, at);
    ASSERT_NE(in, std::string::npos) << file << ": " << from;
    text.replace(in, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  static int run(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& log) {
    return platform::sys::Process::start(program, args, {.outputFile = log}).wait().code;
  }

  void SetUp() override {
    prepare(true);
    if (IsSkipped())
      return;
    platform::com::setDelivery(&delivery_);
    bootpServingOff();
    // CTRLA's address in the namespace, and the loopback carrying the board's group datagrams.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"addr", "add", "10.10.1.11/32", "dev", "lo"},
                                                 std::vector<std::string>{"link", "set", "lo", "multicast", "on"}})
      ASSERT_EQ(run("/usr/sbin/ip", args, root_ / "ip.log"), 0) << readFile(root_ / "ip.log");

    const std::filesystem::path studio = root_ / "studio";
    ASSERT_EQ(run("/bin/bash", {sourceFile("scripts/studio-board").string(), studio.string(), binary("").string()},
                  root_ / "studio-board.log"),
              0)
        << readFile(root_ / "studio-board.log");
    const std::filesystem::path set = studio / "Config" / "STUDIO";
    for (const char* level : {"STUDIO    AUDIOL ", "STUDIO    AUDIOR "})
      patch(set / "sw_descr", level, "VIDEO     E ", "VIDEO     B ");
    patch(set / "STUDIO.out", "TX1 ", "-  1  003", "-  0  003");
    ASSERT_EQ(
        run(binary("Orin/SetCompiler/orin-compile"), {"STUDIO", "--root", studio.string()}, root_ / "compile.log"), 0)
        << readFile(root_ / "compile.log");
    std::filesystem::create_directories(root_ / "Comp");
    std::filesystem::copy_file(studio / "Comp" / "STUDIO.cfg", root_ / "Comp" / "STUDIO.cfg",
                               std::filesystem::copy_options::overwrite_existing);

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
    std::filesystem::create_directories(board_ / "ata0");
    std::filesystem::create_directories(board_ / "ata1");
    std::filesystem::copy_file(root_ / "active" / "0A010B.cfg", board_ / "ata0" / "CONFIG.DAT");
    board_process_ = std::make_unique<platform::sys::Process>(platform::sys::Process::start(
        binary("RouterControl/app/routercontrol"),
        {"--board", board_.string(), "--mac", "00:00:0a:0a:01:0b", "--legacy-interface", "lo", "--legacy-address",
         "10.10.1.11", "--legacy-port", "7936", "--shell-socket", (board_ / "shell").string()},
        {.outputFile = board_ / "console.log"}));
    ASSERT_TRUE(runUntilOutside([&] {
      return readFile(board_ / "console.log").find("Configuration successfully loaded") != std::string::npos;
    })) << readFile(board_ / "console.log");
  }
  void TearDown() override {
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

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  clientkit::WaitingDelivery delivery_{ui_.loop()};
  std::filesystem::path board_;
  std::unique_ptr<platform::sys::Process> board_process_;
};

}  // namespace suite::testing
