#include "RouterControl/config/net/commandDeck.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "RouterControl/config/net/boardInformation.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/testing/netBoardFixture.h"
#include "RouterControl/core/util/crc16.h"
#include "RouterControl/core/testing/tftpServer.h"

namespace rc {
namespace {

using test::Bytes;

const std::uint8_t kOwnMac[6] = {2, 0, 0, 0, 0x10, 1};
const std::uint8_t kOtherMac[6] = {2, 0, 0, 0, 0x10, 2};

Bytes Command(const char* word, std::initializer_list<const std::uint8_t*> macs) {
  Bytes d(word, word + 6);
  for (const std::uint8_t* mac : macs) d.insert(d.end(), mac, mac + 6);
  d.insert(d.end(), 6, 0);
  return d;
}

in_addr Address(const char* text) {
  in_addr a{};
  inet_pton(AF_INET, text, &a);
  return a;
}

class CommandDeckTest : public test::NetBoardTest {
 protected:
  void SetUp() override {
    StartBoard();
    // The board learned 127.0.0.1 as its boot server.
    const std::string text = "RC.SYS " + Hex(appCrc_) + " CFG.DAT " + Hex(configCrc_) + " 1f00 1e00";
    const std::uint8_t server[4] = {127, 0, 0, 1};
    ASSERT_EQ(BootpInfo::Instance().ExtractInfo(test::Reply("boot/LB7", test::Vendor({test::Option(130, test::Text(text))}), server)), 0);
    saved_ = CommandDeck::slackTimeScheduler;
    CommandDeck::slackTimeScheduler = [this](Observer*, int frames) { scheduled_.push_back(frames); };
  }
  void TearDown() override {
    deck_.reset();
    CommandDeck::slackTimeScheduler = saved_;
    test::NetBoardTest::TearDown();
  }
  static std::string Hex(std::uint16_t v) {
    char t[8];
    std::snprintf(t, sizeof t, "%04x", v);
    return t;
  }
  CommandDeck& Deck() {
    if (!deck_) deck_ = std::make_unique<CommandDeck>(false);
    return *deck_;
  }
  void Send(const Bytes& datagram, const char* from) {
    Deck().ParseMsg(datagram.data(), static_cast<int>(datagram.size()), Address(from));
  }

