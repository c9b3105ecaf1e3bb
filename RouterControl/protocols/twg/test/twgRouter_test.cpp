// The TWG router: its picture of the router, the commands and their replies (with a
// recording controller in place of the ES bridge), the bridge's ES packets and reply parsing,
// and the bridge on the two-router set driving the routing engine through a private ES panel.

#include "RouterControl/protocols/twg/twgRouter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/protocols/twg/esControl.h"
#include "RouterControl/protocols/twg/esDevice.h"
#include "RouterControl/protocols/twg/esParser.h"
#include "RouterControl/protocols/twg/esToTwgController.h"
#include "RouterControl/protocols/twg/twgParser.h"
#include "RouterControl/routing/actors/actorAccumulator.h"

namespace rc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What the client would read: each reply's bytes.
struct RecordingChannel : BoundaryInt {
  int SendMessage(BoundaryMessage* m) override {
    sent.emplace_back(reinterpret_cast<const char*>(m->body), m->length);
    return 0;
  }
  std::vector<std::string> sent;
};

// A controller that records what the commands asked for and fills a router of the given size.
struct Call {
  std::string what;
  int a, b, c;
  friend bool operator==(const Call&, const Call&) = default;
};
struct FakeSize {
  int levels = 4, sources = 8, destinations = 6;
};
FakeSize fakeSize;
std::vector<Call> calls;

struct RecordingController : GenericController {
  explicit RecordingController(TWGRouter& r) : router(r) {
    router.MatrixSize(fakeSize.levels, fakeSize.sources, fakeSize.destinations);
  }
  int GetNames() override {
    auto& m = router.Model();
    for (int d = 0; d < m.destinations; ++d) router.SetOutputName(("DST" + std::to_string(d) + "    ").c_str(), 8, d);
    for (int s = 0; s < m.sources; ++s) router.SetInputName(("SRC" + std::to_string(s) + "    ").c_str(), 8, s);
    for (int l = 0; l < m.levels; ++l) router.SetLevelName("LEVEL   ", 8, l);
    for (auto& d : m.destinationTable) d.levelMask = m.levels >= 32 ? 0xFFFFFFFFu : (1u << m.levels) - 1;
    return 0;
  }
  int DoTake(int s, int d, int l) override { return Record("take", s, d, l); }
  int GetMatrixSize() override { return 0; }
  int GetMyName() override {
    router.SetMyName("TWGDESK1", 8);
    return Record("name", 0, 0, 0);
  }
  int GetLevelName(int) override { return 0; }
  int GetLevelNames() override { return 0; }
  int GetOutputNames() override { return 0; }
  int GetInputNames() override { return 0; }
  int GetStatus(int d, int l) override { return Record("status", d, l, 0); }
  int ProtectDest(int d, int l) override { return Record("protect", d, l, 0); }
  int Unprotect(int d, int l) override { return Record("unprotect", d, l, 0); }
  int Chop(int d, int s1, int s2, int) override { return Record("chop", d, s1, s2); }
  int GetResponse(char*) override { return 0; }
  int SendMessage(BoundaryInt::BoundaryMessage*) override { return 0; }
  int Record(const char* what, int a, int b, int c) {
    calls.push_back({what, a, b, c});
    return 0;
  }
  TWGRouter& router;
};

std::unique_ptr<GenericController> MakeRecording(TWGRouter& router, int) {
  return std::make_unique<RecordingController>(router);
}

// A command frame of `text` (word and TAB-led fields).
std::string MakeRouterFrame(const std::string& text) {
  char buffer[200] = {};
  const int n = NpProtocol::BuildCmdHeader(buffer, text.c_str(), 0);
  NpProtocol::BuildCkSum(buffer, n);
  return std::string(buffer, static_cast<std::size_t>(n + 3));
}

// A reply's fields between the header and the checksum, with its continuation digit first.
std::string ReplyFields(const std::string& reply) {
  return reply.size() < 6 ? reply : reply.substr(2, reply.size() - 5);
}

class TwgRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeSize = {};
    calls.clear();
    TWGRouter::SetControllerMaker(&MakeRecording);
  }
  void TearDown() override { TWGRouter::SetControllerMaker(nullptr); }
  std::unique_ptr<TWGRouter> Make() { return std::make_unique<TWGRouter>(&channel, 11); }
  // The replies to one command, each as Fields gives them.
  std::vector<std::string> Ask(TWGRouter& router, const std::string& text) {
    channel.sent.clear();
    const std::string frame = MakeRouterFrame(text);
    router.ParseCmd(frame.data(), frame.size());
    std::vector<std::string> fields;
    for (const std::string& s : channel.sent) fields.push_back(ReplyFields(s));
    return fields;
  }
  RecordingChannel channel;
};

using Replies = std::vector<std::string>;

TEST_F(TwgRouterTest, CommandsAndTheirReplies) {
  auto router = Make();
  router->Status(0, 3, 2, 1);
  struct Case {
    std::string command;
    Replies replies;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"TI\t0003\t0007", {"0ER\t00\tTI\t"}, {{"take", 7, 3, -1}}},
      {"TI\t0003\t0007\t0002", {"0ER\t00\tTI\t"}, {{"take", 7, 3, 2}}},
      {"TI\t0003", {}, {}},
      {"TA\tDST1\t2\tSRC4\tFFFFFFFF\tNOSUCH\t1", {}, {{"take", 4, 1, -1}}},
      {"TA\tDST1\t1\tSRC4\t00000005", {"0ER\t00\tTA\t"}, {{"take", 4, 1, 0}, {"take", 4, 1, 2}}},
      {"TD\tDST2\tSRC5\t0000000F", {"0ER\t00\tTD\t"}, {{"take", 5, 2, -1}}},
      {"TD\tDST2\tSRC9\t1", {}, {}},
      {"CH\tDST0\t3\tSRC1\t0\tSRC2\t0", {"0ER\t05\tCH\t"}, {}},
      {"CH\tDST0\t1\tSRC1\t2\tSRC2\t0", {"0ER\t00\tCH\t"}, {{"chop", 0, 1, 2}}},
      {"PR\tDST1\t00000002", {"0ER\t00\tPR\t"}, {{"protect", 1, 1, 0}}},
      {"UP\tDST1\tFFFFFFFF", {"0ER\t00\tUP\t"}, {{"unprotect", 1, -1, 0}}},
      {"QN\tV", {"0ER\t05\tQN\t"}, {}},
      {"QN\tL", {"0NQ\tL\t04\tLEVEL   \t00\tN\tLEVEL   \t01\tN\tLEVEL   \t02\tN\tLEVEL   \t03\tN\t"}, {}},
      {"SB\tDS", {"0ER\t80\tSB\t"}, {}},
      {"PI", {"0ER\t80\tPI\t"}, {}},
      {"AS", {"0ER\t05\tAS\t"}, {}},
      {"BK\tT", {"0KB\tT\ttwgRouter\t"}, {}},
      {"BK\tt", {"0KB\tt\tESTWG\t"}, {}},
      {"BK\tR", {"0KB\tR\t1.0\t"}, {}},
      {"BK\tF\t00F0", {"0KB\tF\t00F0\t"}, {}},
      {"BK\tf\t0030", {"0ER\t00\tBK\t"}, {}},
      {"BK\tF", {"0KB\tF\t00C0\t"}, {}},
      {"BK\tf", {"0ER\t00\tBK\t"}, {}},
      {"BK\tF", {"0KB\tF\t0000\t"}, {}},
      {"BK\tI\t17", {"0KB\tI\t17\t"}, {}},
      {"BK\tE\ton", {}, {}},
      {"BK\tE", {"0KB\tE\tON\t"}, {}},
      {"BK\td", {"0KB\td\tTWGDESK\t"}, {{"name", 0, 0, 0}}},
      {"BK\tA", {"0ER\t05\tBK\t"}, {}},
      {"BK\t2", {}, {}},
      {"BK", {"0ER\t00\tBK\t"}, {}},
      {"QE\t8E", {"0EQ\t008E\tChecksum error\t"}, {}},
      {"QE\t7777", {}, {}},
      {"QI\t0003\t0000", {"0IQ\t0003\t0000\tN\tN\t0002\t"}, {{"status", 3, 0, 0}}},
      {"Qi\t0003\t0001", {"0iQ\t0003\t0001\tN\tN\tFFFE\t"}, {{"status", 3, 1, 0}}},
      {"QI\t0100\t0001", {}, {{"status", 0x100, 1, 0}}},  // outside the picture: no message
      {"QI", {}, {{"status", -1, -1, 0}}},
  };
  for (const Case& c : cases) {
    calls.clear();
    EXPECT_EQ(Ask(*router, c.command), c.replies) << c.command;
    EXPECT_EQ(calls, c.calls) << c.command;
  }
  // QE FFFF: every error definition, continued on all but the last.
  const Replies all = Ask(*router, "QE\tFFFF");
  ASSERT_EQ(all.size(), static_cast<std::size_t>(NpProtocol::NumErrCodes()));
  EXPECT_EQ(all.size(), 53u);
  EXPECT_EQ(all.front()[0], '1');
  EXPECT_EQ(all.back()[0], '0');
  // QI without a level on 4 levels: four messages, continued 1, 1, 1, 0.
  const Replies levels = Ask(*router, "QI\t0003");
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(std::string({levels[0][0], levels[1][0], levels[2][0], levels[3][0]}), "1110");
  EXPECT_EQ(levels[0], "1IQ\t0003\t0000\tN\tN\t0002\t");
  EXPECT_EQ(levels[2], "1IQ\t0003\t0002\tN\tN\t\t");
}

