// The error status server as a real process started by activation, with error datagrams
// on real UDP sockets inside a network namespace of the test's own.
#include "suite/lib/ids/IdTable.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using suite::schema::IErrStat;

constexpr const char* kErrStat = "Corvane.Error.Status.Server";
constexpr const char* kAppId = ids::kErrorStatusConsole.capitals();

// An error datagram of board `board` with mask 0x10 and `text`; kind and sub-kind F1 01.
std::vector<std::uint8_t> error(std::uint16_t board, const std::string& text, std::uint8_t subkind = 0x01) {
  std::vector<std::uint8_t> d{0x00,
                              static_cast<std::uint8_t>(10 + text.size()),
                              0,
                              0,
                              0,
                              0,
                              static_cast<std::uint8_t>(board >> 8),
                              static_cast<std::uint8_t>(board),
                              0x80,
                              0x03,
                              0,
                              0,
                              0xf1,
                              subkind,
                              0,
                              0,
                              0,
                              0x10,
                              static_cast<std::uint8_t>(text.size() >> 8),
                              static_cast<std::uint8_t>(text.size())};
  for (char ch : text) d.push_back(static_cast<std::uint8_t>(ch));
  return d;
}

class ErrorStatusServer : public SuiteFixture {
 protected:
  void SetUp() override { prepare(true); }
  static HRESULT adviseErr(ComPtr<IErrStat>& stat, std::shared_ptr<Calls> calls, std::int32_t* cookie,
                           bool answers = true) {
    return advise<IErrStat, ErrSink>(
        stat, calls, cookie, [](auto& c) { return c.adviseRequest(); }, answers);
  }
  static std::string field(const std::string& line, int n) {
    std::istringstream in(line);
    std::string f;
    for (int i = 0; i <= n; ++i) in >> f;
    return f;
  }
};

TEST_F(ErrorStatusServer, EverySubscriptionOfALiveComponentReceivesEachReport) {
  auto a = CreateInstance<IErrStat>(kErrStat);
  auto b = CreateInstance<IErrStat>(kErrStat);
  auto twice = std::make_shared<Calls>(), other = std::make_shared<Calls>();
  std::int32_t c1 = -1, c2 = -1, c3 = -1;
  ASSERT_EQ(adviseErr(a, twice, &c1), S_OK);
  ASSERT_EQ(adviseErr(a, twice, &c2), S_OK);
  ASSERT_EQ(adviseErr(b, other, &c3), S_OK);
  EXPECT_EQ(c1, 0);
  EXPECT_NE(c1, c2);

  // Kind bytes F1 02, a datagram of 19 bytes and one whose size runs past its end reach
  // nobody; the report after them is the first that arrives.
  send(error(3, "nobody", 0x02), 0x8003);
  auto cut = error(3, "x");
  cut.resize(19);
  send(cut, 0x8003);
  auto past = error(3, "abc");
  past[19] = 9;
  send(past, 0x8003);
  send(error(3, "disc"), 0x8003);
  ASSERT_TRUE(twice->waitFor(2));
  ASSERT_TRUE(other->waitFor(1));
  EXPECT_EQ(twice->at(0).substr(0, twice->at(0).rfind(' ')), std::to_string(c1) + " 3 16 4 [disc]");
  EXPECT_EQ(twice->at(1).substr(0, twice->at(1).rfind(' ')), std::to_string(c2) + " 3 16 4 [disc]");
  // One time of receipt for every client of one datagram.
  EXPECT_EQ(field(twice->at(0), 5), field(other->at(0), 5));
  EXPECT_EQ(field(twice->at(1), 5), field(other->at(0), 5));
  EXPECT_TRUE(eventually([&] {
    auto log = serverLog(kAppId);
    return log.find("malformed error datagram of 19 bytes") != std::string::npos &&
           log.find("of 23 bytes") != std::string::npos;
  }));

  // After Unadvise of one cookie only the other receives; message size 0 arrives empty.
  HRESULT hr = a.call([&](auto& c) {
    auto req = c.unadviseRequest();
    req.setCookie(c1);
    return req;
  });
  EXPECT_EQ(hr, S_OK);
  send(error(4, ""), 0x8003);
  ASSERT_TRUE(other->waitFor(2));
  ASSERT_TRUE(twice->waitFor(3));
  EXPECT_EQ(twice->at(2).substr(0, twice->at(2).rfind(' ')), std::to_string(c2) + " 4 16 0 []");

  // Releasing component b ends only its subscription.
  b.Release();
  // The release travels on b's own connection, the report on the control network: send the
  // report only once the server has ended b's subscription (comtool ps counts them).
  EXPECT_TRUE(eventually([&] { return serverFigures().find("subscriptions 1") != std::string::npos; }));
  send(error(5, "late"), 0x8003);
  ASSERT_TRUE(twice->waitFor(4));
  EXPECT_EQ(field(twice->at(3), 4), "[late]");
  a.Release();
  EXPECT_EQ(other->size(), 2u);
  EXPECT_EQ(twice->size(), 4u);
}

