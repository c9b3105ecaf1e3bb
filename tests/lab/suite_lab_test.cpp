// The sample set STUDIO through the control center in the namespace lab: compiled by
// orin-compile into an installation, selected through commanddeckserver, booted by its two
// routing boards from the server's dnsmasq (BOOTP) and filexferserver (TFTP), which report
// what they do to subscribed clients; the boards obey the control center's board commands
// and switch a take sent from the PC on the legacy link.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "formats/legacyMessages.h"
#include "platform/com/common/Delivery.h"
#include "platform/sys/NameLookup.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/clients/controls/setinfo/SetInfoServer.h"
#include "suite/lib/CorvaneSocket/messages/LogicalSwitch.h"
#include "suite/lib/CorvaneSocket/messages/PLDownloadRequest.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/lib/common/BlankTrim.h"
#include "suite/programs/CardWatch/Form1.h"
#include "suite/programs/CardWatch/ServerControls.h"
#include "suite/programs/CommandDeck/CommandDeckForm.h"
#include "suite/programs/CommandDeck/ServerControls.h"
#include "suite/programs/LineLoader/LineLoadForm.h"
#include "suite/programs/LineLoader/ServerControls.h"
#include "suite/programs/SetInfo/ServerControls.h"
#include "suite/programs/SetInfo/frmSetInfo.h"
#include "tests/lab/LabRun.h"

namespace fs = std::filesystem;

namespace {

using lab::ReadFile;
using lab::Result;
using lab::RunCommand;

// A wait on the boards and servers ends when what it waits for comes, however loaded the
// machine; this bound only ends a wait for something that never comes (a fault), within the
// 5 minutes that ./run test gives a case, so that the failure says what was awaited.
constexpr auto kHangGuard = std::chrono::minutes(4);

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// "00:00:0a:0a:01:0d" as its six bytes.
std::array<std::uint8_t, 6> Mac(const std::string& text) {
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t i = 0; i < mac.size(); ++i)
    mac[i] = static_cast<std::uint8_t>(std::stoul(text.substr(3 * i, 2), nullptr, 16));
  return mac;
}

// A board command from this thread's namespace to a board's reboot port.
bool SendBoardCommand(const std::string& board, std::uint16_t port, const std::vector<std::uint8_t>& command) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, board.c_str(), &to.sin_addr);
  const auto sent = ::sendto(fd, command.data(), command.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(fd);
  return sent == static_cast<ssize_t>(command.size());
}

// The boards' answers (sender's address, datagram) to one configuration request broadcast
// from this thread's namespace, whose PC is 10.10.1.1: until `count` boards answered (or the
// hang guard ends the wait).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> RequestConfigurationAnswers(std::size_t count) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> answers;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return answers;
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(suite::controls::kConfigurationPort);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  sockaddr_in to = local;
  to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  const auto request = suite::controls::SetInfoRequest(0x0A0A0101);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
    ::close(fd);
    return answers;
  }
  const auto bound = std::chrono::steady_clock::now() + kHangGuard;
  while (answers.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(bound - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
      break;
    std::vector<std::uint8_t> bytes(2048);
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const auto got = ::recvfrom(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0)
      break;
    bytes.resize(static_cast<std::size_t>(got));
    suite::controls::ConfigurationDatagram kind{};
    suite::controls::ReadSetInfoAnswer(bytes, &kind);
    if (kind == suite::controls::ConfigurationDatagram::Request)
      continue;  // the request itself, heard back from the link
    char text[INET_ADDRSTRLEN];
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    answers.emplace_back(text, std::move(bytes));
  }
  ::close(fd);
  return answers;
}

std::string Build(const std::string& relative) {
  return std::string(LAB_BUILD_DIR) + "/" + relative;
}
std::string Source(const std::string& relative) {
  return std::string(LAB_SOURCE_DIR) + "/" + relative;
}

struct RoutingBoard {
  const char* key;  // its key in active.ini
  const char* mac;
};
// The active and standby controllers of STUDIO.
constexpr RoutingBoard kBoards[] = {{"00000A0A010B", "00:00:0a:0a:01:0b"}, {"00000A0A010D", "00:00:0a:0a:01:0d"}};
// The PC at 10.10.1.1, the installation's boards from 10.10.1.20.
constexpr const char* kBase = "10.10.1.20";
constexpr std::uint32_t kPc = 0x0A0A0101;

class SuiteLab : public ::testing::Test {
 protected:
  // The pair's active board (1 or 2), as ExpectPair found it.
  mutable int active_ = 1;

  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "network namespaces need root";
    dir_ = fs::temp_directory_path() / ("rcsuitelab-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    bootp_ = dir_ / "bootp.txt";
    transfers_ = dir_ / "transfers.txt";
    root_ = dir_ / "root";
    lab_ = dir_ / "lab";
    // STUDIO edited for the boards and compiled.
    auto made = RunCommand(Source("scripts/studio-board") + " " + root_.string() + " " + LAB_BUILD_DIR);
    ASSERT_EQ(made.code, 0) << made.out;
    ASSERT_TRUE(fs::exists(root_ / "Comp" / "STUDIO.cfg"));
    auto installed = RunCommand(Source("scripts/suite-install") + " --build " + LAB_BUILD_DIR + " --base-ip " + kBase +
                                " --multicast-interface " + std::to_string(kPc) + " " + root_.string());
    ASSERT_EQ(installed.code, 0) << installed.out;
    std::ofstream(root_ / "active" / "RC.SYS") << "routercontrol code image of the suite lab\n";
    // Servers started by a client stay a while when idle, so that a client connecting as one
    // ends is not refused.
    auto idle =
        RunCommand(Build("platform/registry/corvane-settings") + " --root " + root_.string() +
                   " set-number 'HKEY_LOCAL_MACHINE\\Software\\Tarnwood\\Corvane\\Components' 'Idle Delay' 5000");
    ASSERT_EQ(idle.code, 0) << idle.out;

    auto up =
        RunCommand(std::string(LABNET) + " up " + lab_.string() + " " + LAB_BUILD_DIR + " 2 --suite " + root_.string());
    if (up.code != 0 && up.out.find("netns") != std::string::npos)
      GTEST_SKIP() << "network namespaces cannot be made here: " << up.out;
    ASSERT_EQ(up.code, 0) << up.out;
    up_ = true;
    const std::string env = ReadFile(lab_ / "lab.env");
    const auto at = env.find("srv=");
    server_ = env.substr(at + 4, env.find('\n', at) - at - 4);
  }

  void TearDown() override {
    if (up_)
      RunCommand(std::string(LABNET) + " down " + lab_.string());
    // SUITELAB_KEEP keeps the lab's folder (the boards' disks, the servers' logs) to look at.
    if (!dir_.empty() && !HasFailure() && !std::getenv("SUITELAB_KEEP"))
      fs::remove_all(dir_);
  }

  // A command in the server namespace with the installation.
  std::string InServer(const std::string& command) const {
    return "ip netns exec " + server_ + " env CORVANE_ROOT=" + root_.string() + " " + command;
  }
  std::string Comtool(const std::string& args) const {
    return InServer(Build("platform/com/tool/comtool") + " " + args);
  }
  // A client that stays subscribed, printing into `file`.
  void Subscribe(const std::string& args, const fs::path& file) const {
    ::system((Comtool("subscribe " + args) + " >" + file.string() + " 2>&1 &").c_str());
  }