TEST_F(TwgRouterTest, AllDestinationQueriesReportWhatChanged) {
  fakeSize = {2, 8, 3};
  auto router = Make();
  router->Status(0, 1, 5, 1);
  router->Status(1, 1, 5, 1);
  const Replies first = Ask(*router, "QJ");
  ASSERT_EQ(first.size(), 4u) << "every destination after connecting, then ER 00 (echo on)";
  EXPECT_EQ(first[0], "1JQ\t0000\t00\t");
  EXPECT_EQ(first[1], "1JQ\t0001\t01\tN\tN\t0005\t00000003\t\t\t");
  EXPECT_EQ(first[2], "0JQ\t0002\t00\t");
  EXPECT_EQ(first[3], "0ER\t00\tQJ\t");
  router->Status(0, 2, 7, 1);
  const Replies second = Ask(*router, "QJ");
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0], "0JQ\t0002\t01\tN\tN\t0007\t00000001\t\t\t");
  Ask(*router, "BK\tE\tOFF");
  EXPECT_EQ(Ask(*router, "QJ"), (Replies{"0ER\t00\tQJ\t"})) << "nothing changed, echo off: one ER 00";
  EXPECT_EQ(Ask(*router, "QC\tDST1"), (Replies{"0CQ\tDST1    \t00000003\tN\tN\tSRC5    \t00000003\t\t\t"}));
  router->Init();
  EXPECT_EQ(Ask(*router, "Qj\t0001"), (Replies{"0jQ\t0001\t00\t"})) << "after a reconnection nothing is confirmed";
}

