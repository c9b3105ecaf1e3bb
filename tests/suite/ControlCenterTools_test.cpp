// SetInfo's and LineLoader's controls over the suite's real servers in a network namespace of
// the test's own: SetInfo's window lists a board that answers on the configuration port,
// commands its upload, and the archives the board then writes by TFTP (Debian's tftp client
// as the board) are accepted by the armed file-transfer server and reported complete; the
// party-line download control has the real party-line download server put the request
// naming a file of the active folder on the wire, and refuses a file outside it.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "suite/clients/controls/lineload/LineLoadCtl.h"
#include "suite/programs/SetInfo/ServerControls.h"
#include "suite/programs/SetInfo/frmSetInfo.h"
#include "tests/suite/ControlFixture.h"
#include "tests/suite/ControlNetwork.h"

namespace suite::testing {
namespace {

class ControlCenterTools : public ControlFixture {
 protected:
  void SetUp() override {
    network_ = true;
    ControlFixture::SetUp();
    if (IsSkipped())
      return;
    installSampleActiveSet();
    platform::registry::SettingsStore store;
    store.setNumber(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network",
                    "Multicast Interface", 0x7F000001);
  }
  void writeFile(const std::filesystem::path& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
  }
  // Runs the loop until `done` holds: the configuration server's datagrams are posted to the
  // loop itself, so the wait looks again every 10 ms.
  bool runLoopUntil(const std::function<bool()>& done) {
    return delivery_.runUntil(done, kHangGuard, std::chrono::milliseconds(10));
  }
  // Debian's tftp client as the board at 127.0.0.1 (put LOCAL REMOTE); whether it succeeded.
  bool put(const std::filesystem::path& local, const std::string& remote) {
    auto p = platform::sys::Process::start("/usr/bin/tftp", {"-m", "octet", "127.0.0.1", "-c", "put", local.string(),
                                                             remote},
                                           {.outputFile = root_ / "tftp.log"});
    return p.wait().code == 0 && readFile(root_ / "tftp.log").find("Error") == std::string::npos;
  }
};

// A board's 116-byte configuration answer for 127.0.0.1 with reboot port `reboot`.
Bytes ConfigurationAnswer(std::uint16_t reboot) {
  Bytes d(116, 0);
  d[0] = 0x80, d[2] = 0xB2, d[5] = 0;
  const std::string name = "STUDIO", date = "Wed Dec 19 17:01:23 2026";
  std::copy(name.begin(), name.end(), d.begin() + 6);
  const Bytes mac{2, 0, 0, 0, 0, 1};
  std::copy(mac.begin(), mac.end(), d.begin() + 14);
  d[20] = static_cast<std::uint8_t>(reboot >> 8), d[21] = static_cast<std::uint8_t>(reboot);
  d[22] = kPort >> 8, d[23] = kPort & 0xFF;
  d[24] = 1, d[27] = 127;
  for (int at : {28, 71}) std::copy(date.begin(), date.end(), d.begin() + at);
  for (int at : {54, 97}) std::copy(name.begin(), name.end(), d.begin() + at);
  return d;
}

TEST_F(ControlCenterTools, SetInfoListsTheAnsweringBoardAndItsUploadArrivesThroughTheArmedServer) {
  Endpoint board("225.0.0.6", 9381, "225.0.0.6");
  Endpoint commands("127.0.0.1", 7680);
  ASSERT_TRUE(board.bound() && commands.bound());
  setinfo::ServerControls controls;
  setinfo::frmSetInfo form(controls);
  form.LoadWait = [] {};
  form.Load();
  ASSERT_EQ(board.receive().size(), 116u);  // the multicast request
  board.sendTo(ConfigurationAnswer(7680), "127.0.0.1", 9381);
  ASSERT_TRUE(runLoopUntil([&] { return form.lstSetInfo.ListCount() == 1; }));
  EXPECT_EQ(form.lstSetInfo.List(0).substr(0, 13), "  0 STUDIO   ");
  form.lstSetInfo.clickItem(0);
  ASSERT_TRUE(form.btnUpload.Enabled());
  form.btnUpload.on.Click();
  EXPECT_EQ(commands.receive(), (Bytes{'U', 'P', 'L', 'O', 'A', 'D', 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));

  // The board writes its archives with its own spelling, beside the folder of its code.
  writeFile(root_ / "active.zip", 700);
  writeFile(root_ / "prev.zip", 300);
  ASSERT_TRUE(put(root_ / "active.zip", "active/../logdata/_Active.zip")) << readFile(root_ / "tftp.log");
  ASSERT_TRUE(put(root_ / "prev.zip", "active/../logdata/_Prev.zip")) << readFile(root_ / "tftp.log");
  EXPECT_FALSE(put(root_ / "prev.zip", "active/../logdata/other.zip"));  // no other name
  const auto active = root_ / "logdata" / "_Active.zip", previous = root_ / "logdata" / "_Prev.zip";
  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(active) && std::filesystem::exists(previous); }));
  ui_.loop().advance(setinfo::kUploadCheckMs);
  std::vector<std::string> log;
  for (int i = 0; i < form.lstActivityLog.ListCount(); ++i) log.push_back(form.lstActivityLog.List(i));
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "The selected board's Active and Previous Configuration Sets have been uploaded."),
            log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Current Configuration Set:   " + active.string() + "   700 bytes"),
            log.end());
  form.Unload();
}

TEST_F(ControlCenterTools, TheLineLoadServerNamesAFileOfTheActiveFolderToTheBoard) {
  Endpoint board("127.0.0.1", kPort);
  ASSERT_TRUE(board.bound());
  writeFile(root_ / "active" / "PARTY.PL", 10);
  writeFile(root_ / "OUTSIDE.PL", 10);
  auto& lineLoad = host().place<controls::LineLoadCtl>("LineLoadCtl");
  const std::string outside = (root_ / "OUTSIDE.PL").string();
  const auto refused = Raised([&] { lineLoad.Download(static_cast<std::int16_t>(outside.size()), outside, 0x0100007F); });
  EXPECT_NE(refused.second.find("is not in the active folder"), std::string::npos) << refused.second;
  const std::string inside = (root_ / "active" / "PARTY.PL").string();
  lineLoad.Download(static_cast<std::int16_t>(inside.size()), inside, 0x0100007F);
  const auto request = board.receive();  // the first datagram: the refused file sent nothing
  ASSERT_EQ(request.size(), 118u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data()) + 14), "PARTY.PL");
}

}  // namespace
}  // namespace suite::testing