  // Clients that hold the control-center server (its BOOTP messages) and the transfer
  // server (its transfers) in the server namespace, printing into bootp_ and transfers_, until
  // both have subscribed.
  void SubscribeToBootpAndTransfers() const {
    Subscribe("Corvane.Control.Center.Server ICommandDeck2.startBootpNotify --sink IBootpNotify", bootp_);
    Subscribe("Corvane.TFTP.Server IFileXfer.advise --sink IFileXferNotify", transfers_);
    ASSERT_TRUE(Eventually([&] {
      return Count(ReadFile(bootp_), "cookie") == 1 && Count(ReadFile(transfers_), "cookie") == 1;
    })) << ReadFile(bootp_)
        << ReadFile(transfers_);
  }
  // STUDIO selected through the control center, which says so once it is the active set.
  void SelectStudio() const {
    auto selected = RunCommand(Comtool(
        "subscribe Corvane.Control.Center.Server ICommandDeck.selectSet 7 STUDIO --count 1 --sink ICommandDeckNotify"));
    ASSERT_EQ(selected.code, 0) << selected.out;
    ASSERT_NE(selected.out.find("selectSetComplete (success = 1)"), std::string::npos) << selected.out;
  }

  std::string Console(int board) const { return ReadFile(lab_ / ("b" + std::to_string(board)) / "console.log"); }
  // Polls `condition` until it holds; the hang guard only ends a wait for what never comes.
  template <typename F>
  static bool Eventually(F&& condition) {
    const auto bound = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < bound) {
      if (condition())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
  }
  bool Loaded(int board, std::size_t times) const {
    return Eventually([&] { return Count(Console(board), "Configuration successfully loaded") >= times; });
  }
  std::string Shell(int board, const std::string& command) const {
    // socat ends when the board's shell closes after the command; its bounds only end a hang.
    return RunCommand("printf '" + command + "\\n' | timeout 300 socat -t 300 - UNIX-CONNECT:" +
                      (lab_ / ("b" + std::to_string(board)) / "shell").string())
        .out;
  }
  // The "Board" line of board i's front panel: its slot and its state in the frame.
  std::string FrontPanelBoard(int board) const {
    const std::string shown = Shell(board, "frontPanelShow");
    const auto at = shown.find("Board    : ");
    return at == std::string::npos ? shown : shown.substr(at + 11, shown.find('\n', at) - at - 11);
  }
  // STUDIO's CTRLA and its redundant CTRLA-R, started by the lab as the set says, are one
  // frame's pair: one board the active one, the other the idle standby, one in the frame's
  // master slot and the other in its slave slot. Started together in a new frame, the master is
  // the active one, whichever order they rebooted in onto their downloaded code (a board still
  // starting hands the frame to nobody). With `master` false, either may be the active one.
  // Remembers the active board for the cases' takes and shows.
  void ExpectPair(bool master = true) const {
    std::string state[3];
    const auto role = [](const std::string& s) { return s.substr(0, s.find(',')); };
    EXPECT_TRUE(Eventually([&] {
      for (int i = 1; i <= 2; ++i) state[i] = FrontPanelBoard(i);
      if (role(state[1]) == role(state[2]) || (role(state[1]) != "MASTER" && role(state[1]) != "SLAVE"))
        return false;
      for (int i = 1; i <= 2; ++i) {
        if ((master ? state[i] == "MASTER, ACTIVE" : state[i].ends_with(", ACTIVE")) &&
            state[3 - i].ends_with(", IDLE (partner active)")) {
          active_ = i;
          return true;
        }
      }
      return false;
    })) << "board 1: "
        << state[1] << "\nboard 2: " << state[2] << "\n"
        << Console(1) << Console(2);
  }
  // STUDIO's two routing boards started at the addresses the active set gives them (CTRLA
  // first, or with `standbyFirst` its redundant board first), until each has loaded its
  // configuration; they run as the frame's active/standby pair.
  void StartBoards(bool standbyFirst = false, bool master = true) const {
    for (int i : standbyFirst ? std::vector<int>{1, 0} : std::vector<int>{0, 1}) {
      const std::string address = AddressOf(kBoards[i].key);
      auto started = RunCommand(std::string(LABNET) + " start-board " + lab_.string() + " " + LAB_BUILD_DIR + " " +
                                std::to_string(i + 1) + " --mac " + kBoards[i].mac + " --ip " + address);
      ASSERT_EQ(started.code, 0) << started.out;
      // The standby first: CTRLA starts once CTRLA-R has rebooted onto its code and loaded.
      if (standbyFirst && i == 1) {
        ASSERT_TRUE(Loaded(2, 1)) << Console(2);
      }
    }
    for (int i = 1; i <= 2; ++i) ASSERT_TRUE(Loaded(i, 1)) << Console(i);
    ExpectPair(master);
  }
  // The control-center and transfer servers held by subscribed clients, then STUDIO selected.
  void HoldServersAndSelectStudio() const {
    SubscribeToBootpAndTransfers();
    if (HasFatalFailure())
      return;
    SelectStudio();
  }
  // STUDIO selected with the servers held, then its two routing boards started (see StartBoards).
  void BootStudio(bool standbyFirst = false, bool master = true) const {
    HoldServersAndSelectStudio();
    if (HasFatalFailure())
      return;
    StartBoards(standbyFirst, master);
  }
  // This thread (and the servers it starts) in the server namespace with the installation,
  // where the boards' datagrams arrive, with a headless user interface whose loop waits for
  // the component layer's notifications; back in its own namespace when it goes.
  struct ServerSide {
    ServerSide(const std::string& ns, const fs::path& root) {
      home = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
      const int fd = ::open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
      joined = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
      if (fd >= 0)
        ::close(fd);
      ::setenv("CORVANE_ROOT", root.c_str(), 1);
      platform::com::setDelivery(&delivery);
    }
    ~ServerSide() {
      platform::com::setDelivery(nullptr);
      if (joined)
        ::setns(home, CLONE_NEWNET);
      ::close(home);
    }
    // Runs the loop until `done` holds (or the hang guard ends the wait), looking again at
    // least every 200 ms.
    bool runUntil(const std::function<bool()>& done) {
      return delivery.runUntil(done, kHangGuard, std::chrono::milliseconds(200));
    }
    int home = -1;
    bool joined = false;
    // A headless user interface that counts the beeps it is asked for and keeps the texts of
    // the message boxes it answers.
    struct BeepCountingUi : platform::ui::HeadlessUi {
      void beep() override { ++beeps; }
      platform::ui::Answer messageBox(const platform::ui::MessageBox& box) override {
        messages.push_back(box.text);
        return HeadlessUi::messageBox(box);
      }
      std::atomic<int> beeps{0};
      std::vector<std::string> messages;  // the window's thread only
    };
    BeepCountingUi ui;
    platform::ui::ServicesScope scope{ui};
    suite::clientkit::WaitingDelivery delivery{ui.loop()};
  };

  // The first file named `name` (ignoring case) in board i's folder.
  fs::path FindInBoard(int board, const std::string& name) const {
    for (const auto& entry : fs::recursive_directory_iterator(lab_ / ("b" + std::to_string(board))))
      if (platform::sys::equalsIgnoringCase(entry.path().filename().string(), name))
        return entry.path();
    return {};
  }
  // The log of the file-transfer server, which serves the installation's TFTP.
  std::string TransferServerLog() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_ / "run", ec)) {
      if (entry.path().extension() != ".log")
        continue;
      const std::string text = ReadFile(entry.path());
      if (text.find("tftp: serving") != std::string::npos)
        return text;
    }
    return {};
  }

  // The board's IP address in active.ini.
  std::string AddressOf(const char* key) const {
    const std::string ini = ReadFile(root_ / "active" / "active.ini");
    const auto at = ini.find(std::string(key) + "=");
    if (at == std::string::npos)
      return {};
    const auto from = at + std::string(key).size() + 1;
    return ini.substr(from, ini.find(' ', from) - from);
  }

  fs::path dir_, root_, lab_;
  // What the clients holding the control-center and transfer servers print.
  fs::path bootp_, transfers_;
  std::string server_;
  bool up_ = false;
};

