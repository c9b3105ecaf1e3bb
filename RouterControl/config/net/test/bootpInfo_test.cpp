#include "RouterControl/config/net/bootpInfo.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/testing/netBoardFixture.h"

namespace rc {
namespace {

using test::Bytes;
using test::Option;
using test::Reply;
using test::Text;
using test::Vendor;

const Bytes kRouterAndMask = Option(3, {10, 1, 0, 1, 255, 255, 255, 0});
const std::string kSixFields = "APP.SYS 1a2b CFG.DAT 3c4d 1f00 1e00";

struct Case {
  const char* what;
  std::string file;
  Bytes vendor;
  int result;
  int event;  // the refusal's event, or 0
  std::string appPath;
  std::string configPath;
  std::uint16_t appCrc, configCrc, commPort, rebootPort;
  const char* gateway;
  const char* mask;
};

const Bytes kLongName(58, 'N');

const Case cases[] = {
    {"six fields, backslash path", "C:\\DL\\LB7", Vendor({kRouterAndMask, Option(130, Text(kSixFields)), {255}}), 0, 0,
     "C:\\DL\\APP.SYS", "C:\\DL\\CFG.DAT", 0x1A2B, 0x3C4D, 0x1F00, 0x1E00, "10.1.0.1", "255.255.255.0"},
    {"file without a slash is the whole directory", "LB7", Vendor({Option(130, Text(kSixFields)), {255}}), 0, 0,
     "LB7APP.SYS", "LB7CFG.DAT", 0x1A2B, 0x3C4D, 0x1F00, 0x1E00, "", ""},
    {"pads, a 4-byte router option: gateway only", "boot/LB7",
     Vendor({{0, 0}, Option(3, {10, 1, 0, 254}), Option(130, Text(kSixFields)), {255}}), 0, 0, "boot/APP.SYS",
     "boot/CFG.DAT", 0x1A2B, 0x3C4D, 0x1F00, 0x1E00, "10.1.0.254", ""},
    {"no magic cookie", "boot/LB7", Bytes{0, 0, 0, 0, 130, 3, 'A', ' ', 'B', 255}, -1, 39, "", "", 0, 0, 0, 0, "", ""},
    {"cookie without option 130: its router and mask are not taken", "boot/LB7", Vendor({kRouterAndMask, {255}}), -1,
     40, "", "", 0, 0, 0, 0, "", ""},
    {"option 130 claims more bytes than the vendor area holds", "boot/LB7",
     Vendor({{130, 200}, Text(kSixFields)}), 0, 0, "boot/APP.SYS", "boot/CFG.DAT", 0x1A2B, 0x3C4D, 0x1F00, 0x1E00, "",
     ""},
    {"over-long text fills the vendor area without terminator", "boot/LB7", Vendor({{130, 58}, kLongName}), 0, 0,
     "boot/" + std::string(58, 'N'), "", 0, 0, 0, 0, "", ""},
    {"fewer fields leave the missing name empty", "boot/LB7", Vendor({Option(130, Text("APP.SYS 1a2b")), {255}}), 0,
     0, "boot/APP.SYS", "", 0x1A2B, 0, 0, 0, "", ""},
    {"a router option cut by the end of the area", "boot/LB7",
     Vendor({Option(130, Text(kSixFields)), Bytes(19, 0), {3, 8, 10, 1}}), 0, 0, "boot/APP.SYS", "boot/CFG.DAT",
     0x1A2B, 0x3C4D, 0x1F00, 0x1E00, "", ""},
};

class BootpReplyTest : public test::NetBoardTest {};

TEST_F(BootpReplyTest, RepliesAreReadWithinTheMessage) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BootpInfo::Reset();
    sink_.events.clear();
    BootpInfo& info = BootpInfo::Instance();
    // The bytes behind the vendor area are not zero: nothing may be read from them.
    struct {
      bootp_msg reply;
      char after[64];
    } message;
    message.reply = Reply(c.file, c.vendor);
    std::memset(message.after, 'X', sizeof message.after);
    ASSERT_EQ(info.ExtractInfo(message.reply), c.result);
    // A refused reply leaves the fresh values.
    EXPECT_STREQ(info.BoardIpText(), c.result == 0 ? "10.1.0.11" : "");
    EXPECT_STREQ(info.ServerText(), c.result == 0 ? "10.1.0.1" : "");
    EXPECT_EQ(info.EnetAddress()[5], c.result == 0 ? 1 : 0);
    EXPECT_EQ(std::string(info.AppPath()), c.appPath);
    EXPECT_EQ(info.ConfigPath(), c.configPath);
    EXPECT_EQ(info.AppCrc(), c.appCrc);
    EXPECT_EQ(info.ConfigCrc(), c.configCrc);
    EXPECT_EQ(info.CommPort(), c.commPort);
    EXPECT_EQ(info.RebootPort(), c.rebootPort);
    EXPECT_STREQ(info.GatewayText(), c.gateway);
    EXPECT_STREQ(info.SubnetMaskText(), c.mask);
    if (c.event != 0) {
      EXPECT_EQ(Events(), std::vector<int>{c.event});
    } else {
      EXPECT_TRUE(Events().empty());
    }
  }
}

