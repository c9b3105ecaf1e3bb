#pragma once
// STUDIO on a real routing board, for the PC programs' end-to-end tests: the set edited for a
// board (scripts/studio-board; here also its audio levels on the board's own crosspoint bus, so
// that every level of the soft-panel level set is switched on CTRLA's crosspoint, and any
// outputs a test names open to every panel) and compiled by orin-compile, selected through
// commanddeckserver with BOOTP serving off, and its routing board CTRLA started in real time
// inside the test's network namespace from the list file the selection wrote, at the address the
// selection gave it. The suite's
// servers are the real ones, started by the component layer on first use; the windows run on
// the scripted headless interface, whose loop delivers the controls' events and whose clock the
// test moves. A soft panel's sets are STUDIO's soft-panel sets SOFTIN, SOFTOUT and SOFTLVL,
// chosen in the panel set chooser as an operator chooses them.
//
// The board's crosspoints are read through its shell (matrixShow) until they hold: a switch
// goes from a program through the matrix control server to the board over the request group.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/programs/panels/core/ConfigMgrForm.h"
#include "tests/programs/boardShell.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {

class StudioBoardFixture : public SuiteFixture {
 protected:
  // CTRLA, the routing board of STUDIO VIDEO, AUDIOL and (moved here from CTRLB) AUDIOR, and its
  // address on the namespace's loopback.
  static constexpr const char* kBoardMac = "00:00:0a:0a:01:0b";
  static constexpr const char* kBoardListFile = "0A010B.cfg";
  static constexpr const char* kBoardAddress = "10.10.1.11";
  // The group the boards hear the servers' requests on (logical 0x8020), as /proc/net/igmp
  // shows it: 225.0.0.32 in network order read as a little-endian word.
  static constexpr const char* kBoardsGroupIgmp = "200000E1";

  struct Boot {
    // STUDIO outputs (MON1, MON2, TX1, REC1) whose password level is cleared so that any panel
    // may switch them; none by default, as the set gives them.
    std::vector<std::string> openOutputs;
  };

  // A case that needs no more than the board takes this boot; others override SetUp and call
  // bootStudioBoard with their own.
  void SetUp() override { bootStudioBoard(); }