TEST_F(SuiteLab, StudioSelectedThroughTheControlCenterBootsItsRoutingBoards) {
  const auto boards = dir_ / "boards.txt";
  HoldServersAndSelectStudio();
  if (HasFatalFailure())
    return;
  EXPECT_NE(RunCommand(Comtool("call Corvane.Control.Center.Server ICommandDeck.activeSetName")).out.find("STUDIO"),
            std::string::npos);

  // The boards at the addresses the active set gives them.
  std::string address[2];
  for (int i = 0; i < 2; ++i) {
    address[i] = AddressOf(kBoards[i].key);
    ASSERT_FALSE(address[i].empty()) << ReadFile(root_ / "active" / "active.ini");
    auto started = RunCommand(std::string(LABNET) + " start-board " + lab_.string() + " " + LAB_BUILD_DIR + " " +
                              std::to_string(i + 1) + " --mac " + kBoards[i].mac + " --ip " + address[i]);
    ASSERT_EQ(started.code, 0) << started.out;
  }
  for (int i = 1; i <= 2; ++i) ASSERT_TRUE(Loaded(i, 1)) << Console(i);
  for (int i = 1; i <= 2; ++i)
    EXPECT_NE(Shell(i, "configShow").find("Version: STUDIO"), std::string::npos) << Console(i);
  ExpectPair();
  // The set's time servers on the lab's network (10.10.1.2 and .3) answer: each board sets its
  // clock from one of them once engaged, and no board logs a request gone unanswered.
  for (int i = 1; i <= 2; ++i) {
    std::string time;
    EXPECT_TRUE(Eventually([&] {
      time = Shell(i, "timeShow");
      return time.find(" Server  10.10.1.") != std::string::npos;
    })) << time << Console(i);
    EXPECT_EQ(Console(i).find("SNTP client error"), std::string::npos) << Console(i);
  }

  // What the subscribed clients saw: a BOOTP reply per board, each board's list file sent whole.
  for (int i = 0; i < 2; ++i) {
    std::string key = kBoards[i].key;
    EXPECT_NE(ReadFile(bootp_).find("Bootp reply sent to " + address[i] + " " + key), std::string::npos)
        << ReadFile(bootp_);
    EXPECT_NE(ReadFile(transfers_).find("path = \"active/" + key.substr(6) + ".cfg\""), std::string::npos)
        << ReadFile(transfers_);
  }
  EXPECT_NE(ReadFile(transfers_).find("status = 2"), std::string::npos);

  // The board status server hears both boards' hallos: it knows boards 0 and 1 by the set's
  // addresses, and a board not heard from has no hallo (all zero).
  Subscribe("Corvane.Board.Status.Server IBoardStat.advise -1 65535 --sink IBoardNotify", boards);
  for (int i = 0; i < 2; ++i) {
    std::string hallo;
    EXPECT_TRUE(Eventually([&] {
      hallo = RunCommand(Comtool("call Corvane.Board.Status.Server IBoardStat.getHelloInfo " + std::to_string(i))).out;
      return hallo.find("status = 0") != std::string::npos && hallo.find("halloInfo") != std::string::npos &&
             hallo.find(R"(halloInfo = "\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000")") ==
                 std::string::npos;
    })) << hallo
        << ReadFile(boards);
  }

  // A take from the PC on the legacy link reaches the active board's crosspoint: CAM4 (logical
  // input 6 of STUDIO VIDEO, its input 7) to MON3 (logical output 4, its output 4), on the
  // crosspoint level 1 of STUDIO VIDEO.
  const std::uint16_t level = 0, input = 6, output = 4;
  suite::socket::LogicalSwitch take(0, 0, std::span(&level, 1), std::span(&input, 1), std::span(&output, 1));
  std::string hex;
  for (auto b : take.GetBytes()) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  auto sent = RunCommand(InServer(Build("suite/tools/netprobe/netprobe") + " send 0x8020 " + hex));
  EXPECT_EQ(sent.code, 0) << sent.out;
  std::string matrix;
  EXPECT_TRUE(Eventually([&] {
    matrix = Shell(active_, "matrixShow 1,4,1");
    return matrix.find("      4     7") != std::string::npos;
  })) << matrix;

  // REBOOT naming board 0 reboots that board only; it comes back with STUDIO.
  const auto replies = Count(ReadFile(bootp_), "Bootp reply sent to " + address[0]);
  auto reboot = RunCommand(Comtool("call Corvane.Control.Center.Server ICommandDeck.sendCommand 1 1 0"));
  EXPECT_NE(reboot.out.find("status = 0"), std::string::npos) << reboot.out;
  ASSERT_TRUE(Loaded(1, 2)) << Console(1);
  EXPECT_NE(Shell(1, "configShow").find("Version: STUDIO"), std::string::npos);
  EXPECT_EQ(Count(Console(2), "Configuration successfully loaded"), 1u) << Console(2);
  EXPECT_GT(Count(ReadFile(bootp_), "Bootp reply sent to " + address[0]), replies) << ReadFile(bootp_);

  // A name that is no set name starts nothing.
  auto refused =
      RunCommand(Comtool("call Corvane.Control.Center.Server ICommandDeck.selectSet 5 ../x --sink ICommandDeckNotify"));
  EXPECT_NE(refused.out.find("(setname)"), std::string::npos) << refused.out;
}

// The client programs' controls over the suite's servers with a real board: a take from the
// router control reaches the active board's crosspoint and comes back as the router status
// control's event; a refusal as its switch response; the board status control hears the
// board's hallo and information.
// A pair whose standby starts first keeps the roles its start gave: CTRLA-R, started first in
// a new frame, waits for its master (rebooting onto its code, it hands nothing over); CTRLA
// starts once CTRLA-R has loaded. Within the frame's lone wait CTRLA claims the frame at its
// start; after it CTRLA-R has the frame alone and keeps it. Either way the frame changes hands
// once: one board says it took control, the other never does, and the active board is the one
// that said so.
TEST_F(SuiteLab, APairStartedStandbyFirstKeepsTheRolesItsStartGave) {
  BootStudio(true, false);
  if (HasFatalFailure())
    return;
  const auto took = [&](int board) {
    const std::string console = Console(board);
    int n = 0;
    for (auto at = console.find("took control of the frame"); at != std::string::npos;
         at = console.find("took control of the frame", at + 1))
      ++n;
    return n;
  };
  // The active board says why at its background's next period; the standby has the active
  // board's table whole (the moment a later own table would ask for the frame).
  const std::string why = active_ == 1 ? "took control of the frame at its start" : "took control of the frame alone";
  EXPECT_TRUE(Eventually([&] { return Console(active_).find(why) != std::string::npos; })) << Console(active_);
  std::string table;
  EXPECT_TRUE(Eventually([&] {
    table = Shell(3 - active_, "partnerTableShow");
    return table.find("Partner table: idle") != std::string::npos &&
           table.find("Tables taken whole from the partner 0") == std::string::npos;
  })) << table;
  EXPECT_NE(table.find("Frame asked for a later own table 0"), std::string::npos) << table;
  EXPECT_TRUE(FrontPanelBoard(active_).ends_with(", ACTIVE")) << FrontPanelBoard(active_);
  EXPECT_EQ(took(active_), 1) << Console(active_);
  EXPECT_EQ(took(3 - active_), 0) << Console(3 - active_);
}

