// CommandDeck's controls and window over the suite's real servers in a network namespace of
// the test's own: the transfer control on a real TFTP transfer (Debian's tftp client as the
// board), an armed upload, the time synchronisation's messages to the active set's boards,
// and the window's board table and transfer row from the real servers.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "suite/clients/controls/clocksync/ClockSyncCtl.h"
#include "suite/clients/controls/filexfer/FileXferCtl.h"
#include "suite/lib/CorvaneSocket/messages/SynchronizeTimeMessage.h"
#include "suite/lib/common/ClockSyncNames.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/programs/CommandDeck/CommandDeckForm.h"
#include "suite/programs/CommandDeck/ServerControls.h"
#include "tests/suite/ControlFixture.h"
#include "tests/suite/ControlNetwork.h"

namespace suite::testing {
namespace {

constexpr std::int32_t kBoard1 = 0x7F000001;  // 127.0.0.1, the sample facility's first board

class CommandDeckTools : public ControlFixture {
 protected:
  void SetUp() override {
    network_ = true;
    ControlFixture::SetUp();
    if (IsSkipped())
      return;
    installSampleActiveSet();
  }
  // Debian's tftp client as the board at 127.0.0.1 (get REMOTE LOCAL, put LOCAL REMOTE); its
  // exit code, or 1 when it reported an error (the client ends with 0 after a refusal).
  int tftp(const std::string& command, const std::string& first, const std::string& second) {
    std::filesystem::remove(root_ / "tftp.log", ec_);
    auto p = platform::sys::Process::start("/usr/bin/tftp", {"-m", "octet", "127.0.0.1", "-c", command, first, second},
                                           {.outputFile = root_ / "tftp.log"});
    const int code = p.wait().code;
    return code != 0 ? code : readFile(root_ / "tftp.log").find("Error") != std::string::npos ? 1 : 0;
  }
  // Looks at what a server writes (a file, its log) until `done` holds, within the hang
  // guard; whether it came.
  static bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  }
  void writeFile(const std::filesystem::path& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
  }
};

TEST_F(CommandDeckTools, TheTransferControlReportsARealTransferInOrder) {
  writeFile(root_ / "active" / "RC.SYS", 1100);  // three blocks: 512, 512, 76
  auto& xfer = host().place<controls::FileXferCtl>("TFTPControl");
  std::vector<std::string> events;
  xfer.on.Started.connect([&](std::int32_t a, std::int16_t, const std::string& path, std::int32_t size) {
    events.push_back("started " + std::to_string(a) + " " + path + " " + std::to_string(size));
  });
  xfer.on.Progress.connect([&](std::int32_t a, std::int16_t, std::int32_t bytes, std::int32_t blocks) {
    events.push_back("progress " + std::to_string(a) + " " + std::to_string(bytes) + " " + std::to_string(blocks));
  });
  xfer.on.Status.connect([&](std::int32_t a, std::int16_t, std::int16_t status, const std::string&) {
    events.push_back("status " + std::to_string(a) + " " + std::to_string(status));
  });
  const auto cookie = xfer.StartNotify();
  EXPECT_NO_THROW(xfer.Resume(cookie));
  ASSERT_EQ(tftp("get", "active/RC.SYS", (root_ / "got").string()), 0) << readFile(root_ / "tftp.log");
  EXPECT_EQ(std::filesystem::file_size(root_ / "got"), 1100u);
  ASSERT_TRUE(runUntil([&] { return !events.empty() && events.back().starts_with("status"); }));
  const std::string a = std::to_string(kBoard1);
  EXPECT_EQ(events,
            (std::vector<std::string>{"started " + a + " active/RC.SYS 1100", "progress " + a + " 512 1",
                                      "progress " + a + " 1024 2", "progress " + a + " 1100 3", "status " + a + " 2"}));
  xfer.StopNotify(cookie);
  EXPECT_THROW(xfer.Resume(cookie), clientkit::AutomationError);
}

TEST_F(CommandDeckTools, AnArmedUploadIsAccepted) {
  auto& xfer = host().place<controls::FileXferCtl>("TFTPControl");
  xfer.StartNotify();  // the server runs
  writeFile(root_ / "archive.zip", 700);
  EXPECT_EQ(tftp("put", (root_ / "archive.zip").string(), "logdata/_active.zip"), 1);
  EXPECT_FALSE(std::filesystem::exists(root_ / "logdata" / "_active.zip"));  // not armed: refused
  xfer.ArmUpload(kBoard1, "_active.zip", 60);
  ASSERT_EQ(tftp("put", (root_ / "archive.zip").string(), "logdata/_active.zip"), 0)
      << readFile(root_ / "tftp.log") << serverLog(ids::kTftpConsole.capitals());
  // The server keeps the upload aside until its last block and then puts it in place; the
  // client may end first.
  const auto uploaded = root_ / "logdata" / "_active.zip";
  ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(uploaded); }));
  EXPECT_EQ(std::filesystem::file_size(uploaded), 700u);
  EXPECT_THROW(xfer.ArmUpload(kBoard1, "../x", 60), clientkit::AutomationError);
}