TEST_F(ErrorStatusServer, ASinkWithoutIErrNotifyIsRefusedAndRecorded) {
  auto stat = CreateInstance<IErrStat>(kErrStat);
  std::int32_t cookie = -1;
  EXPECT_EQ(adviseErr(stat, std::make_shared<Calls>(), &cookie, false), E_FAIL);
  auto text = suite::common::LastErrorText(stat);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("Condition (SUCCEEDED(rawInterface->QueryInterface(iType,(void **)&notify_iface))) failed in "
                        "file Notification.cpp(",
                        0),
            0u);
  // Handed out once: the component keeps no second copy.
  EXPECT_FALSE(suite::common::LastErrorText(stat));
  // The failure is also an error record of the suite error table.
  auto database = suite::common::DataFolder() / "TKS Errors.mdb";
  EXPECT_TRUE(eventually([&] {
    if (!std::filesystem::exists(database))
      return false;
    try {
      auto db = platform::db::Database::open(database, platform::db::Database::Mode::ReadOnly);
      auto s = db.prepare("SELECT CAST(\"Error Message\" AS TEXT), \"Error Message Size\" FROM \"TKS Errors\"");
      return s.step() && s.text(0) == *text && s.integer(1) == static_cast<std::int64_t>(text->size());
    } catch (const std::exception&) {
      return false;
    }
  }));
}

TEST_F(ErrorStatusServer, AStalledSubscriberIsDroppedAndTheOthersReceiveEveryReportInOrder) {
  auto subscriber = [&] {
    auto c = std::make_unique<Child>(
        binary("platform/com/tool/comtool"),
        std::vector<std::string>{"subscribe", kErrStat, "IErrStat.advise", "--sink", "IErrNotify"}, false, true);
    // "status = 0", "cookie = N"
    EXPECT_EQ(c->readLine(), "status = 0");
    EXPECT_TRUE(c->readLine());
    return c;
  };
  auto first = subscriber(), stalled = subscriber(), last = subscriber();
  stalled->kill(SIGSTOP);
  constexpr int kReports = 10000;
  // Sent in bursts smaller than the bound on unanswered calls (256), each once the
  // subscribers have taken the one before: only the stalled one passes the bound.
  int received = 0;
  auto expectNext = [&](Child& c, int n) {
    auto line = c.readLine();
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("message = \"" + std::to_string(n) + "\""), std::string::npos) << *line;
  };
  for (int sent = 0; sent < kReports;) {
    int burst = std::min(100, kReports - sent);
    for (int i = 0; i < burst; ++i) send(error(9, std::to_string(sent + i)), 0x8003);
    sent += burst;
    for (; received < sent; ++received) {
      expectNext(*first, received);
      expectNext(*last, received);
      if (HasFailure())
        return;
    }
  }
  EXPECT_NE(serverLog(kAppId).find("notifications unanswered"), std::string::npos);
  stalled->kill(SIGKILL);
}

TEST_F(ErrorStatusServer, TheConsoleComponentAnswersOnlyUnknownAndICvErrorInfo) {
  auto console = CreateInstance<suite::schema::ICvErrorInfo>("TKSConsoleComponent.FaultStatServer");
  HRESULT hr = S_OK;
  EXPECT_FALSE(console.QueryInterface<IErrStat>(&hr));
  EXPECT_EQ(hr, E_NOINTERFACE);
  EXPECT_TRUE(console.QueryInterface<platform::com::schema::Unknown>());
  // Nothing kept: E_FAIL.
  EXPECT_EQ(console.call([](auto& c) { return c.getErrorInfoRequest(); }), E_FAIL);
}

}  // namespace
}  // namespace suite::testing