  std::uint16_t appCrc_ = 0x1234, configCrc_ = 0x5678;
  std::vector<int> scheduled_;
  std::function<void(Observer*, int)> saved_;
  std::unique_ptr<CommandDeck> deck_;
};

TEST_F(CommandDeckTest, ACommandFromAnAddressNotAllowedIsIgnoredAndLogged) {
  Send(Command("REBOOT", {kOwnMac}), "10.9.9.9");
  EXPECT_EQ(Events(), std::vector<int>{124});
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_STREQ(sink_.events[0].String(0), "Board command from 10.9.9.9 refused");
  EXPECT_TRUE(scheduled_.empty());

  // From the boot server: obeyed once; the second within the pending time does nothing.
  sink_.events.clear();
  Send(Command("REBOOT", {kOwnMac}), "127.0.0.1");
  Send(Command("REBOOT", {kOwnMac}), "127.0.0.1");
  EXPECT_EQ(Events(), (std::vector<int>{45, 50}));
  EXPECT_EQ(scheduled_, std::vector<int>{30});
}

TEST_F(CommandDeckTest, TheAllowListOnTheBootDiskAdmitsMoreSenders) {
  std::ofstream(dir_ / "ata0" / "CMDALLOW.TXT") << "# control centers\n10.9.9.9\n  10.9.9.10 # standby\n";
  Send(Command("OVRRID", {kOwnMac}), "10.9.9.10");
  Send(Command("OVRRID", {kOwnMac}), "10.9.9.11");
  ASSERT_EQ(Events(), (std::vector<int>{49, 124}));
  EXPECT_STREQ(sink_.events[0].String(0), "OVRRID");
}

TEST_F(CommandDeckTest, CommandsForOtherBoardsChangeNothing) {
  struct Case {
    const char* what;
    Bytes datagram;
  };
  const Case cases[] = {
      {"other boards only", Command("REBOOT", {kOtherMac})},
      {"own address after the end of the list", [] {
         Bytes d = Command("REBOOT", {kOtherMac});
         d.insert(d.end(), kOwnMac, kOwnMac + 6);
         return d;
       }()},
      {"own address cut by the end of the datagram", Bytes{'R', 'E', 'B', 'O', 'O', 'T', 2, 0, 0, 0, 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Send(c.datagram, "127.0.0.1");
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(scheduled_.empty());
  }
}

TEST_F(CommandDeckTest, AnUpToDateFileIsNotDownloaded) {
  std::ofstream(dir_ / "ata0" / "CONFIG.DAT") << "the current set";
  const std::uint16_t crc = GetFileCrc16(dir_ / "ata0" / "CONFIG.DAT");
  EXPECT_FALSE(Deck().UpdateAsRequired(BootNames::CONFIG_FILE, "boot/CFG.DAT", crc));
  EXPECT_EQ(Events(), (std::vector<int>{52, 53}));
}

TEST_F(CommandDeckTest, ArchiveNamesFollowTheApplicationPath) {
  struct Case {
    const char* file;  // the reply's file field
    const char* ending;
    const char* prefix;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\DL\\LB7", "_Active.zip", nullptr, "C:/DL/_Active.zip"},
      {"boot/LB7", "_Prev.zip", "../logdata/", "boot/../logdata/_Prev.zip"},
      {"LB7", "_Active.zip", nullptr, "LB7APP.SYS_Active.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(BootpInfo::Instance().ExtractInfo(
                  test::Reply(c.file, test::Vendor({test::Option(130, test::Text("APP.SYS 0 CFG.DAT 0 1f00 1e00"))}))),
              0);
    char result[256];
    CommandDeck::FilenameCreate(c.ending, result, c.prefix);
    EXPECT_STREQ(result, c.expected);
  }
}

TEST_F(CommandDeckTest, TheCrcComparisonDecidesTheDownload) {
  const auto served = dir_ / "served";
  std::filesystem::create_directories(served / "boot");
  std::ofstream(served / "boot" / "CFG.DAT") << "the new set";
  test::TftpServer server(served);
  if (server.Port() == 0) GTEST_SKIP() << "needs root and in.tftpd";
  CommandDeck::tftpPort = server.Port();
  std::ofstream(dir_ / "ata0" / "CONFIG.DAT") << "the old set";
  const std::uint16_t newCrc = GetFileCrc16(served / "boot" / "CFG.DAT");

  // A CRC that the served file does not have: three tries, the current file stays.
  EXPECT_FALSE(Deck().UpdateAsRequired(BootNames::CONFIG_FILE, "boot/CFG.DAT", newCrc ^ 1));
  EXPECT_EQ(Events(), (std::vector<int>{52, 55, 57}));
  std::ifstream old(dir_ / "ata0" / "CONFIG.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old set");

  // A missing remote file.
  sink_.events.clear();
  EXPECT_FALSE(Deck().UpdateAsRequired(BootNames::CONFIG_FILE, "boot/NONE.DAT", newCrc));
  EXPECT_EQ(Events(), (std::vector<int>{52, 55, 56}));

  // The right CRC: downloaded, the old set becomes the previous copy.
  sink_.events.clear();
  EXPECT_TRUE(Deck().UpdateAsRequired(BootNames::CONFIG_FILE, "boot/CFG.DAT", newCrc));
  EXPECT_EQ(Events(), (std::vector<int>{52, 55, 58, 54}));
  EXPECT_EQ(GetFileCrc16(dir_ / "ata0" / "CONFIG.DAT"), newCrc);
  std::ifstream previous(dir_ / "ata0" / "PREVIOUS.CFG");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(previous), {}), "the old set");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ata0" / "DNLOAD.CFG"));

  // A download that cannot take the current copy's place is not reported as replaced.
  std::filesystem::remove(dir_ / "ata0" / "CONFIG.DAT");
  std::filesystem::remove(dir_ / "ata0" / "PREVIOUS.CFG");
  for (const char* blocked : {"CONFIG.DAT", "PREVIOUS.CFG"}) {
    std::filesystem::create_directories(dir_ / "ata0" / blocked / "in-use");
  }
  EXPECT_FALSE(Deck().UpdateAsRequired(BootNames::CONFIG_FILE, "boot/CFG.DAT", newCrc));
  EXPECT_EQ(GetFileCrc16(dir_ / "ata0" / "DNLOAD.CFG"), newCrc);
  CommandDeck::tftpPort = 0;
}

TEST_F(CommandDeckTest, PendingRebootInformationReportsTheMarks) {
  CommandDeck::sysChangePending = false;
  CommandDeck::cfgChangePending = true;
  BoardInformation reply{};
  pendingRebootBoardInfo(&reply);
  EXPECT_EQ(reply.brdInfoLen, 2);
  EXPECT_EQ(reply.data[0], 0);
  EXPECT_EQ(reply.data[1], 1);
  CommandDeck::cfgChangePending = false;
}

}  // namespace
}  // namespace rc