  // The installation and the namespace a board of the set is booted into: the servers up with
  // BOOTP serving off, and the board's address. The selection gives the set's boards the
  // installation's addresses from its base on, the set's first board first: the base is that
  // board's address in the namespace (on the loopback, which carries the group datagrams), so
  // that the servers reach the board at the address the active set names for it.
  void prepareBoardNamespace() {
    prepare(true);
    if (IsSkipped() || HasFatalFailure())
      return;
    platform::com::setDelivery(&delivery_);
    bootpServingOff();
    platform::registry::SettingsStore store;
    store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network", "Base IP Address",
                  kBoardAddress);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"addr", "add", std::string(kBoardAddress) + "/32", "dev", "lo"},
          std::vector<std::string>{"link", "set", "lo", "multicast", "on"}})
      ASSERT_EQ(run("/usr/sbin/ip", args, root_ / "ip.log"), 0) << readFile(root_ / "ip.log");
  }

  // STUDIO selected and CTRLA up and listening on the request group.
  void bootStudioBoard(const Boot& boot = {}) {
    prepareBoardNamespace();
    if (IsSkipped() || HasFatalFailure())
      return;

    const std::filesystem::path studio = root_ / "studio";
    ASSERT_EQ(run("/bin/bash", {sourceFile("scripts/studio-board").string(), studio.string(), binary("").string()},
                  root_ / "studio-board.log"),
              0)
        << readFile(root_ / "studio-board.log");
    const std::filesystem::path set = studio / "Config" / "STUDIO";
    // The one board switches all three STUDIO levels on its crosspoint bus: AUDIOR, CTRLB's in
    // the shipped set, comes to CTRLA.
    patchLine(set / "sw_descr", "STUDIO    AUDIOL ", "VIDEO     E ", "VIDEO     B ");
    patchLine(set / "sw_descr", "STUDIO    AUDIOR ", "CTRLB     ", "CTRLA     ");
    for (const std::string& output : boot.openOutputs) patchLine(set / "STUDIO.out", output + " ", "-  1  ", "-  0  ");
    if (HasFatalFailure())
      return;
    ASSERT_EQ(
        run(binary("Orin/SetCompiler/orin-compile"), {"STUDIO", "--root", studio.string()}, root_ / "compile.log"), 0)
        << readFile(root_ / "compile.log");
    std::filesystem::create_directories(root_ / "Comp");
    std::filesystem::copy_file(studio / "Comp" / "STUDIO.cfg", root_ / "Comp" / "STUDIO.cfg",
                               std::filesystem::copy_options::overwrite_existing);

    // The selection, as the control center's worker makes it.
    {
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
    }

    // CTRLA's line of the active set: its Ethernet address, then the address the servers use.
    ASSERT_NE(readFile(root_ / "active" / "active.ini").find(std::string("00000A0A010B=") + kBoardAddress + " "),
              std::string::npos)
        << readFile(root_ / "active" / "active.ini");

    // Nothing hears the request group before the board: the wait for its membership below is
    // the board's own.
    ASSERT_FALSE(boardsGroupJoined()) << readFile("/proc/self/net/igmp");
    board_ = root_ / "board";
    std::filesystem::create_directories(board_ / "ata0");
    std::filesystem::create_directories(board_ / "ata1");
    std::filesystem::copy_file(root_ / "active" / kBoardListFile, board_ / "ata0" / "CONFIG.DAT");
    boardProcess_ = std::make_unique<platform::sys::Process>(platform::sys::Process::start(
        binary("RouterControl/app/routercontrol"),
        {"--board", board_.string(), "--mac", kBoardMac, "--legacy-interface", "lo", "--legacy-address", kBoardAddress,
         "--legacy-port", std::to_string(kPort), "--shell-socket", shellSocket().string()},
        {.outputFile = board_ / "console.log"}));
    ASSERT_TRUE(runUntilOutside([&] {
      return readFile(board_ / "console.log").find("Configuration successfully loaded") != std::string::npos;
    })) << readFile(board_ / "console.log");
    ASSERT_TRUE(runUntilOutside([&] { return boardsGroupJoined(); })) << readFile(board_ / "console.log");

    folder_ = root_ / "panels";
    launcher_ = root_ / "bin";
    std::filesystem::create_directories(folder_);
    std::filesystem::create_directories(launcher_);
  }

  void TearDown() override {
    if (boardProcess_) {
      boardProcess_->signal(SIGTERM);
      boardProcess_->wait();
    }
    if (HasFailure() && !board_.empty())
      std::cerr << "board console:\n" << readFile(board_ / "console.log");
    platform::com::setDelivery(nullptr);
    SuiteFixture::TearDown();
  }

  // The operator's choice of STUDIO's soft-panel sets in the panel set chooser, kept in the
  // panel's working folder's SETS.DAT.
  void chooseSoftPanelSets() {
    panels::ConfigMgrForm chooser(folder_);
    chooser.Load();
    const int in = position(chooser.srcList, "SOFTIN"), out = position(chooser.dstList, "SOFTOUT"),
              levels = position(chooser.levelList, "SOFTLVL");
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    ASSERT_GE(levels, 0);
    chooser.srcList.clickItem(in);
    chooser.dstList.clickItem(out);
    chooser.levelList.clickItem(levels);
    chooser.backBtn.click();
    ASSERT_TRUE(chooser.mainConfiguration) << "the choice was kept";
    chooser.Unload();
    const std::string kept = readFile(folder_ / "SETS.DAT");
    ASSERT_EQ(kept.substr(kept.find('\n') + 1), "\"SOFTIN\",\"SOFTOUT\",\"SOFTLVL\"\r\n") << kept;
  }

  bool runUntil(const std::function<bool()>& done) { return delivery_.runUntil(done, kHangGuard); }
  // For a condition outside the loop (a file or the board's shell): tested again every 50 ms
  // as well as after each delivery.
  bool runUntilOutside(const std::function<bool()>& done) {
    return delivery_.runUntil(done, kHangGuard, std::chrono::milliseconds(50));
  }

  std::filesystem::path shellSocket() const { return board_ / "shell"; }
  // What the board's shell answers to one command (the session ends when the board has
  // answered the whole input).
  std::string shell(const std::string& command) { return ::test::BoardShell(shellSocket(), command); }
  // The input the board's crosspoint level (1 STUDIO VIDEO, 2 AUDIOL, 3 AUDIOR) holds on a
  // physical output: 0 for a crosspoint not made ("-"), -1 when the shell did not show it.
  int crosspoint(int level, int output) {
    const std::string shown = shell("matrixShow " + std::to_string(level) + "," + std::to_string(output) + ",1");
    static const std::regex row(R"(\n\s*(\d+)\s+(\d+|-))");
    std::smatch m;
    for (auto it = shown.cbegin(); std::regex_search(it, shown.cend(), m, row); it = m.suffix().first)
      if (std::stoi(m[1]) == output)
        return m[2] == "-" ? 0 : std::stoi(m[2]);
    return -1;
  }
  // Waits until each level of `output` holds `input` on the board.
  bool switched(int output, int input) {
    return runUntilOutside([&] {
      return crosspoint(1, output) == input && crosspoint(2, output) == input && crosspoint(3, output) == input;
    });
  }

  // The board's folder, and a soft panel's working and launcher folders.
  std::filesystem::path board_, folder_, launcher_;
  std::unique_ptr<platform::sys::Process> boardProcess_;
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  clientkit::WaitingDelivery delivery_{ui_.loop()};

  // Runs `program` to its end, its output in `log`; its exit code.
  static int run(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& log) {
    return platform::sys::Process::start(program, args, {.outputFile = log}).wait().code;
  }

 private:
  // Replaces `from` by `to` (texts of one width) in the first line of a set file that starts
  // with `start`.
  static void patchLine(const std::filesystem::path& file, const std::string& start, const std::string& from,
                        const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    std::string text = readFile(file);
    std::size_t at = text.starts_with(start) ? 0 : text.find("\n" + start);
    ASSERT_NE(at, std::string::npos) << file << ": " << start;
    const std::size_t end = text.find('\n', at + 1);
    const std::size_t in = text.find(from, at);
    ASSERT_TRUE(in != std::string::npos && in < end) << file << ": " << start << " holds no \"" << from << "\"";
    text.replace(in, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  static int position(const platform::ui::ListBox& list, const std::string& name) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == name)
        return i;
    return -1;
  }
  // Whether some socket of the namespace is a member of the boards' request group on lo.
  static bool boardsGroupJoined() {
    std::ifstream igmp("/proc/self/net/igmp");
    std::string line;
    bool onLoopback = false;
    while (std::getline(igmp, line)) {
      if (!line.empty() && line[0] != '\t' && line[0] != ' ')
        onLoopback = line.find("lo ") != std::string::npos || line.find("\tlo") != std::string::npos;
      else if (onLoopback && line.find(kBoardsGroupIgmp) != std::string::npos)
        return true;
    }
    return false;
  }
};

}  // namespace suite::testing
