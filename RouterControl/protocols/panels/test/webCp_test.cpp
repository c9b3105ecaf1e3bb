#include <gtest/gtest.h>

#include <string>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/images/panels/boardPassword.h"
#include "RouterControl/config/testing/boardFixture.h"
#include "RouterControl/config/webConfig.h"
#include "RouterControl/protocols/panels/webCp.h"

namespace {

class WebCpTest : public rc::test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    StartBoard(0x01);
    WriteConfig(Sample());
    ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  }
  void TearDown() override {
    rc::WebCp::Reset();
    rc::WebConfig::Reset();
    BoardFixture::TearDown();
  }
  static std::string Password(int panel) {
    return std::string(rc::BoardPassword::kWebPanelFactoryLetters) + "0" + std::to_string(panel);
  }
};

TEST_F(WebCpTest, LoginsHoldTheirPanelUntilLogoff) {
  rc::WebCp& web = rc::WebCp::Instance();
  const char* a = "198.51.100.7";
  EXPECT_EQ(web.Login("CP01", "wrong", a), -1);
  EXPECT_STREQ(web.LastLoginError(), "Wrong password");
  EXPECT_FALSE(web.GetThisCp(a));

  ASSERT_EQ(web.Login("CP01", Password(1).c_str(), a), 0);
  EXPECT_TRUE(rc::WebConfig::Instance().GetPanel(1).inUse);
  const auto slot = web.GetThisCp(a);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->cpid, 101);
  EXPECT_EQ(slot->displays[3].output, 3);
  EXPECT_EQ(slot->displays[3].preset, -1);

  // The same address again: only its own panel and password; other credentials are refused.
  EXPECT_EQ(web.Login("CP01", Password(1).c_str(), a), 0);
  EXPECT_EQ(web.Login("CP02", Password(2).c_str(), a), -1);
  EXPECT_EQ(web.Login("CP01", "wrong", a), -1);
  EXPECT_STREQ(web.LastLoginError(), "Wrong password");
  // Another address for a panel in use.
  EXPECT_EQ(web.Login("CP01", Password(1).c_str(), "198.51.100.8"), -1);
  EXPECT_STREQ(web.LastLoginError(), "Control panel is in use");

  web.Logoff("198.51.100.9");  // not logged in: nothing
  EXPECT_TRUE(web.GetThisCp(a));
  web.Logoff(a);
  EXPECT_FALSE(web.GetThisCp(a));
  EXPECT_FALSE(rc::WebConfig::Instance().GetPanel(1).inUse);
  EXPECT_EQ(web.Login("CP01", Password(1).c_str(), "198.51.100.8"), 0);
}

TEST_F(WebCpTest, ANinthClientFindsNoSlot) {
  rc::WebCp& web = rc::WebCp::Instance();
  for (int k = 0; k < 8; ++k) {
    const std::string name = "CP0" + std::to_string(k);
    ASSERT_EQ(web.Login(name.c_str(), Password(k).c_str(), ("10.0.0." + std::to_string(k)).c_str()), 0) << k;
  }
  EXPECT_EQ(web.Login("CP01", Password(1).c_str(), "10.0.0.9"), -1);
}

}  // namespace
