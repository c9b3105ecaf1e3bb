#include "RouterControl/config/net/cfgUpload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/versionImage.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/testing/netBoardFixture.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace rc {
namespace {

// The sample facility with this board (02:00:00:00:10:01) as board 0 at 10.1.0.11, set `name`.
test::Bytes SampleSet(const std::string& name) {
  std::ifstream in(std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/examples/sample-facility/facility.txt");
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  auto swap = [&text](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
  swap("mac=02:00:00:00:00:01", "mac=02:00:00:00:10:01");
  swap("ip=127.0.0.1", "ip=10.1.0.11");
  swap("set name=SAMPLE", "set name=" + name);
  std::string error;
  auto set = setbuilder::SetDescription::Parse(text, &error);
  EXPECT_TRUE(set) << error;
  return setbuilder::SetWriter::Write(*set);
}

void Write(const std::filesystem::path& path, const test::Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class CfgUploadTest : public test::NetBoardTest {
 protected:
  void SetUp() override {
    StartBoard();
    ASSERT_EQ(BootpInfo::Instance().ExtractInfo(test::Reply(
                  "boot/LB7", test::Vendor({test::Option(130, test::Text("RC.SYS 0 CFG.DAT 0 1f00 1e00"))}))),
              0);
    Write(dir_ / "ata0" / "CONFIG.DAT", SampleSet("CURRENT"));
    ASSERT_EQ(BoardConfig::Instance().Restore("/ata0/CONFIG.DAT", true), BoardConfig::RESTORED);
    request_[2] = 0xB2;
    const std::uint8_t answerTo[4] = {0x0A, 0x01, 0xA8, 0xC0};  // 192.168.1.10, last octet first
    std::memcpy(&request_[24], answerTo, 4);
    sink_.events.clear();
  }
  std::string Record(const CfgUpload::Message& m, std::size_t offset) const {
    test_list_ele record;
    std::memcpy(&record, &m[offset], sizeof record);
    return VersionImage::VersionOf(record);
  }

  CfgUpload upload_;
  CfgUpload::Message request_{};
};

TEST_F(CfgUploadTest, ARequestIsAnsweredWithTheBoardAndItsSetsOnTheBootDisk) {
  auto answer = upload_.Answer(request_.data(), request_.size());
  ASSERT_TRUE(answer);
  const CfgUpload::Message& a = *answer;
  EXPECT_EQ(a[0], 0x80);
  EXPECT_EQ(a[2], 0xB2);
  EXPECT_EQ(a[4], 0x00);
  EXPECT_EQ(a[5], 0x00);  // board 0
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&a[6]), 6), "STUDIO");
  EXPECT_EQ(test::Bytes(a.begin() + 14, a.begin() + 20), (test::Bytes{2, 0, 0, 0, 0x10, 1}));
  EXPECT_EQ(test::Bytes(a.begin() + 20, a.begin() + 24), (test::Bytes{0x1E, 0x00, 0x1F, 0x00}));
  EXPECT_EQ(test::Bytes(a.begin() + 24, a.begin() + 28), (test::Bytes{11, 0, 1, 10}));  // 10.1.0.11
  // Without a previous set both records are the current one's.
  EXPECT_EQ(Record(a, 28).substr(0, 7), "CURRENT");
  EXPECT_EQ(Record(a, 71), Record(a, 28));
  EXPECT_EQ(a[114], 0);

  Write(dir_ / "ata0" / "PREVIOUS.CFG", SampleSet("OLDSET"));
  answer = upload_.Answer(request_.data(), request_.size());
  ASSERT_TRUE(answer);
  EXPECT_EQ(Record(*answer, 71).substr(0, 6), "OLDSET");
}

TEST_F(CfgUploadTest, AnUnreadablePreviousSetIsAnsweredAsEmptyAndTheBoardKeepsControl) {
  static int abdications = 0;
  bsp::kx7000AbdicateHookAdd([](long) { ++abdications; }, 0);
  std::ofstream(dir_ / "ata0" / "PREVIOUS.CFG") << "not a set";
  auto answer = upload_.Answer(request_.data(), request_.size());
  ASSERT_TRUE(answer);
  EXPECT_EQ(test::Bytes(answer->begin() + 71, answer->begin() + 114), test::Bytes(43, 0));
  EXPECT_EQ(Record(*answer, 28).substr(0, 7), "CURRENT");
  EXPECT_EQ(Events(), std::vector<int>{85});  // the unreadable file, reported once
  EXPECT_EQ(abdications, 0);
}

TEST_F(CfgUploadTest, OnlyRequestsAreAnswered) {
  struct Case {
    std::uint8_t mode, id;
    std::size_t length;
  };
  const Case cases[] = {{0x80, 0xB2, 116}, {0x00, 0xB3, 116}, {0x00, 0xB2, 20}};
  for (const Case& c : cases) {
    request_[0] = c.mode;
    request_[2] = c.id;
    EXPECT_FALSE(upload_.Answer(request_.data(), c.length));
  }
}

}  // namespace
}  // namespace rc