// The pair killed with either board active last, then both started together (in either order):
// the start gives the frame to the board active last, once. It keeps it: the standby takes its
// table whole and asks for nothing, and neither board takes control again.
TEST_F(SuiteLab, APairStartedTogetherGivesTheFrameToTheBoardActiveLast) {
  BootStudio();
  if (HasFatalFailure())
    return;
  auto pid = [&](int b) {
    const std::string lock = ReadFile(lab_ / ("b" + std::to_string(b)) / "board.lock");
    return lock.substr(0, lock.find('\n'));
  };
  auto killed = [&](int b) {
    const std::string p = pid(b);
    RunCommand("kill -9 " + p);
    return Eventually([&] { return RunCommand("kill -0 " + p + " 2>&1").code != 0; });
  };
  auto start = [&](int b) {
    auto started =
        RunCommand(std::string(LABNET) + " start-board " + lab_.string() + " " + LAB_BUILD_DIR + " " +
                   std::to_string(b) + " --mac " + kBoards[b - 1].mac + " --ip " + AddressOf(kBoards[b - 1].key));
    ASSERT_EQ(started.code, 0) << started.out;
  };
  const auto took = [&](const std::string& console) {
    int n = 0;
    for (auto at = console.find("took control of the frame"); at != std::string::npos;
         at = console.find("took control of the frame", at + 1))
      ++n;
    return n;
  };
  struct Round {
    int last;   // the board active when both die
    int first;  // the board started first
  };
  for (const Round round : {Round{2, 1}, Round{2, 2}, Round{1, 2}, Round{1, 1}}) {
    SCOPED_TRACE("board " + std::to_string(round.last) + " active last, board " + std::to_string(round.first) +
                 " started first");
    // The board to be active last holds the frame (its partner killed, it takes over), then dies.
    if (active_ != round.last) {
      ASSERT_TRUE(killed(active_));
      ASSERT_TRUE(Eventually([&] { return FrontPanelBoard(round.last).ends_with(", ACTIVE"); }));
      ASSERT_TRUE(killed(round.last));
    } else {
      ASSERT_TRUE(killed(3 - round.last));
      ASSERT_TRUE(killed(round.last));
    }
    // Each start begins the board's console anew.
    start(round.first);
    start(3 - round.first);
    for (int b = 1; b <= 2; ++b) ASSERT_TRUE(Loaded(b, 1)) << Console(b);
    const int holder = round.last, standby = 3 - round.last;
    EXPECT_TRUE(Eventually([&] {
      return Console(holder).find("took control of the frame at its start") != std::string::npos;
    })) << Console(holder);
    std::string table;
    EXPECT_TRUE(Eventually([&] {
      table = Shell(standby, "partnerTableShow");
      return table.find("Partner table: idle") != std::string::npos &&
             table.find("Tables taken whole from the partner 0") == std::string::npos;
    })) << table;
    EXPECT_NE(table.find("Frame asked for a later own table 0"), std::string::npos) << table;
    EXPECT_TRUE(FrontPanelBoard(holder).ends_with(", ACTIVE")) << FrontPanelBoard(holder);
    EXPECT_TRUE(FrontPanelBoard(standby).ends_with(", IDLE (partner active)")) << FrontPanelBoard(standby);
    EXPECT_EQ(took(Console(holder)), 1) << Console(holder);
    EXPECT_EQ(took(Console(standby)), 0) << Console(standby);
    active_ = holder;
  }
}

// Both boards die one after the other, and the first to die comes back alone: it takes the
// frame after the lone wait on the table it saved, and when its partner (which answered the
// later take) returns, the frame is the partner's again; both boards and the suite's matrix
// status carry the later take.
TEST_F(SuiteLab, TheLatestTakeOutlivesBothBoardsWhicheverReturnsFirst) {
  BootStudio();
  if (HasFatalFailure())
    return;
  const std::string suitectl = Build("suite/tools/suitectl/suitectl");
  auto call = [&](const std::string& args) { return RunCommand(InServer(suitectl + " call " + args)); };
  // A listener of the matrix status server holds it running; ended by SIGTERM at the end.
  const auto status = dir_ / "status.txt", listener = dir_ / "listener";
  ::system((InServer(suitectl + " events MatrixStatusCtl --start-notify-all") + " >" + status.string() +
            " 2>&1 & echo $! >" + listener.string())
               .c_str());
  EXPECT_TRUE(Eventually([&] { return ReadFile(status).find("listening") != std::string::npos; })) << ReadFile(status);
  struct EndListener {
    std::string pid;
    ~EndListener() { RunCommand("kill -TERM " + pid); }
  } endListener{ReadFile(listener)};
  // MON3 (logical output 4 of STUDIO VIDEO) as the matrix status server has it.
  auto routed = [&] { return call("MatrixStatusCtl 10 4 0").out; };
  // The physical input on MON3 of the crosspoint level 1, as board `b`'s table has it.
  auto carried = [&](int b) {
    static const std::regex row(R"(\n +4 +(-?[0-9]+) )");
    const std::string rows = Shell(b, "statusShow 1,4,1");
    std::smatch m;
    return std::regex_search(rows, m, row) ? std::stoi(m[1]) : -1;
  };
  auto pid = [&](int b) {
    const std::string lock = ReadFile(lab_ / ("b" + std::to_string(b)) / "board.lock");
    return lock.substr(0, lock.find('\n'));
  };
  auto start = [&](int b) {
    auto started =
        RunCommand(std::string(LABNET) + " start-board " + lab_.string() + " " + LAB_BUILD_DIR + " " +
                   std::to_string(b) + " --mac " + kBoards[b - 1].mac + " --ip " + AddressOf(kBoards[b - 1].key));
    ASSERT_EQ(started.code, 0) << started.out;
  };
  const int first = active_, second = 3 - active_;
  // CAM4 (logical input 6) to MON3 on the active board; the standby follows it.
  ASSERT_EQ(call("MatrixControlCtl 2 1 0 6 4").code, 0);
  EXPECT_TRUE(Eventually([&] { return routed() == "6\n" && carried(second) == carried(first); })) << routed();
  const int cam4 = carried(first);
  // The active board killed, its partner takes over and takes input 5 to MON3; then it stops.
  RunCommand("kill -9 " + pid(first));
  EXPECT_TRUE(Eventually([&] { return FrontPanelBoard(second).ends_with(", ACTIVE"); })) << FrontPanelBoard(second);
  ASSERT_EQ(call("MatrixControlCtl 2 1 0 5 4").code, 0);
  EXPECT_TRUE(Eventually([&] { return carried(second) != cam4 && carried(second) >= 0; })) << carried(second);
  const int later = carried(second);
  ASSERT_NE(later, cam4);
  const std::string stopped = pid(second);
  RunCommand("kill -TERM " + stopped);
  EXPECT_TRUE(Eventually([&] { return RunCommand("kill -0 " + stopped + " 2>&1").code != 0; }));
  // The first board alone: after the lone wait it has the frame, on its own saved table.
  start(first);
  EXPECT_TRUE(Eventually([&] { return FrontPanelBoard(first).ends_with(", ACTIVE"); })) << FrontPanelBoard(first);
  EXPECT_EQ(carried(first), cam4) << "the lone board runs on the table it saved";
  // Its partner returns with the later take: the frame is its again, and everyone has that take.
  start(second);
  std::string was, now;
  EXPECT_TRUE(Eventually([&] {
    was = FrontPanelBoard(first);
    now = FrontPanelBoard(second);
    return now.ends_with(", ACTIVE") && was.ends_with(", IDLE (partner active)") && carried(first) == later &&
           carried(second) == later && routed() == "5\n";
  })) << was
      << " / " << now << " / " << carried(first) << " " << carried(second) << " " << routed() << "\n"
      << Shell(first, "partnerTableShow") << Shell(second, "partnerTableShow") << Console(first) << Console(second);
}