TEST_F(TwgRouterTest, ThePictureKeepsItsLimitsAndMarksChanges) {
  fakeSize = {40, 4000, 3000};
  auto router = Make();
  TwgModel& m = router->Model();
  EXPECT_EQ(m.levels, 32);
  EXPECT_EQ(m.sources, 2048);
  EXPECT_EQ(m.destinations, 2048);
  for (auto& d : m.destinationTable) d.changed = 0, d.levelMask = 0;
  EXPECT_EQ(router->Status(3, 4, -1, 0), 0);
  EXPECT_EQ(m.destinationTable[4].changed, 0) << "the same source and confirmation change nothing";
  EXPECT_EQ(router->Status(3, 4, 9, 1), 0);
  EXPECT_EQ(m.destinationTable[4].changed, 1);
  EXPECT_EQ(m.destinationTable[4].levelMask, 1u << 3);
  EXPECT_EQ(router->Status(32, 4, 9, 1), -1);
  EXPECT_EQ(router->Status(3, 2048, 9, 1), -1);
  EXPECT_EQ(router->Status(3, 4, 2048, 1), -1);
  EXPECT_EQ(router->Connect(4, 2, 40), -1);
  router->MatrixSize(64, 4096, 4096);
  EXPECT_EQ(m.levels, 32) << "a later size report cannot outgrow the tables";

  router->SetMyName("ABCDEFGH", 8);
  EXPECT_EQ(router->DeviceName(), "ABCDEFG");
  router->SetMyName("AB", 2);
  EXPECT_EQ(router->DeviceName(), "AB     ");

  // Levels 0 and 1 show source 5, level 2 source 7; a locked level is a group of its own.
  for (int level : {0, 1}) router->Status(level, 6, 5, 1);
  router->Status(2, 6, 7, 1);
  auto groups = router->GetStatusEntries(6);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].mask, 3u);
  EXPECT_EQ(groups[0].source, 5);
  EXPECT_EQ(groups[1].mask, 4u);
  EXPECT_EQ(groups[1].source, 7);
  router->LockStatus(6, 5, 1, 2);
  groups = router->GetStatusEntries(6);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[1].mask, 2u);
  EXPECT_TRUE(groups[1].protectedLevel);
  EXPECT_TRUE(router->GetStatusEntries(5000).empty());

  router->SystemStatus(0, 1);
  EXPECT_EQ(m.flags & 0x8001, 0x8001);
}

TEST_F(TwgRouterTest, BadFramesGetNoReply) {
  auto router = Make();
  std::string badSum = MakeRouterFrame("BK\tT");
  badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
  const std::string frames[] = {badSum, "\x01X0BK\tT00\x04", std::string("\x01N0BK\tT", 7)};
  for (const std::string& f : frames) {
    channel.sent.clear();
    EXPECT_LT(router->ParseCmd(f.data(), f.size()), 0);
    EXPECT_TRUE(channel.sent.empty());
  }
}

// ---- the bridge's packets and replies ------------------------------------------------------

TEST(EsControl, RequestsAreFramedWithTheirChecksum) {
  std::uint8_t out[32];
  int n = ESControl::esSwitch1(out, {0, 2, 5, 12});
  EXPECT_EQ(Bytes(out, out + n), (Bytes{0x02, 0x07, 0x42, 0x00, 0x02, 0x00, 0x05, 0x00, 0x0C, 0xA4}));
  n = ESControl::esSwitch1(out, {0, -1, 5, 12});
  EXPECT_EQ(out[4], 0xFF);
  EXPECT_TRUE(ESProtocol::CheckSum(out, static_cast<std::size_t>(n)));
  n = ESControl::esGetStatus(out, {0, 1, 0, 3});
  EXPECT_EQ(Bytes(out, out + n), (Bytes{0x02, 0x0F, 0x60, 0x01, 0x41, 0x00, 0x42, 0x01, 0x43, 0x00, 0x00, 0x44, 0x00,
                                        0x03, 0x02, 0x22, 0x47, 0x17}));
}

struct ParsedReply : TwgRouterTest {
  // Parses the framed `body` into the router.
  static void Parse(TWGRouter& router, const Bytes& body) {
    std::vector<std::uint8_t> bytes(BoundaryInt::kHeaderBytes + body.size() + 3);
    auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data());
    m->length = static_cast<std::uint16_t>(ESControl::Frame(m->body, body.data(), static_cast<int>(body.size())));
    ESParser parser(&router);
    EXPECT_EQ(parser.ParseMessage(m), 0);
  }
};

