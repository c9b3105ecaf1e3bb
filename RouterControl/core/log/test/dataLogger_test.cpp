#include "RouterControl/core/log/dataLogger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RouterControl/core/testing/boardTest.h"

namespace rc {
namespace {

class DataLoggerTest : public test::BoardTest {
 protected:
  void TearDown() override {
    stopDataLogger();
    BoardTest::TearDown();
  }
  std::string Read(const std::string& name) {
    std::ifstream in(Aux(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DataLoggerTest, RowsBetweenStartAndEndLines) {
  const std::string longName(40, 'c');
  const char* columns[DataLogger::kColumns] = {"speed", nullptr, longName.c_str(), nullptr, nullptr, "last"};
  DataLogger& logger = DataLogger::Instance();
  ASSERT_EQ(logger.OpenLog("TRACE.TXT", columns), 0);
  EXPECT_EQ(startDataLogger("OTHER.TXT"), -1) << "one log at a time";
  EXPECT_FALSE(std::filesystem::exists(Aux("OTHER.TXT")));
  EXPECT_EQ(logger.Log(-1, 2, -3, 4, -5, 6), 0);
  EXPECT_EQ(logger.Log(1u, 2u, 3u, 4u, 5u, 0xFFFFFFFFu), 0);
  logger.pending[0] = 0xFFFFFFFF;
  logger.pending[5] = 9;
  EXPECT_EQ(logger.Log(DataLogger::SIGNED), 0);
  EXPECT_EQ(logger.pending[0], 0u);
  EXPECT_EQ(stopDataLogger(), 0);

  const std::string text = Read("TRACE.TXT");
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "Time Frame   speed  Column 2  " + std::string(31, 'c') + "  Column 4  Column 5  last");
  EXPECT_EQ(test::LinesWith(text, "  Start").size(), 1u);
  EXPECT_EQ(test::LinesWith(text, "  End").size(), 1u);
  EXPECT_EQ(test::LinesWith(text, "  -1  2  -3  4  -5  6").size(), 1u);
  EXPECT_EQ(test::LinesWith(text, "  1  2  3  4  5  4294967295").size(), 1u);
  EXPECT_EQ(test::LinesWith(text, "  -1  0  0  0  0  9").size(), 1u);
}

TEST_F(DataLoggerTest, AfterStopLogIsRefusedAndANewLogCanStart) {
  EXPECT_EQ(startDataLogger(nullptr), -1);
  ASSERT_EQ(startDataLogger("ONE.TXT"), 0);
  EXPECT_EQ(stopDataLogger(), 0);
  EXPECT_EQ(DataLogger::Instance().Log(1, 2, 3, 4, 5, 6), -1);
  EXPECT_EQ(stopDataLogger(), -1);
  ASSERT_EQ(startDataLogger("TWO.TXT"), 0);
  EXPECT_EQ(DataLogger::Instance().Log(1, 2, 3, 4, 5, 6), 0);
  EXPECT_EQ(startDataLogger("../../ESCAPE"), -1);
}

}  // namespace
}  // namespace rc