TEST_F(SuiteLab, TheControlsTakeOnABoardAndHearItsStatus) {
  // The control-center server (BOOTP) and the transfer server (TFTP) serve the boards while
  // a client holds them.
  HoldServersAndSelectStudio();
  if (HasFatalFailure())
    return;

  const std::string suitectl = Build("suite/tools/suitectl/suitectl");
  auto call = [&](const std::string& args) { return RunCommand(InServer(suitectl + " call " + args)); };
  // Listeners that stay, printing into files; ended by SIGTERM at the end.
  std::vector<std::string> pids;
  auto listen = [&](const std::string& args, const fs::path& file) {
    const auto pid = dir_ / ("pid" + std::to_string(pids.size()));
    ::system(
        (InServer(suitectl + " events " + args) + " >" + file.string() + " 2>&1 & echo $! >" + pid.string()).c_str());
    EXPECT_TRUE(Eventually([&] { return ReadFile(file).find("listening") != std::string::npos; })) << ReadFile(file);
    pids.push_back(ReadFile(pid));
  };
  auto endListeners = [&] {
    for (const auto& pid : pids) RunCommand("kill -TERM " + pid);
  };
  const auto status = dir_ / "status.txt", boards = dir_ / "boards.txt";
  // The board status server tells its subscribers a board's hallo only when the board's state
  // in it changes (its first hallo, a change of role): the board status control subscribes
  // before the boards start, so that it hears each of them.
  listen("CardWatchCtl --start-notify-all --mask 39", boards);
  StartBoards();
  if (HasFatalFailure()) {
    endListeners();
    return;
  }
  listen("MatrixStatusCtl --start-notify-all", status);

  // CAM4 (logical input 6) to MON3 (logical output 4) on STUDIO VIDEO (logical level 0, the
  // crosspoint level 1, where they are input 7 and output 4).
  auto take = call("MatrixControlCtl 2 1 0 6 4");
  EXPECT_EQ(take.code, 0) << take.out;
  std::string matrix;
  EXPECT_TRUE(Eventually([&] {
    matrix = Shell(active_, "matrixShow 1,4,1");
    return matrix.find("      4     7") != std::string::npos;
  })) << matrix;
  // RouterStatusChanged cookie output input level flags panel rsp time
  auto heard = [&](const std::string& what) {
    return Eventually([&] { return ReadFile(status).find(what) != std::string::npos; });
  };
  // The status file from the first line naming `what` on, or nothing when none does.
  auto from = [&](const std::string& what) {
    const std::string text = ReadFile(status);
    const auto at = text.find(what);
    return at == std::string::npos ? std::string() : text.substr(at);
  };
  EXPECT_TRUE(heard("RouterStatusChanged")) << ReadFile(status);
  const std::string line = from("RouterStatusChanged");
  EXPECT_NE(line.find(" 4 6 0 "), std::string::npos) << line;
  EXPECT_EQ(call("MatrixStatusCtl 10 4 0").out, "6\n");

  // Locked by panel 5, the output refuses the take of the PC's panel 0: the switch response
  // with code 7 (LOCKED). Released whatever panel holds it (code 5): flags 0 again.
  const std::string settings = Build("platform/registry/corvane-settings");
  const std::string key = "'HKLM\\SOFTWARE\\Tarnwood\\Corvane\\MatrixControlServer' Panel";
  RunCommand(InServer(settings + " set-number " + key + " 5"));
  EXPECT_EQ(call("MatrixControlCtl 4 1 1 0 4").code, 0);
  // The flags' bit 0x0002: locked (the board's own bit 0x0001 marks a status it holds).
  auto flags = [&] { return std::stoi(call("MatrixStatusCtl 11 4 0").out); };
  EXPECT_TRUE(Eventually([&] { return (flags() & 0x0002) != 0; })) << call("MatrixStatusCtl 8 4 0").out;
  RunCommand(InServer(settings + " set-number " + key + " 0"));
  EXPECT_EQ(call("MatrixControlCtl 2 1 0 5 4").code, 0);
  EXPECT_TRUE(heard("SwitchResponse")) << ReadFile(status);
  const std::string refused = from("SwitchResponse");
  EXPECT_NE(refused.find(" 7 "), std::string::npos) << refused;
  EXPECT_EQ(call("MatrixControlCtl 4 1 5 0 4").code, 0);
  EXPECT_TRUE(Eventually([&] { return (flags() & 0x0006) == 0; })) << call("MatrixStatusCtl 8 4 0").out;
  // The release's event (flags 1, panel 0) after the refusal: the listener writes it as the
  // server tells it, which may be after the table answers the flags.
  EXPECT_TRUE(Eventually([&] { return from("SwitchResponse").find(" 4 6 0 1 0 0 ") != std::string::npos; }))
      << ReadFile(status);

  // A restore entry with code 3 protects the output for the entry's panel (5).
  EXPECT_EQ(call("MatrixControlCtl 7 1 0 6 4 3 5 99").code, 0);
  std::string full;
  EXPECT_TRUE(Eventually([&] {
    full = call("MatrixStatusCtl 8 4 0").out;
    return (flags() & 0x0004) != 0 && full.find("panel = 5\n") != std::string::npos;
  })) << full;

  // A physical take of the crosspoint level 1's input 2 to its output 5, and the physical
  // status of output 5 asked on logical level 0: the answer names input 2.
  EXPECT_EQ(call("MatrixControlCtl 3 1 0 2 5").code, 0);
  EXPECT_TRUE(
      Eventually([&] { return Shell(active_, "matrixShow 1,5,1").find("      5     2") != std::string::npos; }));
  const auto answer = call("MatrixPhysStatusCtl 1 5 0 --events 1");
  EXPECT_NE(answer.out.find("PhysicalStatus 1 5 2 0"), std::string::npos) << answer.out;

  // The board status control: each board's last hallo heard carries its role in the frame
  // (board i of the lab is board i - 1 of the set).
  // HelloStatus board state timeSource ticks time
  auto lastState = [&](int board) {
    static const std::regex hallo(R"(HelloStatus ([0-9]+) (-?[0-9]+) )");
    const std::string text = ReadFile(boards);
    int state = -1;
    for (std::sregex_iterator m(text.begin(), text.end(), hallo), end; m != end; ++m)
      if (std::stoi((*m)[1]) == board - 1)
        state = std::stoi((*m)[2]);
    return state;
  };
  EXPECT_TRUE(Eventually([&] {
    return lastState(active_) == formats::legacy::Hallo::kActive &&
           lastState(3 - active_) == formats::legacy::Hallo::kStandby;
  })) << "board " << active_ << " active\n"
      << ReadFile(boards);
  // The first board's general, memory and CRC information, told once it answered the server's
  // request at its first hallo; member 13 asks the board again, and they are told once more.
  const auto told = [&] {
    const std::string b = ReadFile(boards);
    return std::array<std::size_t, 3>{Count(b, "GeneralInfo 0 "), Count(b, "MemoryInfo 0 "), Count(b, "CRCInfo 0 ")};
  };
  EXPECT_TRUE(Eventually([&] {
    const auto now = told();
    return now[0] > 0 && now[1] > 0 && now[2] > 0;
  })) << ReadFile(boards);
  const auto before = told();
  EXPECT_EQ(call("CardWatchCtl 13 0").code, 0);
  EXPECT_TRUE(Eventually([&] {
    const auto now = told();
    return now[0] > before[0] && now[1] > before[1] && now[2] > before[2];
  })) << ReadFile(boards);
  // SIGTERM ends the listeners in order.
  for (const auto& pid : pids) {
    RunCommand("kill -TERM " + pid);
    // Gone, or a zombie that nobody reaps.
    EXPECT_TRUE(Eventually([&] {
      const std::string state = RunCommand("ps -o stat= -p " + pid).out;
      return state.find_first_not_of(" \n") == std::string::npos || state.find('Z') != std::string::npos;
    })) << pid
        << RunCommand("ps -o pid,stat,cmd -p " + pid).out;
  }
}

}  // namespace