TEST_F(CommandDeckTools, TimeSyncSendsTheTimeToTheBoardsWhileTheControlLives) {
  platform::registry::SettingsStore store;
  store.setNumber(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\ClockSync", "Period", 1);
  Endpoint boards("0.0.0.0", kPort);
  ASSERT_TRUE(boards.bound());
  const suite::socket::SynchronizeTimeMessage model(0, 0, 0, 0, 0);
  const auto header = model.GetBytes().subspan(0, 14);
  {
    auto& sync = host().place<controls::ClockSyncCtl>("ClockSyncCtl");
    sync.StartSync();
    // Both boards at once, then both again a period later.
    for (int i = 0; i < 4; ++i) {
      auto d = boards.receive();
      ASSERT_EQ(d.size(), 32u) << i;
      EXPECT_TRUE(std::equal(header.begin(), header.end(), d.begin())) << i;
    }
    host().remove("ClockSyncCtl");
  }
  // The server's log says when the last session ended.
  const auto log = [&] { return serverLog(suite::clocksync::kConsoleClassId); };
  ASSERT_TRUE(waitFor([&] { return log().find("clocksync: stopped") != std::string::npos; })) << log();
  // Nothing more comes once the session has ended: what was sent before is drained, and
  // the next period passes without a datagram.
  while (boards.pending()) boards.receive();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // more than two periods
  EXPECT_FALSE(boards.pending());
}

// The window over the real servers: the sample facility selected from the Configuration tab
// (the window takes part in the set change's handshake), its two boards, and a transfer to
// the first one on its TFTP Status row.
TEST_F(CommandDeckTools, TheWindowSelectsASetAndShowsItsBoardsAndARealTransfer) {
  compile("SAMPLE");
  commanddeck::ServerControls controls;
  commanddeck::CommandDeckForm form(controls);
  form.EndProgram = [] { ADD_FAILURE() << "the program would end"; };
  form.Load();
  ASSERT_FALSE(form.ConfigControlsLoaded());  // no active set yet
  ASSERT_EQ(form.ConfigList.ListCount(), 1);
  ASSERT_EQ(form.ConfigList.List(0), "SAMPLE");
  form.ActivateOption1.click();  // Select Set Only: the facility has no board to reboot
  form.ConfigList.clickItem(0);
  form.ActivateButton.click();
  ASSERT_TRUE(runUntil([&] { return form.ConfigControlsLoaded() && !form.ccControlForm().ChangeInProgress(); }));
  EXPECT_EQ(form.CurrentSetLabel.Caption(), "SAMPLE");
  writeFile(root_ / "active" / "RC.SYS", 1100);
  ASSERT_EQ(form.BoardInfoGrid.Rows(), 3);
  EXPECT_EQ(form.BoardInfoGrid.TextMatrix(1, 0), "STUDIO");
  EXPECT_EQ(form.BoardInfoGrid.TextMatrix(1, 1), "127.0.0.1");
  EXPECT_EQ(form.BoardInfoGrid.TextMatrix(2, 1), "127.0.0.2");
  EXPECT_NE(form.TransferCookie(), -1);
  ASSERT_EQ(tftp("get", "active/RC.SYS", (root_ / "got").string()), 0) << readFile(root_ / "tftp.log");
  ASSERT_TRUE(runUntil([&] { return form.TFTPGrid.TextMatrix(1, 2).starts_with("Transfer succeeded"); }))
      << form.TFTPGrid.TextMatrix(1, 2);
  EXPECT_EQ(form.TFTPGrid.TextMatrix(1, 1), "RC.SYS");
  EXPECT_EQ(form.TFTPGrid.TextMatrix(1, 3), " 100");
  EXPECT_EQ(form.TFTPGrid.TextMatrix(2, 2), "");
  form.Unload();
}

// suitectl's SelectSet as the README gives it, with a client registered for set changes (a
// second suitectl that acknowledges each one): it prints the selection's events up to its end,
// not only the first, so that a board command right after it is taken; the control center has
// told the new set's boards by then (the sample facility's two boards of type W: ENGAGE).
TEST_F(CommandDeckTools, SuitectlsSelectSetEndsWithTheSelectionAndTheBoardsAreTold) {
  compile("SAMPLE");
  Endpoint boards("0.0.0.0", 7680);  // the installation's reboot port
  ASSERT_TRUE(boards.bound());
  const auto suitectl = binary("suite/tools/suitectl/suitectl");
  auto client = platform::sys::Process::start(suitectl, {"events", "CommandDeckCtl", "--start-notify", "Tools Test"},
                                              {.outputFile = root_ / "client.out"});
  ASSERT_TRUE(waitFor([&] { return readFile(root_ / "client.out").find("listening") != std::string::npos; }))
      << readFile(root_ / "client.out");
  auto run = [&](std::vector<std::string> args) {
    auto p = platform::sys::Process::start(suitectl, std::move(args), {.outputFile = root_ / "call.out"});
    const int code = p.wait().code;
    return std::make_pair(code, readFile(root_ / "call.out"));
  };
  const auto [code, out] = run({"call", "CommandDeckCtl", "SelectSet", "SAMPLE", "--events", "1"});
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out, "CommandDeckCtl SelectSet: sent; it returns nothing\nAllClientsReady\nSelectSetComplete True \"\"\n");
  auto command = [](const char* word, const Bytes& macs) { return Bytes(word, word + 6) + macs + Bytes(6, 0); };
  const Bytes first{2, 0, 0, 0, 0, 1}, second{2, 0, 0, 0, 0, 2};
  EXPECT_EQ(boards.receive(), command("ENGAGE", first + second));
  const auto [sent, said] = run({"call", "CommandDeckCtl", "SendCommand", "1", "1", "0"});
  EXPECT_EQ(sent, 0) << said;
  EXPECT_EQ(boards.receive(), command("REBOOT", first));
  // With --select-only the boards are not told: the next command they get is the next one sent.
  const auto [only, onlyOut] = run({"call", "CommandDeckCtl", "SelectSet", "SAMPLE", "--select-only", "--events", "1"});
  ASSERT_EQ(only, 0) << onlyOut;
  EXPECT_NE(onlyOut.find("SelectSetComplete True"), std::string::npos) << onlyOut;
  // More events asked for than a set change raises: the call ends with the change's end, not
  // at its 120 s bound (the wait's bound here is only a last guard).
  {
    auto p = platform::sys::Process::start(
        suitectl, {"call", "CommandDeckCtl", "SelectSet", "SAMPLE", "--select-only", "--events", "5"},
        {.outputFile = root_ / "many.out"});
    const auto ended = p.wait(std::chrono::seconds(100));
    ASSERT_TRUE(ended.has_value()) << "still waiting after the set change's end:\n" << readFile(root_ / "many.out");
    EXPECT_EQ(ended->code, 0);
    EXPECT_EQ(readFile(root_ / "many.out"),
              "CommandDeckCtl SelectSet: sent; it returns nothing\nAllClientsReady\nSelectSetComplete True \"\"\n");
  }
  ASSERT_EQ(run({"call", "CommandDeckCtl", "SendCommand", "1", "1", "1"}).first, 0);
  EXPECT_EQ(boards.receive(), command("REBOOT", second));
  client.signal(SIGTERM);
  EXPECT_EQ(client.wait().code, 0) << readFile(root_ / "client.out");
}

}  // namespace
}  // namespace suite::testing