TEST_F(BootpReplyTest, ARefusedReplyLeavesTheAcceptedValuesAsTheyWere) {
  struct Refused {
    const char* what;
    Bytes vendor;
    int event;
  };
  const Refused refused[] = {
      {"no magic cookie", Bytes{0, 0, 0, 0, 130, 3, 'A', ' ', 'B', 255}, 39},
      {"router and mask without option 130", Vendor({Option(3, {10, 9, 0, 1, 255, 0, 0, 0}), {255}}), 40},
      {"an empty vendor area", Bytes{}, 39},
  };
  StartBoard();
  BootpInfo& info = BootpInfo::Instance();
  ASSERT_EQ(info.ExtractInfo(Reply("boot/LB7", Vendor({kRouterAndMask, Option(130, Text(kSixFields)), {255}}))), 0);
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    sink_.events.clear();
    EXPECT_EQ(info.ExtractInfo(Reply("other/LB8", r.vendor, {10, 9, 0, 2}, {10, 9, 0, 3})), -1);
    EXPECT_EQ(Events(), std::vector<int>{r.event});
    EXPECT_STREQ(info.BoardIpText(), "10.1.0.11");
    EXPECT_STREQ(info.ServerText(), "10.1.0.1");
    EXPECT_STREQ(info.GatewayText(), "10.1.0.1");
    EXPECT_STREQ(info.SubnetMaskText(), "255.255.255.0");
    EXPECT_EQ(info.SubnetMask(), htonl(0xFFFFFF00));
    EXPECT_STREQ(info.AppPath(), "boot/APP.SYS");
    EXPECT_STREQ(info.ConfigPath(), "boot/CFG.DAT");
    EXPECT_EQ(info.CommPort(), 0x1F00);
    EXPECT_EQ(BootNames::corvaneSysName, "APP.SYS");
  }
}

TEST_F(BootpReplyTest, TheSystemNameIsTheApplicationFile) {
  StartBoard();
  ASSERT_EQ(BootpInfo::Instance().ExtractInfo(Reply("C:\\DL\\LB7", Vendor({Option(130, Text(kSixFields))}))), 0);
  EXPECT_EQ(BootNames::corvaneSysName, "APP.SYS");
}

class BootpSourcesTest : public test::NetBoardTest {};

TEST_F(BootpSourcesTest, ASavedReplyIsUsedWhenTheServerIsNotThere) {
  StartBoard();
  BootpInfo& info = BootpInfo::Instance();
  const bootp_msg good = Reply("boot/LB7", Vendor({kRouterAndMask, Option(130, Text(kSixFields)), {255}}));
  ASSERT_EQ(info.SaveDefaults(good), 0);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "ata0" / "BOOTP.DAT"), 300u);
  BootpInfo::Reset();
  ASSERT_EQ(BootpInfo::Instance().Init(), 0);  // the interface zz0 does not exist
  EXPECT_EQ(BootpInfo::Instance().Source(), BootpInfo::FROM_SAVED);
  EXPECT_STREQ(BootpInfo::Instance().ConfigPath(), "boot/CFG.DAT");
  EXPECT_EQ(Events(), (std::vector<int>{124, 42}));
}

TEST_F(BootpSourcesTest, ASavedReplyThatIsRefusedIsDeletedAndTheBootLineUsed) {
  StartBoard("ata(0,0)host:RC.SYS e=10.1.0.12:ffffff00 h=10.1.0.2 g=10.1.0.254 o=zz");
  BootpInfo::Instance().SaveDefaults(Reply("boot/LB7", Vendor({kRouterAndMask, {255}})));
  ASSERT_EQ(BootpInfo::Instance().Init(), 0);
  const BootpInfo& info = BootpInfo::Instance();
  EXPECT_EQ(info.Source(), BootpInfo::FROM_BOOTLINE);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ata0" / "BOOTP.DAT"));
  EXPECT_STREQ(info.BoardIpText(), "10.1.0.12");
  EXPECT_STREQ(info.ServerText(), "10.1.0.2");
  EXPECT_STREQ(info.GatewayText(), "10.1.0.254");
  EXPECT_STREQ(info.SubnetMaskText(), "");  // the refused reply's mask is not applied
  EXPECT_EQ(info.SubnetMask(), 0u);
  EXPECT_EQ(info.CommPort(), 0x1F00);
  EXPECT_EQ(info.RebootPort(), 0x1E00);
  EXPECT_TRUE(Posted(40));
  EXPECT_TRUE(Posted(43));
}

TEST_F(BootpSourcesTest, AShortSavedFileIsKeptAndReported) {
  StartBoard();
  std::ofstream(dir_ / "ata0" / "BOOTP.DAT") << "short";
  EXPECT_EQ(BootpInfo::Instance().SetFromSavedDefaults(), -1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "ata0" / "BOOTP.DAT"));
  EXPECT_EQ(Events(), std::vector<int>{124});
}

TEST_F(BootpSourcesTest, TheFactoryAddressStopsTheStart) {
  struct Case {
    const char* address;
    int result;
  };
  const Case cases[] = {{"192.168.1.010", -1}, {"192.168.1.10", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    StartBoard(std::string("ata(0,0)host:RC.SYS e=") + c.address + " h=10.1.0.1 o=zz");
    EXPECT_EQ(BootpInfo::Instance().Init(), c.result);
    TearDown();
  }
}

}  // namespace
}  // namespace rc
