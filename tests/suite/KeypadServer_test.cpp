// The keypad device server as a real process: status datagrams on the keypad group, the
// commands it sends captured by netprobe, inside a network namespace of the test's own.
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using suite::schema::IKpdTObject;

constexpr const char* kKpd = "KeypadServer.KpdTObject.1";

std::vector<std::uint8_t> status(std::uint8_t kind, std::uint8_t address, std::vector<std::uint8_t> flags) {
  std::vector<std::uint8_t> d{0x00, 0x0b, 0, 0, 0, 0, 0, 0, 0x80, 0x10, 0x80, 0x00, 0x71, kind, 0, address};
  for (auto f : flags) d.push_back(f);
  return d;
}

class KeypadServer : public SuiteFixture {
 protected:
  void SetUp() override { prepare(true); }
  static HRESULT adviseStatus(ComPtr<IKpdTObject>& k, std::shared_ptr<Calls> calls, std::int32_t* cookie) {
    return advise<IKpdTObject, KpdSink>(k, calls, cookie, [](auto& c) { return c.adviseStatusRequest(); });
  }
  static HRESULT adviseOpto(ComPtr<IKpdTObject>& k, std::shared_ptr<Calls> calls, std::int16_t address,
                            std::int32_t* cookie) {
    return advise<IKpdTObject, KpdSink>(k, calls, cookie, [address](auto& c) {
      auto r = c.adviseStatusOptoRequest();
      r.setAddress(address);
      return r;
    });
  }
  static std::pair<HRESULT, std::string> getStatus(ComPtr<IKpdTObject>& k, std::int16_t address, bool opto = false) {
    std::string values;
    auto read = [&](auto& r) {
      values = std::to_string(r.getArraySize()) + ":";
      for (auto v : r.getStatusArr()) values += std::to_string(v);
    };
    HRESULT hr = opto ? k.call(
                            [&](auto& c) {
                              auto r = c.getStatusOptoRequest();
                              r.setAddress(address);
                              return r;
                            },
                            read)
                      : k.call(
                            [&](auto& c) {
                              auto r = c.getStatusRequest();
                              r.setAddress(address);
                              return r;
                            },
                            read);
    return {hr, values};
  }
};

const std::string kFirstAndLast = "1" + std::string(38, '0') + "1";

TEST_F(KeypadServer, StatusReachesItsSubscribersAndTheCache) {
  auto k = CreateInstance<IKpdTObject>(kKpd);
  auto other = CreateInstance<IKpdTObject>(kKpd);
  EXPECT_EQ(getStatus(k, 5), std::make_pair(S_OK, std::string("0:")));
  auto all = std::make_shared<Calls>(), five = std::make_shared<Calls>(), six = std::make_shared<Calls>();
  std::int32_t cAll = -1, cFive = -1, cSix = -1;
  ASSERT_EQ(adviseStatus(k, all, &cAll), S_OK);
  ASSERT_EQ(adviseOpto(k, five, 5, &cFive), S_OK);
  ASSERT_EQ(adviseOpto(k, six, 6, &cSix), S_OK);

  send(status(1, 5, {0x01, 0, 0, 0, 0x80}), 0x8010);
  ASSERT_TRUE(all->waitFor(1));
  EXPECT_EQ(all->at(0), "status " + std::to_string(cAll) + " 5 40 " + kFirstAndLast);
  EXPECT_EQ(getStatus(k, 5), std::make_pair(S_OK, "40:" + kFirstAndLast));
  EXPECT_EQ(getStatus(k, 5, true), std::make_pair(S_OK, std::string("0:")));

  // Opto status of address 5: every status subscriber and the opto subscribers of 5; a
  // short datagram and kind 2 change nothing.
  send(status(0, 5, {0x02}), 0x8010);
  send(status(2, 5, {0, 0, 0, 0, 0}), 0x8010);
  send(status(0, 5, {0x02, 0, 0, 0, 0}), 0x8010);
  ASSERT_TRUE(all->waitFor(2));
  ASSERT_TRUE(five->waitFor(1));
  EXPECT_EQ(all->at(1), "opto " + std::to_string(cAll) + " 5 40 01" + std::string(38, '0'));
  EXPECT_EQ(five->at(0), "opto " + std::to_string(cFive) + " 5 40 01" + std::string(38, '0'));
  EXPECT_EQ(getStatus(k, 5), std::make_pair(S_OK, "40:" + kFirstAndLast));

  // Another object cannot end a subscription; its owner can.
  EXPECT_EQ(other.call([&](auto& c) {
    auto r = c.unadviseStatusRequest();
    r.setCookie(cAll);
    return r;
  }),
            S_OK);
  send(status(1, 7, {0, 0, 0, 0, 0}), 0x8010);
  ASSERT_TRUE(all->waitFor(3));
  EXPECT_EQ(six->size(), 0u);
  EXPECT_EQ(all->size(), 3u);

  // The last release empties both caches; a new object starts empty. The releases travel on
  // the objects' own connections: the new object is made once the server has ended them.
  k.Release();
  other.Release();
  EXPECT_TRUE(eventually([&] { return serverFigures().find("components 0") != std::string::npos; }));
  auto fresh = CreateInstance<IKpdTObject>(kKpd);
  EXPECT_TRUE(eventually([&] { return getStatus(fresh, 5).second == "0:"; }));
}