TEST_F(ParsedReply, ElementsReachThePictureWithinThePacket) {
  auto router = Make();
  TwgModel& m = router->Model();
  Parse(*router, {0x47, 0, 1, 0, 3, 0, 0});  // no inputs: unconfirmed, source -1
  EXPECT_EQ(m.destinationTable[3].status[1].source, -1);
  EXPECT_EQ(m.destinationTable[3].status[1].confirmed, 0);
  Parse(*router, {0x47, 0, 1, 0, 3, 0, 1, 0, 6});
  EXPECT_EQ(m.destinationTable[3].status[1].source, 6);
  EXPECT_EQ(m.destinationTable[3].status[1].confirmed, 1);
  Parse(*router, {0x42, 0, 2, 0, 4, 0, 1, 0x42, 0, 3, 0, 5, 0, 1});  // two connects, both applied
  EXPECT_EQ(m.destinationTable[1].status[2].source, 4);
  EXPECT_EQ(m.destinationTable[1].status[3].source, 5);
  const Bytes name = {0x4F, 0, 0, 0, 2, 0, 8, 'N', 'E', 'W', 'N', 'A', 'M', 'E', ' '};
  Bytes after = {0x02};
  after.insert(after.end(), name.begin(), name.end());
  Parse(*router, after);
  EXPECT_STREQ(m.destinationTable[2].name, "DST2    ") << "a name after 0x02 changes nothing";
  Bytes withFlag = {0x23};
  withFlag.insert(withFlag.end(), name.begin(), name.end());
  Parse(*router, withFlag);
  EXPECT_STREQ(m.destinationTable[2].name, "NEWNAME ");
  // Counts that claim more than the packet holds stop at its end.
  Parse(*router, {0x47, 0, 1, 0, 4, 0x7F, 0xFF, 0, 2});
  EXPECT_EQ(m.destinationTable[4].status[1].source, -1);
  Parse(*router, {0x23, 0x4F, 0, 0, 0, 2, 0xFF, 0xFF, 'X'});
  EXPECT_STREQ(m.destinationTable[2].name, "NEWNAME ");
  // A reply that is not a packet is ignored.
  std::vector<std::uint8_t> bytes(BoundaryInt::kHeaderBytes + 8);
  auto* bad = reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data());
  bad->length = 4;
  bad->body[0] = 0x02, bad->body[1] = 1, bad->body[2] = 0x42, bad->body[3] = 0x77;
  ESParser parser(router.get());
  EXPECT_EQ(parser.ParseMessage(bad), 31);
}

// ---- the bridge on the two-router set ------------------------------------------------------

class BridgeTest : public test::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    ActorAccumulator::SetScheduler(&test::FiledActors::File, [](Actor*) { return 0; });
  }
  void TearDown() override {
    RunFiled();
    ActorAccumulator::SetScheduler(nullptr, nullptr);
    TWGRouter::SetControllerMaker(nullptr);
    BusTest::TearDown();
  }
  // The storyboard's part: every filed actor runs; then the frames that bring its lists home.
  void RunFiled() {
    for (Actor* actor : test::FiledActors::filed) {
      actor->QualifyAction();
      actor->Action();
      delete actor;
    }
    test::FiledActors::filed.clear();
    Drain();
  }
};

TEST_F(BridgeTest, APrivateEsPanelReadsTheSizeAndNamesAndTakes) {
  TWGRouter::SetControllerMaker(nullptr);
  RecordingChannel client;
  TWGRouter router(&client, 11);  // the TNP LAN panel TNPDESK
  TwgModel& m = router.Model();
  EXPECT_EQ(m.levels, 8);
  EXPECT_EQ(m.sources, 16);
  EXPECT_EQ(m.destinations, 16);
  EXPECT_EQ(std::string(m.destinationTable[3].name).substr(0, 4), "OUT3");
  EXPECT_EQ(std::string(m.sourceTable[7].name).substr(0, 3), "IN7");
  EXPECT_EQ(std::string(m.levelTable[0].name).substr(0, 5), "VIDEO");

  const std::string take = MakeRouterFrame("TI\t0003\t0007");
  EXPECT_EQ(router.ParseCmd(take.data(), take.size()), 0);
  RunFiled();
  EXPECT_EQ(Matrix().Input(0, 3), 7);
  ASSERT_FALSE(client.sent.empty());
  EXPECT_EQ(ReplyFields(client.sent.back()), "0ER\t00\tTI\t");

  client.sent.clear();
  const std::string query = MakeRouterFrame("QJ\t0003");
  router.ParseCmd(query.data(), query.size());
  ASSERT_FALSE(client.sent.empty());
  EXPECT_NE(client.sent[0].find("JQ\t0003\t01\tN\tN\t0007"), std::string::npos) << ReplyFields(client.sent[0]);
}

