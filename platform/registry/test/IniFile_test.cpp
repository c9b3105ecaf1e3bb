#include "platform/registry/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/registry/test/TempRoot.h"

namespace platform::registry {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  testing::TempRoot root_;
  std::filesystem::path file_ = root_.path() / "CORVANE.INI";
  IniFile ini_{file_};
};

TEST_F(IniFileTest, ReadsIgnoringCaseAndBlanksWithDefaults) {
  write("; network\r\n[Network]\r\n Communication Port = 9381 \r\nRouter 1=\"studio a\"\r\n[Other]\r\nx=1\r\n");
  EXPECT_EQ(ini_.getString("NETWORK", "communication port", "0"), "9381");
  EXPECT_EQ(ini_.getInt("network", "Communication Port", 0), 9381);
  EXPECT_EQ(ini_.getString("Network", "Router 1", ""), "studio a");
  EXPECT_EQ(ini_.getString("Network", "x", "none"), "none");
  EXPECT_EQ(ini_.getInt("Network", "Router 1", -1), -1);
  EXPECT_EQ(ini_.sections(), (std::vector<std::string>{"Network", "Other"}));
  EXPECT_EQ(ini_.keys("network"), (std::vector<std::string>{"Communication Port", "Router 1"}));
  EXPECT_EQ(IniFile(root_.path() / "missing.ini").getString("a", "b", "d"), "d");
}

TEST_F(IniFileTest, WritesReplaceInPlaceAndAppendNewKeysAndSections) {
  write("[Network]\r\nRouter 1=a\r\nRouter 2=b\r\n\r\n[Console]\r\nServer=pc1\r\n");
  ASSERT_TRUE(ini_.writeString("network", "ROUTER 1", "c"));
  ASSERT_TRUE(ini_.writeString("Network", "Multicast TTL", "4"));
  ASSERT_TRUE(ini_.writeString("Apps", "Start", "1"));
  ASSERT_TRUE(ini_.deleteKey("Console", "Server"));
  EXPECT_EQ(read(),
            "[Network]\r\nROUTER 1=c\r\nRouter 2=b\r\nMulticast TTL=4\r\n\r\n[Console]\r\n\r\n"
            "[Apps]\r\nStart=1\r\n");
  ASSERT_TRUE(ini_.deleteSection("console"));
  EXPECT_EQ(ini_.sections(), (std::vector<std::string>{"Network", "Apps"}));
}

// A section that stands twice is one section: what a read sees, an edit changes, and a
// deleted key stays gone.
TEST_F(IniFileTest, ARepeatedSectionIsOneSectionForReadsAndEdits) {
  write("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nk=old\r\nx=2\r\n");
  EXPECT_EQ(ini_.getString("A", "k", "none"), "old");
  EXPECT_EQ(ini_.sections(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ini_.keys("a"), (std::vector<std::string>{"x", "k"}));
  ASSERT_TRUE(ini_.writeString("A", "k", "new"));
  EXPECT_EQ(ini_.getString("A", "k", "none"), "new");
  ASSERT_TRUE(ini_.deleteKey("a", "K"));
  EXPECT_EQ(ini_.getString("A", "k", "none"), "none");
  ASSERT_TRUE(ini_.deleteKey("A", "x"));
  EXPECT_EQ(ini_.getString("A", "x", "none"), "none");
  ASSERT_TRUE(ini_.writeString("A", "z", "3"));
  EXPECT_EQ(read(), "[A]\r\nz=3\r\n[B]\r\ny=2\r\n[A]\r\n");
}

}  // namespace
}  // namespace platform::registry