// The road of a bus-source change on STUDIO: the master-control simulator (driven by
// vantorsim) tells the follow engine that bus source 2 of channel MCS1 now holds entry 2 of
// CH1IN; the engine's bank switches that entry's video input (CAM4, on the channel's external
// video level STUDIO VIDEO) to its output MON3 through the router control server, and the
// active board's crosspoint carries it.
TEST_F(SuiteLab, ABusSourceChangeOfTheSwitcherReachesTheBanksOutputOnTheBoard) {
  HoldServersAndSelectStudio();
  if (HasFatalFailure())
    return;
  const std::string address = AddressOf(kBoards[0].key);
  auto started = RunCommand(std::string(LABNET) + " start-board " + lab_.string() + " " + LAB_BUILD_DIR + " 1 --mac " +
                            kBoards[0].mac + " --ip " + address);
  ASSERT_EQ(started.code, 0) << started.out;
  ASSERT_TRUE(Loaded(1, 1)) << Console(1);

  // The engine, its cache read from STUDIO through the configuration server, follows until
  // it has sent one list: bus source 2 of channel MCS1 on CAM 4, to MON3.
  const auto road = dir_ / "road.txt";
  ::system((InServer("timeout 300 " + Build("suite/programs/VantorMonitorFollow/follow-road") + " 1 MON3") + " >" +
            road.string() + " 2>&1 &")
               .c_str());
  ASSERT_TRUE(Eventually([&] { return ReadFile(road).find("following") != std::string::npos; })) << ReadFile(road);
  auto played = RunCommand(InServer(Build("suite/tools/vantorsim/vantorsim") + " play " +
                                    Source("suite/tools/vantorsim/test/data/studio-bus-change.scn")));
  ASSERT_EQ(played.code, 0) << played.out;
  // MON3 is STUDIO VIDEO's physical output 4, CAM4 its physical input 7.
  std::string matrix;
  EXPECT_TRUE(Eventually([&] {
    matrix = Shell(active_, "matrixShow 1,4,1");
    return matrix.find("      4     7") != std::string::npos;
  })) << matrix
      << ReadFile(road);
  const std::string log = ReadFile(road);
  EXPECT_NE(log.find("Switching Monitor Bank <MON3 bank>, Channel Number = 0, video level = 0, input set = CH1IN"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Bus Source Switch sent:input: CAM4, output: MON3, level: VIDEO"), std::string::npos) << log;
}

// CommandDeck's window in this process over the lab's installation (the servers that listen
// on the lab's network run in the server namespace, held there by clients): STUDIO chosen
// on its Configuration tab with "Select and Reboot", the two boards on the CardWatch tab with
// their configuration checks, their transfers on the TFTP Status tab and their BOOTP replies
// on the Bootp tab; then the first board rebooted from the Board Info/Control tab shows
// LOADING... and comes back.
TEST_F(SuiteLab, CommandDeckWatchesTheBoardsThroughASelectionAndAReboot) {
  SubscribeToBootpAndTransfers();
  if (HasFatalFailure())
    return;
  // This thread (and the servers it starts, the board status server among them) joins the
  // server namespace, where the boards' hallos arrive; it goes back at the end.
  ServerSide side(server_, root_);
  ASSERT_TRUE(side.joined) << server_;
  {
    suite::commanddeck::ServerControls controls;
    suite::commanddeck::CommandDeckForm form(controls);
    form.EndProgram = [] { ADD_FAILURE() << "the program would end"; };
    form.Load();
    const auto runUntil = [&](const std::function<bool()>& done) { return side.runUntil(done); };
    int studio = -1;
    for (int i = 0; i < form.ConfigList.ListCount(); ++i)
      if (form.ConfigList.List(i) == "STUDIO")
        studio = i;
    ASSERT_GE(studio, 0);
    form.ConfigList.clickItem(studio);
    form.ActivateButton.click();  // Select and Reboot is chosen at start
    ASSERT_TRUE(runUntil([&] { return form.ConfigControlsLoaded() && !form.ccControlForm().ChangeInProgress(); }));
    EXPECT_EQ(form.CurrentSetLabel.Caption(), "STUDIO");

    // STUDIO's two routing boards, at the rows of their addresses.
    std::string address[2];
    int row[2];
    for (int i = 0; i < 2; ++i) {
      address[i] = AddressOf(kBoards[i].key);
      in_addr a{};
      ::inet_pton(AF_INET, address[i].c_str(), &a);
      row[i] = form.IP2GridRow(static_cast<std::int32_t>(ntohl(a.s_addr)));
      EXPECT_GE(row[i], 1) << address[i];
      auto started = RunCommand(std::string(LABNET) + " start-board " + lab_.string() + " " + LAB_BUILD_DIR + " " +
                                std::to_string(i + 1) + " --mac " + kBoards[i].mac + " --ip " + address[i]);
      ASSERT_EQ(started.code, 0) << started.out;
    }
    auto& cards = form.CardWatchGrid;
    auto& info = form.BoardInfoGrid;
    auto& tftp = form.TFTPGrid;
    const auto running = [&](int row) {
      const auto state = cards.TextMatrix(row, 1);
      return !state.empty() && state != "Inactive" && state != "LOADING..." &&
             cards.cellBackColor(row, 1) == suite::commanddeck::colour::Green;
    };
    // Both boards booted: LOADING... while they download, then running states, their
    // transfers done, the configuration and code checks OK (each board's information comes
    // on its own).
    bool loading[2] = {false, false};
    EXPECT_TRUE(runUntil([&] {
      for (int i = 0; i < 2; ++i) loading[i] = loading[i] || cards.TextMatrix(row[i], 1) == "LOADING...";
      for (int r : row)
        if (!running(r) || info.TextMatrix(r, 2) != "OK" || info.TextMatrix(r, 3) != "OK" ||
            !tftp.TextMatrix(r, 2).starts_with("Transfer succeeded"))
          return false;
      return true;
    })) << cards.TextMatrix(row[0], 1)
        << " / " << cards.TextMatrix(row[1], 1) << " / " << info.TextMatrix(row[0], 2) << " / "
        << info.TextMatrix(row[1], 2) << " / " << info.TextMatrix(row[0], 3) << " / " << info.TextMatrix(row[1], 3)
        << " / " << tftp.TextMatrix(row[0], 2) << " / " << tftp.TextMatrix(row[1], 2) << "\n"
        << Console(1);
    EXPECT_TRUE(loading[0] && loading[1]);
    ExpectPair();
    EXPECT_EQ(info.TextMatrix(row[0], 3), "OK");
    EXPECT_EQ(info.TextMatrix(row[1], 3), "OK");
    for (int i = 0; i < 2; ++i) {
      bool listed = false;
      for (int l = 0; l < form.BootpList.ListCount(); ++l)
        listed = listed || form.BootpList.List(l).find("Bootp reply sent to " + address[i]) != std::string::npos;
      EXPECT_TRUE(listed) << address[i];
    }

    // The pair's active board rebooted from the Board Info/Control tab (its files are up to
    // date: no transfer): its standby takes the frame over meanwhile, and the board comes back
    // running as the pair's standby. The window sees it through its own poll of the boards'
    // hallos, every 10 s of its timer, moved here.
    const auto poll = [&] { side.ui.loop().advance(10000); };
    const int rebooted = active_, partner = 3 - active_;
    const int rebootedRow = row[rebooted - 1], partnerRow = row[partner - 1];
    form.TabStrip1.clickTab(suite::commanddeck::kBoardInfo);
    form.ToggleBoardSelection(info, rebootedRow, 1);
    form.BoardRebootButton.click();
    EXPECT_TRUE(runUntil([&] { return Count(Console(rebooted), "Configuration successfully loaded") >= 2; }))
        << Console(rebooted);
    std::string was, now;
    EXPECT_TRUE(Eventually([&] {
      was = FrontPanelBoard(rebooted);
      now = FrontPanelBoard(partner);
      return was.ends_with(", IDLE (partner active)") && now.ends_with(", ACTIVE");
    })) << "rebooted board "
        << rebooted << ": " << was << "\nits partner: " << now;
    EXPECT_TRUE(runUntil([&] {
      poll();
      return running(rebootedRow) && cards.TextMatrix(rebootedRow, 1) == "Standby-Auto" &&
             cards.TextMatrix(partnerRow, 1) == "Active-Auto";
    })) << cards.TextMatrix(rebootedRow, 1)
        << " " << cards.RowData(rebootedRow) << " / " << cards.TextMatrix(partnerRow, 1) << " "
        << cards.RowData(partnerRow) << "\n"
        << Console(1);
    form.Unload();
  }
}

namespace {

// SetInfo and CardWatch over the lab's installation with STUDIO's two boards running:
// SetInfo lists both with their current set, and the first board's upload brings both set
// archives into logdata/ through the armed file-transfer server, which refuses the second
// board's writes during that upload; the boards' own configuration answers read as one
// record each; CardWatch shows both boards with matching state, code and configuration
// checks, and the board whose configuration file changed turns red and starts the alarm.
TEST_F(SuiteLab, SetInfoAndCardWatchSeeTheLabsBoards) {
  HoldServersAndSelectStudio();
  if (HasFatalFailure())
    return;
  // The set's archive, which the boards fetch with their configuration; the first board also
  // keeps the archive of an earlier set beside it.
  std::ofstream(root_ / "active" / "_active.zip") << std::string(1000, 'a');
  StartBoards();
  if (HasFatalFailure())
    return;
  fs::path kept;
  for (const auto& entry : fs::recursive_directory_iterator(lab_ / "b1"))
    if (entry.path().filename() == "_Active.zip")
      kept = entry.path();
  ASSERT_FALSE(kept.empty()) << Console(1);
  std::ofstream(kept.parent_path() / "_Prev.zip") << std::string(600, 'p');
  // The second board keeps archives of its own, which must never reach logdata/.
  const fs::path kept2 = FindInBoard(2, "_Active.zip");
  ASSERT_FALSE(kept2.empty()) << Console(2);
  std::ofstream(kept2.parent_path() / "_Prev.zip") << std::string(700, 'q');
  const std::string first = AddressOf(kBoards[0].key), second = AddressOf(kBoards[1].key);

  ServerSide side(server_, root_);
  ASSERT_TRUE(side.joined) << server_;
  auto& ui = side.ui;
  const auto runUntil = [&](const std::function<bool()>& done) { return side.runUntil(done); };
  {
    suite::setinfo::ServerControls controls;
    suite::setinfo::frmSetInfo form(controls);
    form.LoadWait = [] {};
    form.Load();
    const auto lines = [&] {
      std::vector<std::string> l;
      for (int i = 0; i < form.lstSetInfo.ListCount(); ++i) l.push_back(form.lstSetInfo.List(i));
      return l;
    };
    const auto log = [&] {
      std::string l;
      for (int i = 0; i < form.lstActivityLog.ListCount(); ++i) l += form.lstActivityLog.List(i) + "\n";
      return l;
    };
    form.radioBroadcast.SetValue(true);  // the lab's boards hear the broadcast on their link
    EXPECT_TRUE(runUntil([&] { return form.RecordCount() == 2; })) << log();
    for (const auto& line : lines()) EXPECT_NE(line.find("STUDIO"), std::string::npos) << line;
    ui.loop().advance(250);
    form.lstSetInfo.clickItem(0);
    ASSERT_TRUE(form.btnUpload.Enabled()) << log();
    const auto armedAt = std::chrono::steady_clock::now();
    form.btnUpload.on.Click();
    // While the first board's upload is armed, the second board is commanded to upload its
    // archives too, as SetInfo commands a board: the file-transfer server refuses its writes.
    const auto pc = suite::controls::ReadPcNetworkInfo();
    ASSERT_TRUE(SendBoardCommand(second, pc.rebootPort, suite::controls::UploadCommand(Mac(kBoards[1].mac))));
    const auto refusals = [&] { return Count(TransferServerLog(), "refused from " + second + ":"); };
    EXPECT_TRUE(Eventually([&] { return refusals() >= 2; })) << TransferServerLog() << Console(2);
    const auto refusedAfter = std::chrono::steady_clock::now() - armedAt;
    const auto uploaded = [&](const char* name) {
      const auto file = platform::sys::findIgnoringCase(root_ / "logdata", name);
      return file ? ReadFile(*file) : std::string("(none)");
    };
    // The first board's two archives whole in logdata/, however long a loaded machine takes;
    // only then does the window's upload check look (its ticks are the loop's, moved here), so
    // that it neither gives up early nor sees a file still being written.
    EXPECT_TRUE(Eventually([&] {
      return uploaded("_active.zip") == std::string(1000, 'a') && uploaded("_prev.zip") == std::string(600, 'p');
    })) << "the first board's archives in logdata/\n"
        << TransferServerLog() << Console(1);
    EXPECT_TRUE(runUntil([&] {
      ui.loop().advance(suite::setinfo::kUploadCheckMs);
      return log().find("have been uploaded") != std::string::npos || form.UploadTicks() > 20;
    })) << log();
    EXPECT_NE(log().find("The selected board's Active and Previous Configuration Sets have been uploaded."),
              std::string::npos)
        << log() << ReadFile(transfers_) << Console(1);
    // The second board's two writes were refused as writes no upload armed for its address,
    // and none of its transfers started; the archives in logdata/ are the first board's.
    const std::string xfer = TransferServerLog();
    EXPECT_EQ(Count(xfer, "a write that no upload armed for this address"), 2u) << xfer;
    {
      std::istringstream lines(xfer);
      for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.find("write of") != std::string::npos &&
                     line.find(" by " + second + " ") != std::string::npos)
            << line;
    }
    EXPECT_NE(xfer.find("upload armed for " + first), std::string::npos) << xfer;
    EXPECT_EQ(uploaded("_active.zip"), std::string(1000, 'a'));
    EXPECT_EQ(uploaded("_prev.zip"), std::string(600, 'p'));
    // Seen within the window the first board's upload was armed for, so the refusal is the
    // address's, not the window's end (a machine too slow for that shows it here).
    if (refusedAfter >= std::chrono::seconds(suite::setinfo::kUploadWindowSeconds))
      std::cerr << "note: the second board's refusals were seen only after the upload window\n";
    form.Unload();
  }

  // The boards' own answers to a configuration request, as SetInfo's reader takes them: one
  // record per board with its address and its current set STUDIO. Kept in answers/ of the
  // lab's folder (the fuzz seeds of the reader come from there).
  {
    const auto answers = RequestConfigurationAnswers(2);
    ASSERT_EQ(answers.size(), 2u);
    fs::create_directories(dir_ / "answers");
    for (const auto& [from, bytes] : answers) {
      suite::controls::ConfigurationDatagram kind{};
      const auto record = suite::controls::ReadSetInfoAnswer(bytes, &kind);
      ASSERT_TRUE(record) << from << " " << bytes.size();
      EXPECT_EQ(record->ipText, from);
      EXPECT_EQ(record->currentSetName, "STUDIO");
      std::ofstream(dir_ / "answers" / (from + ".bin"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  {
    suite::cardwatch::ServerControls controls;
    suite::cardwatch::Form1 form(controls);
    form.EndProgram = [] { ADD_FAILURE() << "the program would end"; };
    ASSERT_TRUE(form.Start());
    form.Load();
    // The window reads every board's information and only then subscribes to its changes: an
    // answer that reaches the board status server in between (it asks the boards as it starts)
    // tells the window nothing, and the general information read before the code CRC may lack
    // the application the CRC is checked against. Refresh asks every board again, and their
    // answers come to the subscribed window as events.
    form.Command1.click();
    const auto good = [&](int row) {
      for (int col : {4, 5, 6})
        if (form.StatusGrid.cellBackColor(row, col) != suite::cardwatch::colour::Good)
          return false;
      return true;
    };
    // Each row's application, status and CRC cells with their colours (G: good, else the colour).
    const auto cells = [&] {
      std::string text;
      for (int row : {1, 2}) {
        text += row == 1 ? "" : " / ";
        for (int col : {1, 4, 5, 6}) {
          const auto colour = form.StatusGrid.cellBackColor(row, col);
          const std::string shown = !colour                                     ? "none"
                                    : *colour == suite::cardwatch::colour::Good ? "G"
                                                                                : std::to_string(*colour);
          text += "[" + form.StatusGrid.TextMatrix(row, col) + " " + shown + "]";
        }
      }
      return text;
    };
    // A board's status comes as the board status server's event and, at every 10-second tick
    // of the window's clock, as the window asks for it: a status that changed between the
    // window's first reading and its subscription is no event, and comes at the next tick
    // (which enables Refresh again too).
    EXPECT_TRUE(runUntil([&] {
      ui.loop().advance(10000);
      return good(1) && good(2);
    })) << cells();
    // STUDIO's other boards are not started here: theirs are the bad checks that beep.
    ui.loop().advance(5000);
    EXPECT_EQ(form.Alarm(0).ConfigCrcOk, 1);
    EXPECT_EQ(form.Alarm(1).AppCrcOk, 1);

    // The second board's configuration file changed on its disk: its CRC no longer matches
    // the active set's. Refresh asks the boards again: its configuration cell turns red, the
    // first board's stays green, and the alarm beeps every 500 ms.
    const fs::path config = FindInBoard(2, "CONFIG.DAT");
    ASSERT_FALSE(config.empty()) << Console(2);
    {
      std::fstream file(config, std::ios::in | std::ios::out | std::ios::binary);
      file.seekg(-1, std::ios::end);
      char last = 0;
      file.get(last);
      file.seekp(-1, std::ios::end);
      file.put(static_cast<char>(last ^ 0x01));
    }
    // STUDIO's boards that are not started here keep the alarm beeping already: the beeper is
    // stopped, as the alarm check stops it while every board is good, so that the second
    // board's bad configuration is what starts it again, at once.
    // The other boards' checks (hello/configuration/code), which the Refresh must leave as
    // they are for the second board's to be the one that starts the beeper.
    const auto others = [&] {
      std::string states;
      for (std::int16_t b = 0; b < form.BoardCount(); ++b)
        if (b != 1)
          states += std::to_string(form.Alarm(b).HelloOk) + "/" + std::to_string(form.Alarm(b).ConfigCrcOk) + "/" +
                    std::to_string(form.Alarm(b).AppCrcOk) + " ";
      return states;
    };
    const std::string othersBefore = others();
    form.AlarmTimer.SetEnabled(false);
    form.AlarmTimer.SetInterval(0);
    ASSERT_TRUE(form.Command1.Enabled());
    form.Command1.click();
    EXPECT_TRUE(runUntil([&] { return form.StatusGrid.cellBackColor(2, 6) == suite::cardwatch::colour::Bad; }))
        << form.StatusGrid.TextMatrix(2, 6);
    EXPECT_EQ(form.Alarm(1).ConfigCrcOk, 0);
    EXPECT_EQ(others(), othersBefore);
    EXPECT_EQ(form.StatusGrid.cellBackColor(1, 6), suite::cardwatch::colour::Good);
    EXPECT_EQ(form.AlarmTimer.Interval(), 500);
    const int beeps = ui.beeps;
    ui.loop().advance(1500);
    EXPECT_EQ(ui.beeps - beeps, 3);
    // The alarm check keeps it going while the board is bad.
    ui.loop().advance(5000);
    EXPECT_NE(form.AlarmTimer.Interval(), 0);
    form.Unload();
  }
}

}  // namespace

namespace {

// A datagram socket opened in network namespace `ns` (it stays there), bound to
// `address`:`port`; -1 when it cannot be made.
int DatagramSocketIn(const std::string& ns, const std::string& address, std::uint16_t port) {
  int fd = -1;
  std::thread([&] {
    const int target = ::open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (target < 0)
      return;
    const bool joined = ::setns(target, CLONE_NEWNET) == 0;
    ::close(target);
    if (!joined)
      return;
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd);
      fd = -1;
    }
  }).join();  // the thread's namespace ends with it; the socket keeps its own
  return fd;
}

// LineLoader's window over the lab's installation with STUDIO active: it lists the party-line
// board PLBOARD (an LX board whose port 7 carries protocol 5 in the compiled set's serial
// protocol list), and Download, clicked with PLBOARD chosen, has lineloadserver (started by the
// component layer in the server namespace) put one party-line download request naming the file
// on the lab's link to PLBOARD's address from the active set; a file outside the active folder
// is refused with the server's text in a message box and sends nothing. The routing boards'
// software is no party-line board: a lab namespace holds PLBOARD's address and hears its
// communication port.
TEST_F(SuiteLab, LineLoadersDownloadReachesThePartyLineBoard) {
  SelectStudio();
  if (HasFatalFailure())
    return;
  std::ofstream(root_ / "active" / "PARTY.PL") << "party-line data\n";
  std::ofstream(root_ / "OUTSIDE.PL") << "not served to the boards\n";

  ServerSide side(server_, root_);
  ASSERT_TRUE(side.joined) << server_;
  suite::lineloader::ServerControls controls;
  const auto boards = controls.MakeBoardControls();
  std::int16_t board = -1;
  for (std::int16_t b = 0; b < boards->NumBoards(); ++b)
    if (suite::common::TrimBlanks(boards->BoardName(b)) == "PLBOARD")
      board = b;
  ASSERT_GE(board, 0);
  EXPECT_EQ(boards->BoardType(board), "Q");
  // The board's value as the active set holds it: the address's bytes in network order.
  const std::uint32_t value = static_cast<std::uint32_t>(boards->BoardAddress(board));
  in_addr a{};
  std::memcpy(&a, &value, sizeof a);
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  const std::string address = text;
  ASSERT_EQ(address.rfind("10.10.1.", 0), 0u) << address;

  // The second board's namespace takes the party-line board's address.
  const std::string env = ReadFile(lab_ / "lab.env");
  const auto at = env.find("board2=");
  ASSERT_NE(at, std::string::npos) << env;
  const std::string ns = env.substr(at + 7, env.find('\n', at) - at - 7);
  auto added = RunCommand("ip -n " + ns + " addr add " + address + "/24 dev fei0");
  ASSERT_EQ(added.code, 0) << added.out;
  const auto pc = suite::controls::ReadPcNetworkInfo();
  const int heard = DatagramSocketIn(ns, address, pc.commPort);
  ASSERT_GE(heard, 0) << ns << " " << address;

  // The window, as the operator has it: PLBOARD chosen, a file outside the active folder
  // refused, then the party-line file downloaded.
  {
    suite::lineloader::LineLoadForm form(controls);
    form.Show();
    ASSERT_TRUE(form.listPLBoards.Enabled());
    ASSERT_EQ(form.listPLBoards.ListCount(), 1);
    ASSERT_EQ(form.listPLBoards.List(0), boards->BoardName(board));
    form.listPLBoards.clickItem(0);
    EXPECT_EQ(form.SelectedBoard(), board);
    form.DownloadFile.SetText((root_ / "OUTSIDE.PL").string());
    ASSERT_TRUE(form.btnDoDownload.Enabled());
    form.btnDoDownload.click();
    ASSERT_EQ(side.ui.messages.size(), 1u);
    EXPECT_NE(side.ui.messages[0].find("is not in the active folder"), std::string::npos) << side.ui.messages[0];
    EXPECT_EQ(form.SelectedBoard(), board) << "the window goes on";
    form.DownloadFile.SetText((root_ / "active" / "PARTY.PL").string());
    ASSERT_TRUE(form.btnDoDownload.Enabled());
    form.btnDoDownload.click();
    EXPECT_EQ(side.ui.messages.size(), 1u);
    EXPECT_EQ(form.textBoardInfo.Text().rfind("Party Line Download Commanded.\r\nBoard:  PLBOARD", 0), 0u)
        << form.textBoardInfo.Text();
    form.Unload();
  }

  // One datagram from the PC: the request of kind 96 naming PARTY.PL alone.
  pollfd p{heard, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kHangGuard).count())), 1)
      << "no party-line request came to " << address << ":" << pc.commPort;
  std::vector<std::uint8_t> bytes(2048);
  sockaddr_in from{};
  socklen_t length = sizeof from;
  const auto got = ::recvfrom(heard, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
  ASSERT_EQ(got, 118);
  bytes.resize(118);
  const suite::socket::PLDownloadRequest expected("PARTY.PL");
  const auto wanted = expected.GetBytes();
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(wanted.begin(), wanted.end()));
  EXPECT_EQ(ntohl(from.sin_addr.s_addr), kPc);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 14), "PARTY.PL");
  pollfd again{heard, POLLIN, 0};
  EXPECT_EQ(::poll(&again, 1, 0), 0);  // one request, no more
  ::close(heard);
}

}  // namespace