// While a change filed before is still to be kept, the bridge's ES replies still fill the
// picture at once, each for what it answers, and the client's replies wait until the change is
// kept, then leave in order with what the picture held when they were built.
TEST_F(BridgeTest, TheClientsRepliesWaitForTheChangesFiledBeforeThemAndThePictureDoesNot) {
  TWGRouter::SetControllerMaker(nullptr);
  RecordingChannel client;
  const std::string take = MakeRouterFrame("TI\t0003\t0007");
  {
    TWGRouter first(&client, 11);
    first.ParseCmd(take.data(), take.size());
    RunFiled();
  }
  client.sent.clear();
  const std::uint64_t ticket = AnswerGate::Accept();
  TWGRouter router(&client, 11);
  TwgModel& m = router.Model();
  EXPECT_EQ(m.levels, 8) << "the picture's size came while the change was out";
  EXPECT_EQ(std::string(m.destinationTable[3].name).substr(0, 4), "OUT3");
  const std::string query = MakeRouterFrame("QJ\t0003");
  router.ParseCmd(query.data(), query.size());
  const std::string other = MakeRouterFrame("QJ\t0004");
  router.ParseCmd(other.data(), other.size());
  EXPECT_TRUE(client.sent.empty()) << "the client heard before the change was kept";
  AnswerGate::Kept(ticket);
  ASSERT_GE(client.sent.size(), 2u);
  EXPECT_NE(client.sent[0].find("JQ\t0003\t01\tN\tN\t0007"), std::string::npos) << ReplyFields(client.sent[0]);
  EXPECT_NE(client.sent.back().find("JQ\t0004\t"), std::string::npos) << ReplyFields(client.sent.back());
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

// ESDevice with its indexed name setters, which it leaves to a subclass.
struct NamedDevice : ESDevice {
  void SetLevelName(const char*, int, int) override {}
  void SetOutputName(const char*, int, int) override {}
  void SetInputName(const char*, int, int) override {}
};

TEST(EsDevice, KeepsStatusBitsWithinItsTable) {
  auto device = std::make_unique<NamedDevice>();
  device->MatrixSize(200, 10, 5000);
  EXPECT_EQ(device->Levels(), 96);
  EXPECT_EQ(device->Outputs(), 4096);
  EXPECT_EQ(device->Status(2, 7, 3, 1), 0);
  EXPECT_TRUE(device->GetConfirmStatus(7, 2));
  EXPECT_EQ(device->GetInput(7, 2), 3);
  EXPECT_EQ(device->ProtectDest(7, 2), 0);
  EXPECT_EQ(device->GetProtectStatus(7, 2), 1);
  EXPECT_EQ(device->LockStatus(7, 3, 2, 1), 0);
  EXPECT_EQ(device->GetLockStatus(7, 2), 1);
  EXPECT_EQ(device->Unprotect(7, 2), 0);
  EXPECT_EQ(device->GetProtectStatus(7, 2), 0);
  EXPECT_EQ(device->Status(96, 7, 3, 1), -1);
  EXPECT_EQ(device->Connect(4096, 1, 0), -1);
  EXPECT_EQ(device->Connect(1, 10, 0), -1);
  EXPECT_EQ(device->Chop(1, 2, 3, 0), 1);
  device->SystemStatus(1, 0);
  EXPECT_EQ(device->Active(), 1);
}

}  // namespace
}  // namespace rc
