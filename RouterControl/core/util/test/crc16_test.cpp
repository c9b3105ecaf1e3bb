#include "RouterControl/core/util/crc16.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "RouterControl/core/testing/capturingEventSink.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

class Crc16File : public ::testing::Test {
 protected:
  // Each test process gets its own folder: ctest runs the tests of this fixture in parallel
  // processes, and other test runs may share the machine.
  std::filesystem::path dir_ =
      std::filesystem::path(::testing::TempDir()) /
      ("crc16-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
       std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write(const std::string& name, const std::vector<char>& bytes) {
    auto path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

TEST(Crc16Buffer, CheckValuesAndRepeatableStart) {
  rc::Crc16 crc;
  EXPECT_EQ(crc.GetBufCrc("123456789", 9), 0x4B37);
  EXPECT_EQ(crc.GetBufCrc("123456789", 9), 0x4B37);  // the start value is not consumed
  EXPECT_EQ(rc::GetBufCrc16("abc", 3), 0x5749);
  EXPECT_EQ(rc::GetBufCrc16("", 0), 0xFFFF);
}

TEST_F(Crc16File, FileSpanningBlocksEqualsOneBuffer) {
  std::vector<char> bytes(1025);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  auto path = write("app.bin", bytes);
  EXPECT_EQ(rc::GetFileCrc16(path), rc::GetBufCrc16(bytes.data(), 1025));
}

TEST_F(Crc16File, EmptyFileAndMissingFile) {
  rc::test::CapturingEventSink sink;
  EXPECT_EQ(rc::GetFileCrc16(write("empty", {})), 0xFFFF);
  EXPECT_TRUE(sink.events.empty());
  EXPECT_EQ(rc::GetFileCrc16(dir_ / "missing.cfg"), 0);
  ASSERT_EQ(sink.events.size(), 1u);
  const rc::LogEvent& event = sink.events[0];
  EXPECT_EQ(event.Word().Value(), 0x80180000u | 85);  // INFO SYSTEM NOTHING
  const std::string text = event.Text();
  const std::string expected = "Can't open configuration file \"" + (dir_ / "missing.cfg").string() +
                               "\" (Error number 0x2: No such file or directory) (crc16.cpp:";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  // A caller that knows the file by its board path has the event name that path, never the host's.
  sink.events.clear();
  EXPECT_EQ(rc::GetFileCrc16(dir_ / "missing.cfg", "/ata1/RC.SYS"), 0);
  ASSERT_EQ(sink.events.size(), 1u);
  const std::string named = sink.events[0].Text();
  EXPECT_EQ(named.rfind("Can't open configuration file \"/ata1/RC.SYS\" (Error number 0x2: ", 0), 0u) << named;
  EXPECT_EQ(named.find(dir_.string()), std::string::npos) << named;
}

}  // namespace
