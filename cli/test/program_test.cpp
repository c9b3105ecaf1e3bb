#include "cli/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::vector<std::string> arguments;
  bool answered;
  std::string out;  // what standard output starts with
};

TEST(Program, AnswersHelpAndVersionAnywhereBeforeTheEndOfOptions) {
  const cli::Program program("tool", "usage: tool FILE\n");
  const Case cases[] = {
      {{"--help"}, true, "usage: tool FILE\n"},
      {{"-h"}, true, "usage: tool FILE\n"},
      {{"file", "--help"}, true, "usage: tool FILE\n"},
      {{"--version"}, true, "tool 0."},
      {{"file"}, false, ""},
      {{}, false, ""},
      {{"--", "--help"}, false, ""},
      {{"-help"}, false, ""},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    auto copy = c.arguments;
    for (auto& a : copy) {
      argv.push_back(a.data());
    }
    int code = -1;
    testing::internal::CaptureStdout();
    const bool answered = program.answerStandardOption(argv, &code);
    const std::string out = testing::internal::GetCapturedStdout();
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(out.substr(0, c.out.size()), c.out);
    if (answered) {
      EXPECT_EQ(code, cli::kSuccess);
    } else {
      EXPECT_EQ(out, "");
    }
  }
}

TEST(Program, VersionNamesTheCommit) {
  EXPECT_NE(cli::buildIdentity().find("(commit "), std::string_view::npos);
}

TEST(Program, ErrorsGoToStandardErrorWithTheName) {
  const cli::Program program("tool", "usage: tool FILE\n");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(program.fail("cannot read x"), cli::kFailure);
  EXPECT_EQ(program.usageError("no FILE"), cli::kUsage);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tool: cannot read x\ntool: no FILE\nusage: tool FILE\n");
}

// Bytes quoted from a damaged file reach the terminal as \xNN, never raw.
TEST(Program, ErrorsShowBytesThatAreNotTextAsEscapes) {
  const cli::Program program("tool", "usage: tool FILE\n");
  testing::internal::CaptureStderr();
  const char text[] = "line 1: \"A\x1b[2J\xff\"";
  program.error(std::string(text, sizeof text - 1));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tool: line 1: \"A\\x1B[2J\\xFF\"\n");
}

}  // namespace
