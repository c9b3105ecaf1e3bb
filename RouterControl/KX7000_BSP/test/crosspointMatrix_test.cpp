// The simulated crosspoint matrix as the oracle of whole programs: a bounded record with the
// switches of each frame counted, each crosspoint's last frame, and the two shell commands.

#include "RouterControl/KX7000_BSP/crosspoint/crosspointMatrix.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/host/shell/shell.h"

namespace bsp {
namespace {

TEST(CrosspointMatrix, TheRecordKeepsTheNewestSwitchesAndCountsEachFrame) {
  CrosspointMatrix matrix(4);
  for (std::uint16_t k = 0; k < 6; ++k) matrix.Execute(10 + k / 3, 0, k, 1, static_cast<std::uint16_t>(100 + k));
  const auto kept = matrix.Switches();
  ASSERT_EQ(kept.size(), 4u) << "the ring holds its capacity";
  EXPECT_EQ(kept.front().output, 2);
  EXPECT_EQ(matrix.Executed(), 6u);
  EXPECT_EQ(matrix.SwitchCountInFrame(10), 3u) << "counted even where the ring dropped them";
  EXPECT_EQ(matrix.SwitchCountInFrame(11), 3u);
  EXPECT_EQ(matrix.SwitchCountInFrame(12), 0u);
  EXPECT_EQ(matrix.SwitchesInFrame(11).size(), 3u);
  EXPECT_EQ(matrix.SwitchesInFrame(10).size(), 1u);
  EXPECT_EQ(matrix.LastSwitches(2).back().output, 5);
  EXPECT_EQ(matrix.Input(1, 4), 104);
  EXPECT_EQ(matrix.LastFrame(1, 4), 11u);
  EXPECT_FALSE(matrix.LastFrame(1, 9).has_value());
  matrix.Clear();
  EXPECT_EQ(matrix.Executed(), 0u);
  EXPECT_EQ(matrix.SwitchCountInFrame(11), 0u);
}

class MatrixShellTest : public test::BoardFixture {};

std::string ShellOutput(const char* line) {
  std::FILE* file = std::tmpfile();
  rtos::Shell::instance().execute(line, file);
  std::rewind(file);
  std::string text;
  char chunk[1024];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

TEST_F(MatrixShellTest, MatrixShowLogAndTimesPrintTheCrosspointsAndTheLastSwitches) {
  boardShellCommandsAdd();
  auto& matrix = hw().Matrix();
  matrix.Clear();
  matrix.Execute(7, 0, 2, 0, 5);
  matrix.Execute(8, 0x0008, 3, 0, 6);
  const std::string shown = ShellOutput("matrixShow 0, 1, 3");
  EXPECT_NE(shown.find("      1     -\n      2     5 7\n      3     6 8\n"), std::string::npos) << shown;
  const std::string log = ShellOutput("matrixLog 1");
  EXPECT_NE(log.find("8 0 3 6 0008\n2 switches executed\n"), std::string::npos) << log;
  EXPECT_NE(ShellOutput("matrixLog -1").find("usage: matrixLog count"), std::string::npos);
  matrix.Execute(9, 0, 4, 0, 7, {11, 20, 23, true});
  const std::string times = ShellOutput("matrixTimes 2");
  EXPECT_NE(times.find("frame level output input loaded field executed\n8 0 3 6 0 0S 0\n9 0 4 7 11 20F 23\n"),
            std::string::npos)
      << times;
  EXPECT_NE(times.find("field period: " + std::to_string(hw().FieldPeriodNs()) + "\n"), std::string::npos) << times;
}

}  // namespace
}  // namespace bsp