TEST_F(KeypadServer, CommandsAreCheckedThenSentByteForByte) {
  Child capture(binary("suite/tools/netprobe/netprobe"),
                {"--port", std::to_string(kPort), "listen", "0x8001", "--count", "1"}, false, true);
  ASSERT_EQ(capture.readLine(), "listening on port 7936");
  auto k = CreateInstance<IKpdTObject>(kKpd);
  auto failure = [&](auto send) {
    HRESULT hr = k.call(send);
    auto text = k.GetErrorInfo();
    return std::make_pair(hr, text.value_or(""));
  };
  auto lamps = failure([](auto& c) {
    auto r = c.setLampsRequest();
    r.setAddress(5);
    r.setLeftLamp(2);
    r.setRightLamp(1);
    return r;
  });
  EXPECT_EQ(lamps.first, E_INVALIDARG);
  EXPECT_EQ(
      lamps.second.rfind("Condition (( leftLamp == 0 ) || ( leftLamp == 1 )) failed in file CMyKpdObject.cpp(", 0), 0u);
  std::string long33(33, 'a');
  EXPECT_EQ(failure([&](auto& c) {
              auto r = c.setUMDTextRequest();
              r.setTextSize(33);
              r.setTextToBeSet(kj::arrayPtr(reinterpret_cast<const kj::byte*>(long33.data()), 33));
              return r;
            }).first,
            E_INVALIDARG);
  EXPECT_EQ(failure([](auto& c) {
              auto r = c.setRelaysRequest();
              r.setArraySize(39);
              r.initStatusArr(39);
              return r;
            }).first,
            E_INVALIDARG);
  auto two = failure([](auto& c) {
    auto r = c.setRelaysRequest();
    r.setArraySize(40);
    r.initStatusArr(40).set(3, 2);
    return r;
  });
  EXPECT_EQ(two.first, E_INVALIDARG);
  EXPECT_NE(two.second.find("statusArr[ o ] == 0 || statusArr[ o ] == 1"), std::string::npos);
  EXPECT_EQ(k.call([](auto& c) { return c.reserved1Request(); }), S_OK);
  EXPECT_EQ(k.call([](auto& c) { return c.reserved2Request(); }), S_OK);
  EXPECT_EQ(k.call([](auto& c) { return c.reserved3Request(); }), S_OK);

  // Nothing of the refused calls was sent: the first datagram is the display text.
  std::string hello = "hello";
  ASSERT_EQ(k.call([&](auto& c) {
    auto r = c.setUMDTextRequest();
    r.setTextSize(5);
    r.setTextToBeSet(kj::arrayPtr(reinterpret_cast<const kj::byte*>(hello.data()), 5));
    r.setUmdNumber(2);
    r.setAddress(5);
    return r;
  }),
            S_OK);
  auto line = capture.readLine();
  ASSERT_TRUE(line);
  // 50 bytes: the envelope (40, 13, 60, 0x8003, 0x8001), 0, 0, 'x', 2, address 5, display 2,
  // "hello" and 27 blanks.
  std::string hex =
      "0028000d003c80038001"
      "0000"
      "7802"
      "0005"
      "0002"
      "68656c6c6f";
  for (int i = 0; i < 27; ++i) hex += "20";
  std::string compact;
  for (char ch : *line)
    if (std::isxdigit(static_cast<unsigned char>(ch)))
      compact += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_NE(compact.find(hex), std::string::npos) << *line;
}

TEST_F(KeypadServer, InterfaceSupportsErrorInfoForIKpdTObjectOnly) {
  auto k = CreateInstance<suite::schema::ISupportErrorInfo>(kKpd);
  auto ask = [&](std::uint64_t iid) {
    std::int32_t code = -1;
    k.call(
        [iid](auto& c) {
          auto r = c.interfaceSupportsErrorInfoRequest();
          r.setIid(iid);
          return r;
        },
        [&](auto& r) { code = r.getStatus().getCode(); });
    return code;
  };
  EXPECT_EQ(ask(capnp::typeId<IKpdTObject>()), S_OK);
  EXPECT_EQ(ask(capnp::typeId<suite::schema::IKpdNotify>()), S_FALSE);
}

}  // namespace
}  // namespace suite::testing
