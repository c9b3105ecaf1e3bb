#include "RouterControl/host/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace rtos {
namespace {

std::string describe(const ShellLine& line) {
  std::string text = line.name + (line.assignment ? " =" : "");
  for (const ShellValue& v : line.args) {
    text += v.isText() ? " \"" + std::string(v.text()) + "\"" : " " + std::to_string(v.number());
  }
  return text;
}

TEST(ShellLine, ParsesArguments) {
  struct Case {
    const char* line;
    const char* parsed;
  };
  const Case cases[] = {
      {"routerShow", "routerShow"},
      {"  routerShow 1, 0x1F, -5 ", "routerShow 1 31 -5"},
      {"routerShow(2,0XfF)", "routerShow 2 255"},
      {"putName \"a b, c\", 'A'", "putName \"a b, c\" 65"},
      {"say \"tab\\there \\\"q\\\"\"", "say \"tab\there \"q\"\""},
      {"bypassAll = 0x10", "bypassAll = 16"},
      {"spread 1 2 3", "spread 1 2 3"},
      {"", ""},
      {"# a comment", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(describe(ShellLine::parse(c.line, &error)), c.parsed) << c.line;
    EXPECT_EQ(error, "") << c.line;
  }
}

TEST(ShellLine, RefusesMalformedLines) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"f \"open", "unterminated string"},
      {"f 12abc", "syntax error"},
      {"f(1, 2", "syntax error"},
      {"f 1,2,3,4,5,6,7,8,9,10,11", "too many arguments (at most 10)"},
      {"42", "syntax error"},
      {"v = ", "syntax error"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ShellLine::parse(c.line, &error).name, "") << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

class ShellRun : public ::testing::Test {
 protected:
  // Runs `input` through the shell and returns what it wrote.
  std::string run(const std::string& input) {
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    Shell::instance().serve(in, out, false);
    std::fclose(in);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
  }
};

int addThree(int a, int b, int c) {
  return a + b + c;
}
int textLength(const char* text) {
  return text == nullptr ? -1 : static_cast<int>(std::string(text).size());
}

TEST_F(ShellRun, CommandsVariablesAndAnswers) {
  static std::int32_t debugFlag = 0;
  Shell& shell = Shell::instance();
  shell.addFunction("addThree", "sum", &addThree);
  shell.addFunction("textLength", "length", &textLength);
  shell.addVariable("debugFlag", &debugFlag);
  shell.addCommand("confirm", "asks first", [](ShellCall& call) {
    std::fprintf(call.out(), "Really? ");
    std::string answer;
    return call.readLine(answer) && answer == "y" ? 1 : 0;
  });
  std::string out =
      run("addThree 1, 2\ntextLength \"abc\"\ntextLength\ndebugFlag = 0x20\ndebugFlag\nconfirm\ny\nnope\n");
  EXPECT_EQ(out,
            "value = 3 = 0x3\n"
            "value = 3 = 0x3\n"
            "value = -1 = 0xffffffff\n"
            "debugFlag = value = 32 = 0x20\n"
            "debugFlag = value = 32 = 0x20\n"
            "Really? value = 1 = 0x1\n"
            "undefined symbol: nope\n");
  EXPECT_EQ(debugFlag, 32);
  std::string help = run("help\n");
  EXPECT_NE(help.find("  addThree             sum\n"), std::string::npos);
  EXPECT_NE(help.find("  debugFlag\n"), std::string::npos);
  shell.remove("addThree");
  EXPECT_FALSE(shell.has("addThree"));
}

}  // namespace
}  // namespace rtos
